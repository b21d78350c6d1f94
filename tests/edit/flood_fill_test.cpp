/*
 * Checks FloodFill, which turns the paper region around a start pixel into ink, or into tiled
 * pattern pixels when a FillPattern is given. It reports whether anything was filled and the
 * character-cell rectangle it touched. Planes come from text rows through DrawRows ('#' ink, '.'
 * paper), are read back with RowsOf, or are filled at random by Scatter. A random test compares
 * every byte and the reported cells with reference::Fill and reference::Region.
 */
#include "edit/flood_fill.h"

#include <gtest/gtest.h>

#include <random>

#include "edit/reference_fill.h"
#include "edit/text_planes.h"

namespace {

// Visits every pixel of the whole cells, including pixels of partial last cells beyond the plane's
// size, and makes each ink with odds of about inkPercent in 100, so 0 leaves all paper. Each
// attribute byte then gets a random value, so any write to it would show.
void Scatter(CellPlane& p, std::mt19937& rng, int inkPercent) {
    for (int y = 0; y < p.heightChars * 8; ++y)
        for (int x = 0; x < p.widthChars * 8; ++x) p.SetPixel(x, y, int(rng() % 100) < inkPercent);
    for (int r = 0; r < p.heightChars; ++r)
        for (int c = 0; c < p.widthChars; ++c) p.Cell(c, r)[CellAttributeOffset] = uint8_t(rng());
}

// DrawRows puts ink at x = 2 of row 0, so the fill starts on ink; it must report nothing filled
// and leave every byte as it was.
TEST(FloodFill, StartOnInkChangesNothing) {
    CellPlane p(16, 8);
    DrawRows(p, {"..#"});
    const std::vector<uint8_t> before = p.cells;
    EXPECT_FALSE(FloodFill(p, 16, 8, 2, 0, nullptr).filled);
    EXPECT_EQ(p.cells, before);
}

// Runs once with whole cells and once with 13 × 11, whose last cell column and row are partial;
// either way the reported cells are the full cell grid.
TEST(FloodFill, AllPaperPlaneIsFilledWithTheWholePlaneAsItsCells) {
    for (const auto& [w, h] : {std::pair{2048, 2048}, std::pair{13, 11}}) {
        CellPlane p(w, h);
        const FillResult r = FloodFill(p, w, h, w / 2, h / 2, nullptr);
        ASSERT_TRUE(r.filled);
        EXPECT_EQ(r.cells, (PlaneRect{0, 0, p.widthChars, p.heightChars}));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_TRUE(p.Pixel(x, y)) << x << "," << y;
        // pixels of the partial last cells lie outside the plane and stay paper
        if (w % 8) {
            EXPECT_FALSE(p.Pixel(w, 0));
        }
        if (h % 8) {
            EXPECT_FALSE(p.Pixel(0, h));
        }
    }
}

// Each row is paper from x = 0 to 8 with ink at 9, so the rightmost region pixel, 8, lies in cell
// column 8 / 8 = 1, and the exclusive right bound is 2.
TEST(FloodFill, CellsOfTheBoundingBoxIncludeTheColumnOfTheLastPixelReached) {
    CellPlane p(24, 8);
    DrawRows(p, {".........#", ".........#", ".........#", ".........#", ".........#", ".........#",
                 ".........#", ".........#"});
    const FillResult r = FloodFill(p, 24, 8, 0, 0, nullptr);
    EXPECT_EQ(r.cells, (PlaneRect{0, 0, 2, 1}));  // the region ends at x = 8
}

// The closed diagonal touches only at corners, yet it stops the fill, so the fill never steps
// diagonally; blanking row 1 of the line opens a path and the whole plane fills.
TEST(FloodFill, DiagonalOutlineStopsTheFillAndAGapLetsItThrough) {
    const std::vector<std::string> closed = {"...#....", "..#.....", ".#......", "#......."};
    const std::vector<std::string> gap = {"...#....", "........", ".#......", "#......."};
    CellPlane a(8, 4), b(8, 4);
    DrawRows(a, closed);
    DrawRows(b, gap);
    FloodFill(a, 8, 4, 0, 0, nullptr);
    FloodFill(b, 8, 4, 0, 0, nullptr);
    EXPECT_EQ(RowsOf(a, 8, 4), (std::vector<std::string>{"####....", "###.....", "##......", "#......."}));
    EXPECT_EQ(RowsOf(b, 8, 4), (std::vector<std::string>{"########", "########", "########", "########"}));
}

// Fills from column 5 of each row still paper, then compares every attribute byte, read every
// CellBytes bytes from CellAttributeOffset, with its earlier value.
TEST(FloodFill, AttributeBytesAreNeverTouched) {
    std::mt19937 rng(4);
    CellPlane p(40, 24);
    Scatter(p, rng, 20);
    std::vector<uint8_t> attributes;
    for (size_t i = CellAttributeOffset; i < p.cells.size(); i += CellBytes) attributes.push_back(p.cells[i]);
    for (int y = 0; y < 24; ++y)
        if (!p.Pixel(5, y)) FloodFill(p, 40, 24, 5, y, nullptr);
    std::vector<uint8_t> after;
    for (size_t i = CellAttributeOffset; i < p.cells.size(); i += CellBytes) after.push_back(p.cells[i]);
    EXPECT_EQ(after, attributes);
}

struct PatternCase {
    const char* name;
    std::vector<std::string> pattern;
    int offsetX, offsetY;
    int clickX, clickY;
    std::vector<std::string> want;  // a 6 × 3 paper plane after the fill
};

class PatternFill : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternFill, TilesTheCopiedPixelsFromTheClickedPixel) {
    const PatternCase& c = GetParam();
    CellPlane pattern(int(c.pattern[0].size()), int(c.pattern.size()));
    DrawRows(pattern, c.pattern);
    CellPlane p(6, 3);
    const FillPattern fp{&pattern, c.offsetX, c.offsetY};
    ASSERT_TRUE(FloodFill(p, 6, 3, c.clickX, c.clickY, &fp).filled);
    EXPECT_EQ(RowsOf(p, 6, 3), c.want);
}

// In InkThenPaper the click at x = 3 takes pattern column 0 (ink) and x = 2 takes column 1
// (paper), giving .#.#.#; in Offsets the tile is .# above .., repeating every 2 pixels from 0,0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternFill,
    ::testing::Values(PatternCase{"OneInkPixel", {"#"}, 0, 0, 2, 1, {"######", "######", "######"}},
                      PatternCase{"InkThenPaper", {"#."}, 0, 0, 3, 0, {".#.#.#", ".#.#.#", ".#.#.#"}},
                      // the copied area starts at the offsets: column 0 is not part of it
                      PatternCase{
                          "Offsets", {"##.", "#.#", "..."}, 1, 1, 0, 0, {".#.#.#", "......", ".#.#.#"}},
                      PatternCase{"ThreeByTwo", {"#..", ".#."}, 0, 0, 1, 1, {"..#..#", ".#..#.", "..#..#"}}),
    [](const auto& info) { return info.param.name; });

// The click is at the bottom-right pixel of a large plane, so the tiling must reach thousands of
// pixels left and up; each expected pixel is the pattern pixel at the click offset reduced by
// reference::Mod.
TEST(FloodFill, PatternTilingContinuesFarLeftOfAndAboveTheClick) {
    CellPlane pattern(3, 2);
    DrawRows(pattern, {"#..", ".##"});
    CellPlane p(2048, 1000);
    const FillPattern fp{&pattern, 0, 0};
    FloodFill(p, 2048, 1000, 2047, 999, &fp);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}, std::pair{1000, 401}})
        EXPECT_EQ(p.Pixel(x, y), pattern.Pixel(reference::Mod(x - 2047, 3), reference::Mod(y - 999, 2)))
            << x << "," << y;
}

// The fill against the plain queue walk on random planes of odd sizes, with
// and without a pattern whose copied area starts inside its first cell; the
// cells reported are those of the region's bounding box.
TEST(FloodFill, MatchesThePlainWalkOnRandomPlanes) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        // Sizes from 1 × 1 to 150 × 90 are mostly not multiples of 8, so partial last cells come
        // up often.
        const int w = 1 + int(rng() % 150), h = 1 + int(rng() % 90);
        CellPlane p(w, h), q(w, h);
        Scatter(p, rng, int(rng() % 60));
        q.cells = p.cells;
        const int x = int(rng() % w), y = int(rng() % h);
        CellPlane pattern(1 + int(rng() % 12), 1 + int(rng() % 12));
        Scatter(pattern, rng, 50);
        const int ox = int(rng() % pattern.width), oy = int(rng() % pattern.height);
        const bool withPattern = round % 2 == 1;
        // The region is taken from q before either fill changes a pixel.
        const std::vector<bool> region = reference::Region(q, w, h, x, y);

        const FillPattern fp{&pattern, ox, oy};
        const FillResult r = FloodFill(p, w, h, x, y, withPattern ? &fp : nullptr);
        reference::Fill(q, w, h, x, y, withPattern ? &pattern : nullptr, ox, oy);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << " " << w << "x" << h << " at " << x << "," << y);
        ASSERT_EQ(p.cells, q.cells);
        // maxX stays -1 when the region is empty, as when the start pixel is ink.
        int minX = w, minY = h, maxX = -1, maxY = -1;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                if (region[size_t(py) * w + px]) {
                    minX = std::min(minX, px);
                    maxX = std::max(maxX, px);
                    minY = std::min(minY, py);
                    maxY = std::max(maxY, py);
                }
        EXPECT_EQ(r.filled, maxX >= 0);
        if (r.filled) {
            // Pixel bounds become cells by dividing by 8, with exclusive upper ends; minX 3 and
            // maxX 17 give cell columns 0 to 3.
            EXPECT_EQ(r.cells, (PlaneRect{minX / 8, minY / 8, maxX / 8 + 1, maxY / 8 + 1}));
        }
    }
}

}  // namespace
