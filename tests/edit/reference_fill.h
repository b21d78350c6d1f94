#pragma once
// The fills done the plain way, pixel by pixel with a queue, as references
// for the word-wise fills.
#include <deque>
#include <vector>

#include "graphic/cell_plane.h"

namespace reference {

inline int Mod(int n, int d) { return ((n % d) + d) % d; }

// Marks of the paper region of plane 4-connected to (x, y); empty when
// (x, y) is ink.
inline std::vector<bool> Region(const CellPlane& plane, int w, int h, int x, int y) {
    std::vector<bool> marked(size_t(w) * h, false);
    if (plane.Pixel(x, y)) return marked;
    std::deque<std::pair<int, int>> queue{{x, y}};
    marked[size_t(y) * w + x] = true;
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        const int nx[] = {px, px, px - 1, px + 1}, ny[] = {py - 1, py + 1, py, py};
        for (int i = 0; i < 4; ++i) {
            if (nx[i] < 0 || ny[i] < 0 || nx[i] >= w || ny[i] >= h) continue;
            const size_t k = size_t(ny[i]) * w + nx[i];
            if (marked[k] || plane.Pixel(nx[i], ny[i])) continue;
            marked[k] = true;
            queue.push_back({nx[i], ny[i]});
        }
    }
    return marked;
}

// The fill as a sequence of pixel writes; pattern may be null.
inline void Fill(CellPlane& plane, int w, int h, int x, int y, const CellPlane* pattern, int ox, int oy) {
    const std::vector<bool> marked = Region(plane, w, h, x, y);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            if (!marked[size_t(py) * w + px]) continue;
            if (pattern && !pattern->Pixel(ox + Mod(px - x, pattern->width - ox),
                                           oy + Mod(py - y, pattern->height - oy)))
                continue;
            plane.SetPixel(px, py, true);
        }
}

// Automatic mask: the frame copied into the mask, a fill from every border
// pixel in turn, then the frame's ink cleared from the mask.
inline void AutoMask(const CellPlane& frame, CellPlane& mask, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mask.SetPixel(x, y, frame.Pixel(x, y));
    auto fill = [&](int x, int y) { Fill(mask, w, h, x, y, nullptr, 0, 0); };
    for (int x = 0; x < w; ++x) {
        fill(x, 0);
        fill(x, h - 1);
    }
    if (h > 2)
        for (int y = 1; y < h - 1; ++y) {
            fill(0, y);
            fill(w - 1, y);
        }
    for (size_t i = 0; i < mask.cells.size(); ++i)
        if (i % CellBytes != CellAttributeOffset) mask.cells[i] &= uint8_t(~frame.cells[i]);
}

}  // namespace reference
