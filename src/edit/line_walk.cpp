/*
 * Walks the longer axis one pixel per step and rounds the other axis with integer arithmetic.
 */
#include "edit/line_walk.h"

#include <cstdlib>

std::vector<PixelPoint> LinePixels(int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // 64-bit products: the positions may come from anywhere a stroke left them.
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    std::vector<PixelPoint> points;
    if (ay < ax) {
        points.reserve(size_t(ax));
        for (int64_t n = 1; n <= ax; ++n)
            points.push_back({int32_t(x0 + n * sx), int32_t(y0 + sy * ((2 * n * ay + ax) / (2 * ax)))});
    } else {
        points.reserve(size_t(ay));
        for (int64_t n = 1; n <= ay; ++n)
            points.push_back({int32_t(x0 + sx * ((2 * n * ax + ay) / (2 * ay))), int32_t(y0 + n * sy)});
    }
    return points;
}
