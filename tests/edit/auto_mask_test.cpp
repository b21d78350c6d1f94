/*
 * Checks that AutoMask rewrites the mask so it is set exactly on the frame's paper pixels that can
 * be reached from the plane's border through paper, and clear everywhere else, while the frame
 * itself stays unchanged. The fixed pictures cover rings, corner contact and planes one or two
 * pixels high. A further test covers pixels of partial cells beyond the plane, and a randomised
 * test compares AutoMask with reference::AutoMask.
 */
#include "edit/auto_mask.h"

#include <gtest/gtest.h>

#include <random>

#include "edit/reference_fill.h"
#include "edit/text_planes.h"

namespace {

// In both pictures '.' is a clear pixel and '#' a set one, and the length of a frame row gives the
// width.
struct MaskCase {
    const char* name;
    std::vector<std::string> frame;
    std::vector<std::string> mask;  // the mask wanted
};

class AutoMaskCases : public ::testing::TestWithParam<MaskCase> {};

TEST_P(AutoMaskCases, MaskIsThePaperConnectedToTheBorder) {
    const MaskCase& c = GetParam();
    const int w = int(c.frame[0].size()), h = int(c.frame.size());
    CellPlane frame(w, h), mask(w, h);
    DrawRows(frame, c.frame);
    // The mask starts set everywhere, so the expected pictures show that every pixel outside the
    // border-connected paper is actively cleared, not merely left alone.
    DrawRows(mask, std::vector<std::string>(size_t(h), std::string(size_t(w), '#')));  // an old mask
    const std::vector<uint8_t> frameBefore = frame.cells;
    AutoMask(frame, mask, w, h);
    EXPECT_EQ(RowsOf(mask, w, h), c.mask);
    EXPECT_EQ(frame.cells, frameBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoMaskCases,
    ::testing::Values(MaskCase{"AllPaper", {"....", "....", "...."}, {"####", "####", "####"}},
                      MaskCase{"BorderAllInk", {"#####", "#...#", "#####"}, {".....", ".....", "....."}},
                      MaskCase{"Ring",
                               {"........", ".######.", ".#....#.", ".######.", "........"},
                               {"########", "#......#", "#......#", "#......#", "########"}},
                      // the inner region touches the outer one only at a corner
                      MaskCase{"CornerTouch",
                               {"......", ".##...", ".#.#..", ".##...", "......"},
                               {"######", "#..###", "#...##", "#..###", "######"}},
                      MaskCase{"OneHigh", {"..#.."}, {"##.##"}},
                      MaskCase{"TwoHigh", {"#.#", "###"}, {".#.", "..."}}),
    [](const auto& info) { return info.param.name; });

TEST(AutoMask, MaskPixelsBeyondThePlaneKeepTheirValueWhereTheFrameIsPaper) {
    CellPlane frame(5, 3), mask(5, 3);
    mask.SetPixel(6, 1, true);  // beyond the width, in the partial cell
    mask.SetPixel(7, 1, true);
    mask.SetPixel(2, 5, true);  // beyond the height
    // Ink at (7, 1) clears the mask there even beyond the width, while (6, 1) and (2, 5) lie under
    // paper and stay set.
    frame.SetPixel(7, 1, true);
    AutoMask(frame, mask, 5, 3);
    EXPECT_TRUE(mask.Pixel(6, 1));
    EXPECT_FALSE(mask.Pixel(7, 1));
    EXPECT_TRUE(mask.Pixel(2, 5));
}

// Against the border fills done one after another, on random planes and
// random old masks; partial cells included.
TEST(AutoMask, MatchesTheBorderFillsInTurnOnRandomPlanes) {
    std::mt19937 rng(21);
    for (int round = 0; round < 200; ++round) {
        const int w = 1 + int(rng() % 90), h = 1 + int(rng() % 70);
        CellPlane frame(w, h), mask(w, h), want(w, h);
        const int ink = int(rng() % 70);
        for (size_t i = 0; i < frame.cells.size(); ++i) {
            // Attribute bytes are skipped, so only pixel rows get random ink; ink is the chance in
            // percent, from 0 to 69, that each bit is set.
            if (i % CellBytes == CellAttributeOffset) continue;
            uint8_t b = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (int(rng() % 100) < ink) b |= uint8_t(1 << bit);
            frame.cells[i] = b;
            mask.cells[i] = uint8_t(rng());
        }
        // Both implementations start from the same old mask, because bits outside the plane keep
        // their old value.
        want.cells = mask.cells;
        AutoMask(frame, mask, w, h);
        reference::AutoMask(frame, want, w, h);
        ASSERT_EQ(mask.cells, want.cells) << "round " << round << " " << w << "x" << h;
    }
}

}  // namespace
