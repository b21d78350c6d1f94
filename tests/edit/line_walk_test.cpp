/*
 * Checks LinePixels, which lists the pixels from a start to an end point without the start, one
 * per step along the longer axis.
 */
#include "edit/line_walk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using Points = std::vector<PixelPoint>;

struct LineCase {
    int x0, y0, x1, y1;
    Points want;
};

TEST(LinePixels, GivesTheStepsOfTheLongerAxisRoundedOnTheOther) {
    // For 0,0 to 5,2 the y values are 2 × i / 5 rounded: 0.4, 0.8, 1.2, 1.6 and 2 give 0, 1, 1, 2,
    // 2; equal end points give no pixels.
    const LineCase cases[] = {
        {0, 0, 5, 2, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {0, 0, 2, 2, {{1, 1}, {2, 2}}},
        {3, 3, 3, 3, {}},
        {5, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 0, -3, {{0, -1}, {0, -2}, {0, -3}}},
        {4, 4, 1, 5, {{3, 4}, {2, 5}, {1, 5}}},
        {-1, 7, 2, 7, {{0, 7}, {1, 7}, {2, 7}}},
    };
    for (const LineCase& c : cases) {
        const Points got = LinePixels(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(got, c.want) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

// Every step moves one pixel along the longer axis and at most one on the
// other, the line ends at its target and never repeats its start.
TEST(LinePixels, StepsAreConnectedAndEndAtTheTarget) {
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
        // Coordinates run from -50 to 249, so negative points are covered.
        const int x0 = int(rng() % 300) - 50, y0 = int(rng() % 300) - 50;
        const int x1 = int(rng() % 300) - 50, y1 = int(rng() % 300) - 50;
        const Points line = LinePixels(x0, y0, x1, y1);
        // The count is the larger axis distance, so dx 3 and dy -7 give 7 pixels.
        ASSERT_EQ(line.size(), size_t(std::max(std::abs(x1 - x0), std::abs(y1 - y0))));
        if (line.empty()) continue;
        EXPECT_EQ(line.back(), (PixelPoint{x1, y1}));
        PixelPoint prev{x0, y0};
        for (const PixelPoint& p : line) {
            ASSERT_LE(std::abs(p.x - prev.x), 1);
            ASSERT_LE(std::abs(p.y - prev.y), 1);
            ASSERT_FALSE(p == prev);
            prev = p;
        }
    }
}

}  // namespace
