#include "graphic/attribute.h"

#include <gtest/gtest.h>

namespace {

// Bytes written out bit by bit, each part at its lowest and highest value
// beside its neighbours, so that a part read from the wrong bits shows.
struct Parts {
    Attribute byte;
    int ink, paper, bright, flash;
};
const Parts partsCases[] = {
    {0x00, 0, 0, 0, 0},  // everything off
    {0xFF, 7, 7, 1, 1},  // everything on
    {0x07, 7, 0, 0, 0},  // ink alone at its top
    {0x38, 0, 7, 0, 0},  // paper alone at its top: a new cell
    {0x40, 0, 0, 1, 0},  // bright alone
    {0x80, 0, 0, 0, 1},  // flash alone
    {0x47, 7, 0, 1, 0},  // bright white ink on black
    {0xB9, 1, 7, 0, 1},  // lowest ink, top paper, flash without bright
    {0x52, 2, 2, 1, 0},  // the same colour in ink and paper
    {0xC8, 0, 1, 1, 1},  // lowest paper under bright and flash
};

TEST(Attribute, PartsReadFromTheByte) {
    for (const Parts& c : partsCases) {
        EXPECT_EQ(InkOf(c.byte), c.ink) << int(c.byte);
        EXPECT_EQ(PaperOf(c.byte), c.paper) << int(c.byte);
        EXPECT_EQ(BrightOf(c.byte), c.bright) << int(c.byte);
        EXPECT_EQ(FlashOf(c.byte), c.flash) << int(c.byte);
    }
}

TEST(Attribute, ByteMadeFromItsParts) {
    for (const Parts& c : partsCases)
        EXPECT_EQ(MakeAttribute(c.ink, c.paper, c.bright, c.flash), c.byte) << int(c.byte);
    EXPECT_EQ(MakeAttribute(0, 7), 0x38);  // bright and flash off unless given
    EXPECT_EQ(MakeAttribute(5, 2), 0x15);
}

TEST(Attribute, EveryByteComesBackFromItsParts) {
    for (int b = 0; b < 256; ++b) {
        const Attribute a = Attribute(b);
        ASSERT_EQ(MakeAttribute(InkOf(a), PaperOf(a), BrightOf(a), FlashOf(a)), a) << b;
    }
}

}  // namespace
