#include "files/colour_reduction.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

// Column and row of pixel p of the visiting order, written out as the
// quadrant, block and pixel numbers that make it up.
int ColumnOf(int p) {
    const int q = p / 16, b = (p / 4) % 4, k = p % 4;
    return 4 * (q % 2) + 2 * (b % 2) + (k % 2);
}
int RowOf(int p) {
    const int q = p / 16, b = (p / 4) % 4, k = p % 4;
    return 4 * (q / 2) + 2 * (b / 2) + (k / 2);
}

CellColours Uniform(Rgb c) {
    CellColours cols;
    cols.fill(c);
    return cols;
}

// Colours of a cell given as a function of the pixel's column and row.
template <typename F>
CellColours ByPosition(F colourAt) {
    CellColours cols;
    for (int p = 0; p < CellPixelCount; ++p) cols[p] = colourAt(ColumnOf(p), RowOf(p));
    return cols;
}

bool Ink(const uint8_t* cell, int col, int row) { return (cell[row] >> (7 - col)) & 1; }

int InkInQuadrant(const uint8_t* cell, int q) {
    int n = 0;
    for (int row = 4 * (q / 2); row < 4 * (q / 2) + 4; ++row)
        for (int col = 4 * (q % 2); col < 4 * (q % 2) + 4; ++col) n += Ink(cell, col, row);
    return n;
}

int InkTotal(const uint8_t* cell) {
    int n = 0;
    for (int q = 0; q < 4; ++q) n += InkInQuadrant(cell, q);
    return n;
}

TEST(ColourReduction, VisitingOrderCoversTheCellOnce) {
    bool seen[8][8] = {};
    for (int p = 0; p < CellPixelCount; ++p) {
        EXPECT_EQ(VisitColumn(p), ColumnOf(p)) << p;
        EXPECT_EQ(VisitRow(p), RowOf(p)) << p;
        EXPECT_FALSE(seen[RowOf(p)][ColumnOf(p)]) << p;
        seen[RowOf(p)][ColumnOf(p)] = true;
    }
}

TEST(ColourReduction, ImportPaletteLevels) {
    for (int i = 0; i < ImportPaletteSize; ++i) {
        const uint8_t on = i < 8 ? 200 : 248;
        const Rgb expected = {uint8_t(i & 2 ? on : 28), uint8_t(i & 4 ? on : 28), uint8_t(i & 1 ? on : 28)};
        EXPECT_EQ(importPalette[i], expected) << i;
    }
}

TEST(ColourReduction, NearestColour) {
    struct Case {
        Rgb c;
        int index;
        int32_t distance;
    };
    const Case cases[] = {
        {{28, 28, 28}, 8, 0},  // black is measured only as colour 8
        {{255, 255, 255}, 15, 147},  {{255, 28, 28}, 10, 49},
        {{128, 128, 128}, 7, 15552}, {{114, 114, 114}, 0, 16500},  // 22188 from 1 to 8: colour 0 stands
        {{100, 100, 100}, 8, 15552},
    };
    for (const Case& c : cases) {
        int32_t d = -1;
        EXPECT_EQ(NearestImportColour(c.c, d), c.index) << int(c.c.r);
        EXPECT_EQ(d, c.distance) << int(c.c.r);
    }
}

TEST(ColourReduction, UniformCells) {
    struct Case {
        Rgb c;
        Attribute attribute;
        int ink;
        int quadrants[4];
    };
    const Case cases[] = {
        {{28, 28, 28}, 0x00, 0, {0, 0, 0, 0}},
        {{255, 255, 255}, 0x47, 64, {16, 16, 16, 16}},
        {{255, 28, 28}, 0x42, 64, {16, 16, 16, 16}},
        {{128, 128, 128}, 0x07, 37, {10, 9, 9, 9}},  // dithered: colour 7 on colour 0
        {{114, 114, 114}, 0x07, 32, {8, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        uint8_t cell[CellBytes];
        std::fill(cell, cell + CellBytes, uint8_t(0xAA));  // the pixel rows are written, not added to
        EXPECT_EQ(QuantiseCell(Uniform(c.c), cell), c.attribute) << int(c.c.r);
        EXPECT_EQ(cell[CellAttributeOffset], c.attribute) << int(c.c.r);
        EXPECT_EQ(InkTotal(cell), c.ink) << int(c.c.r);
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(InkInQuadrant(cell, q), c.quadrants[q]) << int(c.c.r) << " q" << q;
    }
}

TEST(ColourReduction, TwoColourCellsMapPixelByPixel) {
    const Rgb blue = {28, 28, 200}, red = {200, 28, 28}, black = {28, 28, 28}, white = {255, 255, 255};
    uint8_t cell[CellBytes];

    // Blue reaches 16 first, so it dominates; red is the larger index and inks.
    EXPECT_EQ(QuantiseCell(ByPosition([&](int col, int) { return col < 4 ? blue : red; }), cell), 0x0A);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(cell[row], 0x0F) << row;

    // A diagonal shows where each pixel of the visiting order lands.
    EXPECT_EQ(QuantiseCell(ByPosition([&](int col, int row) { return col == row ? red : blue; }), cell),
              0x0A);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(cell[row], 0x80 >> row) << row;

    // Black next to white: black pixels do not vote on brightness, so the
    // cell is bright white ink on black paper.
    EXPECT_EQ(QuantiseCell(ByPosition([&](int, int row) { return row >= 6 ? white : black; }), cell), 0x47);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(cell[row], row >= 6 ? 0xFF : 0x00) << row;
}

TEST(ColourReduction, DitheredCellsOfTwoColours) {
    // Off-palette pixels: each lies 2500 or more from its nearest colour, so
    // both cells are dithered between blue (1, dominant) and red (2).
    struct Case {
        const char* what;
        Rgb other;
        int otherPixels;  // the top-left pixels of the visiting order
        int ink;
    };
    const Case cases[] = {
        // The cell's mean asks for 21 of red on blue; red, the larger index,
        // is the ink and its count is the mix's own.
        {"larger second colour inks", {150, 28, 28}, 16, 21},
        // The mean asks for only 18 or 19 red pixels, but 24 red ones cover
        // at least 12 pixels and so bound the count from below.
        {"second colour bounds the count", {120, 28, 110}, 24, 24},
    };
    for (const Case& c : cases) {
        CellColours colours;
        for (int p = 0; p < CellPixelCount; ++p) colours[p] = p < c.otherPixels ? c.other : Rgb{28, 28, 150};
        uint8_t cell[CellBytes];
        EXPECT_EQ(QuantiseCell(colours, cell), 0x0A) << c.what;
        EXPECT_EQ(InkTotal(cell), c.ink) << c.what;
    }
}

TEST(ColourReduction, DecisionsAtTheirLimits) {
    // Runs of colours in the visiting order.
    struct Run {
        int count;
        Rgb c;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
        Attribute attribute;
        int ink;
    };
    const Rgb black = {28, 28, 28}, white = {200, 200, 200}, brightWhite = {248, 248, 248};
    const Case cases[] = {
        {"half of the pixels bright is not a bright cell", {{32, brightWhite}, {32, white}}, 0x07, 64},
        {"one more bright pixel is", {{33, brightWhite}, {31, white}}, 0x47, 64},
        {"black pixels have no vote", {{16, black}, {24, brightWhite}, {24, white}}, 0x07, 48},
        {"the majority is of the pixels that vote", {{16, black}, {25, brightWhite}, {23, white}}, 0x47, 48},
        // Six pixels 2500 from bright white sum to the limit; one more level
        // beyond it dithers the cell, with yellow as the nearest mix.
        {"summed error at the two-colour limit", {{58, brightWhite}, {6, {248, 248, 198}}}, 0x47, 64},
        {"one past the limit", {{58, brightWhite}, {5, {248, 248, 198}}, {1, {248, 247, 198}}}, 0x77, 63},
        // The cell's mean lies halfway between 20 and 21 of white on black:
        // the smaller count, tried first, is kept.
        {"equal mixes keep the first count", {{58, {83, 83, 83}}, {6, {84, 84, 84}}}, 0x07, 20},
    };
    for (const Case& c : cases) {
        CellColours colours;
        int p = 0;
        for (const Run& run : c.runs)
            for (int k = 0; k < run.count; ++k) colours.at(p++) = run.c;
        ASSERT_EQ(p, CellPixelCount) << c.what;
        uint8_t cell[CellBytes];
        EXPECT_EQ(QuantiseCell(colours, cell), c.attribute) << c.what;
        EXPECT_EQ(InkTotal(cell), c.ink) << c.what;
    }
}

ChildSums EqualChildren(int capacity, int level) {
    ChildSums s;
    s.fill(capacity * level);
    return s;
}

TEST(ColourReduction, SplitInkCountTiesKeepTheFirstSplit) {
    const ChildSums equal = EqualChildren(1, 114);
    EXPECT_EQ(SplitInkCount(equal, 1, 1, 0, 7), (InkCounts{1, 0, 0, 0}));
    EXPECT_EQ(SplitInkCount(equal, 2, 1, 0, 7), (InkCounts{1, 0, 0, 1}));
    EXPECT_EQ(SplitInkCount(equal, 3, 1, 0, 7), (InkCounts{1, 1, 0, 1}));
}

TEST(ColourReduction, SplitInkCountNeedsToBeatTheKeptSplitByTheMargin) {
    // Ink on child 3 instead of child 0 lowers the error by 1032 per level of
    // difference: 1032 is within the margin, 2064 beats it.
    ChildSums nearly = EqualChildren(1, 100);
    nearly[3] = nearly[7] = nearly[11] = 101;
    EXPECT_EQ(SplitInkCount(nearly, 1, 1, 0, 7), (InkCounts{1, 0, 0, 0}));
    ChildSums clearly = EqualChildren(1, 100);
    clearly[3] = clearly[7] = clearly[11] = 102;
    EXPECT_EQ(SplitInkCount(clearly, 1, 1, 0, 7), (InkCounts{0, 0, 0, 1}));
}

TEST(ColourReduction, SplitInkCountWithoutAnySplit) {
    const ChildSums s = EqualChildren(4, 128);
    EXPECT_EQ(SplitInkCount(s, 17, 4, 0, 7), (InkCounts{0, 0, 0, 0}));
    EXPECT_EQ(SplitInkCount(s, -1, 4, 0, 7), (InkCounts{0, 0, 0, 0}));
}

TEST(ColourReduction, DistributeInkAtTheEnds) {
    ChildSums skewed = EqualChildren(16, 28);
    skewed[0] = skewed[4] = skewed[8] = 16 * 255;
    EXPECT_EQ(DistributeInk(skewed, 0, 16, 0, 7), (InkCounts{0, 0, 0, 0}));
    EXPECT_EQ(DistributeInk(skewed, 64, 16, 0, 7), (InkCounts{16, 16, 16, 16}));
    EXPECT_EQ(DistributeInk(skewed, 16, 16, 0, 7), (InkCounts{16, 0, 0, 0}));
}

// The plain ordered walk over every split, to hold the pruned search to.
InkCounts WalkEverySplit(const ChildSums& sums, int n, int cap, int paper, int ink) {
    InkCounts best = {0, 0, 0, 0};
    int64_t bestError = 0;
    bool found = false;
    const Rgb& pi = importPalette[paper];
    const Rgb& ii = importPalette[ink];
    const int pc[3] = {pi.r, pi.g, pi.b}, ic[3] = {ii.r, ii.g, ii.b};
    for (int c2 = 0; c2 <= std::min(n, cap); ++c2)
        for (int c1 = 0; c1 <= std::min(n - c2, cap); ++c1)
            for (int c3 = 0; c3 <= std::min(n - c2 - c1, cap); ++c3) {
                const int c0 = n - c2 - c1 - c3;
                if (c0 > cap) continue;
                const int c[4] = {c0, c1, c2, c3};
                int64_t e = 0;
                for (int child = 0; child < 4; ++child)
                    for (int ch = 0; ch < 3; ++ch) {
                        const int64_t d = int64_t(c[child]) * ic[ch] + int64_t(cap - c[child]) * pc[ch] -
                                          sums[ch * 4 + child];
                        e += d * d;
                    }
                if (!found || e + SplitMargin < bestError) {
                    found = true;
                    bestError = e;
                    best = {c0, c1, c2, c3};
                }
            }
    return best;
}

TEST(ColourReduction, SplitInkCountMatchesTheFullOrderedWalk) {
    std::mt19937 gen(12345);
    for (int cap : {1, 4, 16}) {
        for (int trial = 0; trial < 300; ++trial) {
            ChildSums sums;
            // Nearby levels make ties and near-ties, where the margin decides.
            const int centre = int(gen() % 200) + 28;
            for (int32_t& s : sums) s = cap * std::clamp(centre + int(gen() % 21) - 10, 28, 255);
            const int half = (gen() & 1) ? 8 : 0;
            const int paper = half + int(gen() % 8);
            int ink = half + int(gen() % 8);
            if (ink == paper) ink = half + (ink + 1 - half) % 8;
            const int n = int(gen() % (4 * cap + 1));
            EXPECT_EQ(SplitInkCount(sums, n, cap, paper, ink), WalkEverySplit(sums, n, cap, paper, ink))
                << "cap " << cap << " n " << n << " trial " << trial;
        }
    }
}

}  // namespace
