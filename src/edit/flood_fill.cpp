#include "edit/flood_fill.h"

#include "edit/pixel_rows.h"

namespace {

// Always 0 to d − 1, also for negative n.
inline int Mod(int n, int d) {
    const int m = n % d;
    return m < 0 ? m + d : m;
}

// Clears the reached pixels where the pattern, tiled from (x, y), is paper.
void ApplyPattern(Reach& r, const FillPattern& p, int x, int y) {
    const int pw = p.plane->width - p.offsetX, ph = p.plane->height - p.offsetY;
    // Each pattern row tiled across the plane, made when a row first needs it.
    std::vector<std::vector<uint64_t>> tiled(static_cast<size_t>(ph));
    const int words = r.reached.words;
    for (int py = r.minY; py <= r.maxY; ++py) {
        const int j = Mod(py - y, ph);
        std::vector<uint64_t>& t = tiled[size_t(j)];
        if (t.empty()) {
            t.assign(size_t(words), 0);
            for (int px = 0; px < r.reached.width; ++px)
                if (p.plane->Pixel(p.offsetX + Mod(px - x, pw), p.offsetY + j))
                    t[size_t(px >> 6)] |= uint64_t(1) << (px & 63);
        }
        uint64_t* row = r.reached.Row(py);
        for (int w = 0; w < words; ++w) row[w] &= t[size_t(w)];
    }
}

}  // namespace

FillResult FloodFill(CellPlane& edited, int width, int height, int x, int y, const FillPattern* pattern) {
    FillResult result;
    if (edited.Pixel(x, y)) return result;
    Reach& r = ReachFrom(PaperPixels(edited, width, height), {{x, y}});
    if (pattern) ApplyPattern(r, *pattern, x, y);
    const int col0 = r.minX / 8, col1 = r.maxX / 8 + 1;
    for (int py = r.minY; py <= r.maxY; ++py) {
        const uint64_t* row = r.reached.Row(py);
        for (int c = col0; c < col1; ++c) edited.Cell(c, py >> 3)[py & 7] |= CellByteOf(row, c);
    }
    result.filled = true;
    result.cells = {col0, r.minY / 8, col1, r.maxY / 8 + 1};
    return result;
}
