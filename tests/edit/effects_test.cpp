/*
 * Tests the picture effects. Each effect works on an EffectTarget built from the frame, the
 * effects target and the mask view: the pixels of the frame or of its mask plane, the frame's
 * attributes, or both. An effect takes a pixel region, cuts it to the plane and returns the
 * character range it touched. Fixed cases check the option flags, the region choice, attribute
 * inversion, erasing, unaligned flips and what each target may change. A randomised test compares
 * the flips and Invert with the per-pixel rules and checks that applying each twice restores every
 * byte.
 */
#include "edit/effects.h"

#include <gtest/gtest.h>

#include "edit/effect_fixture.h"

namespace {

TEST(EffectOptions, TargetSetsBothDerivedFlags) {
    struct Case {
        int32_t target;
        bool onPixels, onAttributes;
    };
    // Target 0 means pixels and attributes, 1 means pixels only, and 2 means attributes only.
    for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}}) {
        EffectOptions o;
        SetEffectsTarget(o, c.target);
        EXPECT_EQ(o.effectsTarget, c.target);
        EXPECT_EQ(o.effectsOnPixels, c.onPixels) << c.target;
        EXPECT_EQ(o.effectsOnAttributes, c.onAttributes) << c.target;
    }
}

TEST(EffectTarget, MaskViewWorksOnMaskPixelsAndNeverOnAttributes) {
    EffectFrame f(16, 16, 1);
    for (int32_t target : {0, 1, 2}) {
        SCOPED_TRACE(target);
        const EffectTarget normal = f.Target(target, false);
        EXPECT_EQ(normal.pixels, &f.frame);
        EXPECT_EQ(normal.frame, &f.frame);
        EXPECT_EQ(normal.onPixels, target != 2);
        EXPECT_EQ(normal.onAttributes, target != 1);
        // In mask view the target is forced to mask pixels whatever the effects target is, while
        // frame still points at the frame.
        const EffectTarget mask = f.Target(target, true);
        EXPECT_EQ(mask.pixels, f.frame.mask);
        EXPECT_EQ(mask.frame, &f.frame);
        EXPECT_TRUE(mask.onPixels);
        EXPECT_FALSE(mask.onAttributes);
    }
}

TEST(EffectRegion, ClosedSelectionStaysAndAnythingElseBecomesTheWholePlane) {
    Selection closed{ClosedSelectionState, 3, 4, 10, 12};
    EXPECT_EQ(FixEffectRegion(closed, 40, 30), (PlaneRect{3, 4, 10, 12}));
    EXPECT_EQ(closed.selectionState, ClosedSelectionState);
    // An empty selection and one with only its first corner set are both replaced by the whole
    // plane, and the selection is rewritten to match.
    for (int32_t state : {NoSelectionState, FirstCornerSetState}) {
        Selection s{state, 5, 6, 7, 8};
        EXPECT_EQ(FixEffectRegion(s, 40, 30), (PlaneRect{0, 0, 40, 30}));
        EXPECT_EQ(s.selectionState, NoSelectionState);
        EXPECT_EQ((PlaneRect{s.selX0, s.selY0, s.selX1, s.selY1}), (PlaneRect{0, 0, 40, 30}));
    }
    // CharacterRange rounds the start down and the end up to whole characters: x 4 to 12 gives
    // columns 0 to 2 and y 9 to 17 gives rows 1 to 3, while an end already on the grid, such as
    // 16, adds no character.
    EXPECT_EQ(CharacterRange({4, 9, 12, 17}), (PlaneRect{0, 1, 2, 3}));
    EXPECT_EQ(CharacterRange({8, 0, 16, 8}), (PlaneRect{1, 0, 2, 1}));
}

TEST(Effects, InvertSwapsInkAndPaperKeepingBrightAndFlash) {
    // The attribute keeps its top two bits and swaps its two 3-bit fields: 0xC5 keeps 0xC0, its
    // low field 5 moves up to give 0x28, and its middle field 0 moves down, giving 0xE8.
    EXPECT_EQ(InvertedAttribute(0xC5), 0xE8);
    EXPECT_EQ(InvertedAttribute(0x38), 0x07);
    EXPECT_EQ(InvertedAttribute(0x47), 0x78);
    EffectFrame f(8, 8, 2);
    // Byte 8 of a cell is its attribute, after the eight pixel rows.
    f.frame.Cell(0, 0)[8] = 0xC5;
    const uint8_t row0 = f.frame.Cell(0, 0)[0];
    Invert(f.Target(0, false), {0, 0, 8, 8});
    EXPECT_EQ(f.frame.Cell(0, 0)[8], 0xE8);
    EXPECT_EQ(f.frame.Cell(0, 0)[0], uint8_t(~row0));
}

TEST(Effects, EraseOfTwoByTwoPixelsKeepsTheRestOfTheCell) {
    EffectFrame f(16, 8, 3);
    f.frame.Cell(0, 0)[8] = 0x47;
    const auto [before, maskBefore] = f.Bytes();
    // Pixels 4 to 5 of rows 0 to 1 lie in character 0, so only that cell is reported, and its
    // attribute is reset.
    EXPECT_EQ(Erase(f.Target(0, false), {4, 0, 6, 2}), (PlaneRect{0, 0, 1, 1}));
    CellPlane old(16, 8);
    old.cells = before;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool erased = x >= 4 && x < 6 && y < 2;
            EXPECT_EQ(f.frame.Pixel(x, y), erased ? false : old.Pixel(x, y)) << x << "," << y;
        }
    EXPECT_EQ(f.frame.Cell(0, 0)[8], NewCellAttribute);
    // before[9 + 8] is the same byte as Cell(1, 0)[8], so column 1's attribute must be left
    // untouched.
    EXPECT_EQ(f.frame.Cell(1, 0)[8], before[9 + 8]);  // outside the character range
    // In normal view an effect leaves the mask plane untouched.
    EXPECT_EQ(f.frame.mask->cells, maskBefore);
}

// Each effect on pixels only, attributes only and in mask view changes just
// what the conditions let it.
TEST(Effects, TargetDecidesWhatChanges) {
    using Effect = PlaneRect (*)(const EffectTarget&, const PlaneRect&);
    struct Case {
        const char* name;
        Effect effect;
    };
    const Case effects[] = {{"XFlip", XFlip}, {"YFlip", YFlip}, {"Invert", Invert}, {"Erase", Erase}};
    for (const Case& e : effects)
        for (int32_t target : {1, 2})
            for (bool maskView : {false, true}) {
                SCOPED_TRACE(testing::Message() << e.name << " target " << target << " mask " << maskView);
                EffectFrame f(24, 16, 4);
                const auto [frameBefore, maskBefore] = f.Bytes();
                e.effect(f.Target(target, maskView), {0, 0, 24, 16});
                auto pixelsOf = [](const std::vector<uint8_t>& cells) {
                    std::vector<uint8_t> p;
                    for (size_t i = 0; i < cells.size(); ++i)
                        if (i % CellBytes != CellAttributeOffset) p.push_back(cells[i]);
                    return p;
                };
                auto attributesOf = [](const std::vector<uint8_t>& cells) {
                    std::vector<uint8_t> a;
                    for (size_t i = CellAttributeOffset; i < cells.size(); i += CellBytes)
                        a.push_back(cells[i]);
                    return a;
                };
                // Outside mask view only the kind of byte named by the target may change; in mask
                // view only mask pixels change and the frame not at all.
                const bool framePixels = !maskView && target == 1;
                const bool attributes = !maskView && target == 2;
                EXPECT_EQ(pixelsOf(f.frame.cells) != pixelsOf(frameBefore), framePixels);
                EXPECT_EQ(attributesOf(f.frame.cells) != attributesOf(frameBefore), attributes);
                EXPECT_EQ(pixelsOf(f.frame.mask->cells) != pixelsOf(maskBefore), maskView);
            }
}

TEST(Effects, FlipOfAnUnalignedRegionMirrorsPixelsInsideAndWholeCharacters) {
    CellPlane p(24, 8);
    // The line at x = 4, the region's first column, must end up at 4 + 12 - 1 - 4 = 11.
    for (int y = 0; y < 8; ++y) p.SetPixel(4, y, true);  // first column of the region
    p.SetPixel(2, 0, true);                              // outside it, in the same character
    p.Cell(0, 0)[8] = 0x01;
    p.Cell(1, 0)[8] = 0x02;
    p.Cell(2, 0)[8] = 0x03;
    EffectTarget t{&p, &p, true, true};
    // Region x 4 to 12 touches characters 0 and 1, so their attributes swap while column 2 keeps
    // 0x03; the pixel at x = 2 lies outside the region and stays put, even though its character's
    // attribute moves.
    EXPECT_EQ(XFlip(t, {4, 0, 12, 8}), (PlaneRect{0, 0, 2, 1}));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) EXPECT_EQ(p.Pixel(x, y), x == 11 || (x == 2 && y == 0)) << x << "," << y;
    EXPECT_EQ(p.Cell(0, 0)[8], 0x02);
    EXPECT_EQ(p.Cell(1, 0)[8], 0x01);
    EXPECT_EQ(p.Cell(2, 0)[8], 0x03);
}

TEST(Effects, FlipAcrossItsOwnLineChangesNothing) {
    EffectFrame f(16, 16, 5);
    const auto before = f.Bytes();
    // A region one row high or one column wide maps onto itself, and target 1 keeps the attributes
    // out, so every byte stays the same while the touched character range is still returned.
    EXPECT_EQ(YFlip(f.Target(1, false), {0, 5, 16, 6}), (PlaneRect{0, 0, 2, 1}));
    EXPECT_EQ(XFlip(f.Target(1, false), {7, 0, 8, 16}), (PlaneRect{0, 0, 1, 2}));
    EXPECT_EQ(f.Bytes(), before);
}

TEST(Effects, RegionIsCutToThePlane) {
    EffectFrame f(13, 11, 6);
    const std::vector<uint8_t> before = f.frame.cells;
    // The region is cut to 13 × 11, which spans two characters each way; pixels of the partial
    // cells beyond 13 and 11 must keep their value.
    EXPECT_EQ(Invert(f.Target(0, false), {-5, -5, 100, 100}), (PlaneRect{0, 0, 2, 2}));
    CellPlane old(13, 11);
    old.cells = before;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(f.frame.Pixel(x, y), (x < 13 && y < 11) != old.Pixel(x, y)) << x << "," << y;
}

// The fast effects against the one-pixel-at-a-time reference, and the
// effects that undo themselves applied twice, on random planes and regions.
TEST(Effects, MatchTheReferenceAndTwiceIsTheIdentity) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const int width = 1 + int(rng() % 70), height = 1 + int(rng() % 50);
        const int32_t target = int32_t(rng() % 3);
        const bool maskView = rng() % 4 == 0;
        // Seeding the fill with the round gives each round different planes, while rng picks the
        // size, target, mask view and region.
        EffectFrame f(width, height, unsigned(round));
        const PlaneRect region = RandomRegion(rng, width, height);
        // Every effect is expected to return this range.
        const PlaneRect cells = CharacterRange(region);
        const EffectTarget t = f.Target(target, maskView);
        SCOPED_TRACE(testing::Message()
                     << width << "x" << height << " region " << region.x0 << "," << region.y0 << "-"
                     << region.x1 << "," << region.y1 << " target " << target << " mask " << maskView);
        struct Case {
            const char* name;
            PlaneRect (*effect)(const EffectTarget&, const PlaneRect&);
            PixelMap pixel, attribute;  // attribute: null for in-place effects
        };
        const Case cases[] = {
            {"XFlip", XFlip,
             [&](int x, int y) {
                 // Mirrors x within the region, so x0 goes to x1 - 1 and back again.
                 return std::pair{region.x0 + region.x1 - 1 - x, y};
             },
             [&](int c, int r) {
                 // Attributes mirror whole character columns across the character range, not
                 // across the pixel region.
                 return std::pair{cells.x0 + cells.x1 - 1 - c, r};
             }},
            {"YFlip", YFlip,
             [&](int x, int y) {
                 return std::pair{x, region.y0 + region.y1 - 1 - y};
             },
             [&](int c, int r) {
                 return std::pair{c, cells.y0 + cells.y1 - 1 - r};
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The previous case ran its effect twice and left the frame as it was, so each
            // reference copy starts from the same bytes.
            PlaneCopy expected(f.frame);
            if (t.onPixels)
                ReferencePixels(maskView ? *expected.plane->mask : *expected.plane, region, region, c.pixel);
            if (t.onAttributes) ReferenceAttributes(*expected.plane, cells, c.attribute);
            const auto before = f.Bytes();
            EXPECT_EQ(c.effect(t, region), cells);
            EXPECT_EQ(f.frame.cells, expected.plane->cells);
            EXPECT_EQ(f.frame.mask->cells, expected.plane->mask->cells);
            // A second run must restore both planes byte for byte.
            c.effect(t, region);
            EXPECT_EQ(f.Bytes(), before);
        }
        // Invert against the per-pixel rule, then back.
        PlaneCopy expected(f.frame);
        CellPlane& pixels = maskView ? *expected.plane->mask : *expected.plane;
        if (t.onPixels)
            for (int y = region.y0; y < region.y1; ++y)
                for (int x = region.x0; x < region.x1; ++x) pixels.SetPixel(x, y, !pixels.Pixel(x, y));
        if (t.onAttributes)
            for (int r = cells.y0; r < cells.y1; ++r)
                for (int col = cells.x0; col < cells.x1; ++col) {
                    uint8_t& a = expected.plane->Cell(col, r)[8];
                    // Keeps the top two bits and swaps bits 0 to 2 with bits 3 to 5, the rule that
                    // InvertedAttribute was checked against above.
                    a = uint8_t((a & 0xC0) | ((a & 7) << 3) | ((a >> 3) & 7));
                }
        const auto before = f.Bytes();
        Invert(t, region);
        EXPECT_EQ(f.frame.cells, expected.plane->cells);
        EXPECT_EQ(f.frame.mask->cells, expected.plane->mask->cells);
        Invert(t, region);
        EXPECT_EQ(f.Bytes(), before);
    }
}

}  // namespace
