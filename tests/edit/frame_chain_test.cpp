/*
 * Checks how a Graphic's frames are chained through next from firstFrame and counted from 1:
 * UnlinkFrame takes one out, LinkFrame puts one in at a position, and NewBlankFrame and
 * AddBlankMask make blank planes.
 */
#include "edit/frame_chain.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphic/raster.h"
#include "support/test_graphic.h"

namespace {

// A graphic of n frames, frame i carrying the byte i in its first cell.
void MakeChain(Graphic& g, int n) {
    // Tagging frame i with byte i in its first cell lets Order read the chain's sequence.
    AddBlankFrames(g, n);
    for (int i = 1; i <= n; ++i) g.Frame(i)->cells[0] = uint8_t(i);
}

std::vector<int> Order(const Graphic& g) {
    std::vector<int> order;
    for (const CellPlane* f = g.firstFrame; f; f = f->next) order.push_back(f->cells[0]);
    return order;
}

// Each case unlinks frame from and relinks it so it becomes frame to; for 1 to 3 the chain left is
// 2, 3, and linking at 3 puts 1 last.
TEST(FrameChain, UnlinkAndLinkMoveAFrameToEveryPosition) {
    struct Case {
        int from, to;
        std::vector<int> order;
    };
    const Case cases[] = {
        {1, 3, {2, 3, 1}}, {3, 1, {3, 1, 2}}, {2, 2, {1, 2, 3}}, {2, 3, {1, 3, 2}}, {1, 2, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        Graphic g(16, 8, false, 1);
        MakeChain(g, 3);
        CellPlane* moved = UnlinkFrame(g, c.from);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->next, nullptr);
        EXPECT_EQ(Order(g).size(), 2u);
        LinkFrame(g, moved, c.to);
        EXPECT_EQ(Order(g), c.order) << c.from << " to " << c.to;
        EXPECT_EQ(g.Frame(c.to), moved);
    }
}

// Position 3 on a two-frame chain appends, and position 4 on the three-frame result has no frame
// to unlink.
TEST(FrameChain, LinkingPastTheLastFrameAppends) {
    Graphic g(16, 8, false, 1);
    MakeChain(g, 2);
    auto* extra = new CellPlane(16, 8);
    extra->cells[0] = 9;
    LinkFrame(g, extra, 3);
    EXPECT_EQ(Order(g), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(UnlinkFrame(g, 4), nullptr);
}

// The first frame is all 0xFF, so a blank frame that copied its bytes rather than only its size
// would fail the zero check.
TEST(FrameChain, BlankFramesFollowTheFirstFrameAndTheMaskUse) {
    for (int layers : {1, 2}) {
        Graphic g(20, 12, true, 1);
        g.firstFrame->cells.assign(g.firstFrame->cells.size(), 0xFF);
        g.layers = layers;  // mask planes kept after Use mask off count for nothing
        CellPlane* frame = NewBlankFrame(g);
        EXPECT_EQ(frame->width, 20);
        EXPECT_EQ(frame->height, 12);
        for (size_t i = 0; i < frame->cells.size(); ++i)
            ASSERT_EQ(frame->cells[i], i % CellBytes == CellAttributeOffset ? NewCellAttribute : 0) << i;
        // Bitmaps come when the frame is shown.
        EXPECT_TRUE(frame->WantsZoomBitmaps());
        ASSERT_EQ(frame->mask != nullptr, layers == 2);
        if (frame->mask) {
            EXPECT_TRUE(frame->mask->WantsZoomBitmaps());
            for (size_t i = 0; i < frame->mask->cells.size(); ++i) {
                if (i % CellBytes != CellAttributeOffset) {
                    ASSERT_EQ(frame->mask->cells[i], 0);
                }
            }
        }
        delete frame;
    }
}

// A second AddBlankMask finds the mask there, returns false and leaves its bytes alone.
TEST(FrameChain, AddBlankMaskKeepsAMaskThatIsThere) {
    CellPlane frame(8, 8);
    ASSERT_TRUE(AddBlankMask(frame));
    CellPlane* mask = frame.mask;
    EXPECT_TRUE(mask->WantsZoomBitmaps());
    mask->cells[3] = 0x42;
    EXPECT_FALSE(AddBlankMask(frame));
    EXPECT_EQ(frame.mask, mask);
    EXPECT_EQ(frame.mask->cells[3], 0x42);
}

}  // namespace
