#pragma once
// The pixels a drag passes between two mouse positions.
#include <cstdint>
#include <vector>

struct PixelPoint {
    int32_t x, y;
    bool operator==(const PixelPoint& o) const { return x == o.x && y == o.y; }
};

// The pixels of the line from (x0, y0), exclusive, to (x1, y1), inclusive,
// one per step along the longer axis (the y axis when both are equal),
// rounded to the nearest pixel on the other. Empty when the two are equal.
std::vector<PixelPoint> LinePixels(int x0, int y0, int x1, int y1);
