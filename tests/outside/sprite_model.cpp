/*
 * Keeps a plain model of a graphic's frames to compare the program against, storing pixels by
 * cell, row byte and bit. Fill, invert, copy and paste work on this model pixel by pixel, with
 * attributes handled per cell. NativeBytes then gives the bytes a native file of those frames must
 * hold.
 */
#include "sprite_model.h"

#include <algorithm>
#include <deque>
#include <utility>

ModelFrame::ModelFrame(int w, int h)
    : width(w),
      height(h),
      widthChars((w + 7) / 8),
      heightChars((h + 7) / 8),
      cells(size_t(widthChars) * size_t(heightChars) * 9, 0) {
    // Byte 8 of each 9-byte cell is its attribute; every new cell gets 0x38, and its eight pixel
    // rows stay 0.
    for (size_t c = 8; c < cells.size(); c += 9) cells[c] = 0x38;
}

bool ModelFrame::Get(int x, int y) const {
    // Cells are row-major; in a 16-wide frame, (10, 17) is cell 2 × 2 + 1 = 5, row byte 1, bit 7 −
    // 2 = 5.
    const size_t cell = size_t(y / 8) * size_t(widthChars) + size_t(x / 8);
    return (cells[cell * 9 + size_t(y % 8)] >> (7 - x % 8)) & 1;
}

void ModelFrame::Put(int x, int y, bool ink) {
    const size_t cell = size_t(y / 8) * size_t(widthChars) + size_t(x / 8);
    uint8_t& row = cells[cell * 9 + size_t(y % 8)];
    const uint8_t bit = uint8_t(0x80 >> (x % 8));
    row = ink ? uint8_t(row | bit) : uint8_t(row & ~bit);
}

void ModelFrame::Fill(int x, int y) {
    if (Get(x, y)) return;
    std::deque<std::pair<int, int>> queue{{x, y}};
    // Breadth-first fill; a pixel becomes ink when it is queued, so no pixel is queued twice.
    Put(x, y, true);
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        const std::pair<int, int> around[] = {{px, py - 1}, {px, py + 1}, {px - 1, py}, {px + 1, py}};
        for (const auto& [nx, ny] : around)
            if (nx >= 0 && ny >= 0 && nx < width && ny < height && !Get(nx, ny)) {
                Put(nx, ny, true);
                queue.emplace_back(nx, ny);
            }
    }
}

void ModelFrame::Invert(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Put(x, y, !Get(x, y));
    // The cell range rounds outward, so every cell the rectangle touches, even in part, is
    // included.
    for (int r = y0 / 8; r < (y1 + 7) / 8; ++r)
        for (int c = x0 / 8; c < (x1 + 7) / 8; ++c) {
            uint8_t& a = Attr(c, r);
            // Keeps bits 6 and 7 and swaps the three-bit fields at bits 0 to 2 and 3 to 5.
            a = uint8_t((a & 0xC0) | ((a & 7) << 3) | ((a >> 3) & 7));
        }
}

ModelClip ModelCopy(const ModelFrame& source, int x0, int y0, int x1, int y1) {
    const int cx0 = x0 / 8, cy0 = y0 / 8;
    // The clip plane starts at the cell boundary left of and above (x0, y0), and the offsets say
    // where the copied pixels begin inside it: x0 = 11 gives a plane from column 8 with offsetX 3.
    ModelClip clip{ModelFrame(x1 - 8 * cx0, y1 - 8 * cy0), x0 % 8, y0 % 8};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) clip.plane.Put(x - 8 * cx0, y - 8 * cy0, source.Get(x, y));
    for (int r = 0; r < clip.plane.heightChars; ++r)
        for (int c = 0; c < clip.plane.widthChars; ++c) clip.plane.Attr(c, r) = source.Attr(cx0 + c, cy0 + r);
    return clip;
}

void ModelPaste(ModelFrame& target, const ModelClip& clip, int x, int y) {
    // Width and height are cut to what fits between (x, y) and the target's edges.
    const int w = std::min(clip.plane.width - clip.offsetX, target.width - x);
    const int h = std::min(clip.plane.height - clip.offsetY, target.height - y);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            target.Put(x + i, y + j, clip.plane.Get(clip.offsetX + i, clip.offsetY + j));
    // Attributes are copied only when the paste point sits at the copy's offset within its cell,
    // so clip cells line up with target cells; cells past the target's edge are skipped.
    if (x % 8 != clip.offsetX || y % 8 != clip.offsetY) return;
    const ModelFrame& from = clip.plane;
    for (int r = 0; r < from.heightChars; ++r)
        for (int c = 0; c < from.widthChars; ++c)
            if (x / 8 + c < target.widthChars && y / 8 + r < target.heightChars)
                target.Attr(x / 8 + c, y / 8 + r) = from.Attr(c, r);
}

std::vector<uint8_t> NativeBytes(const std::vector<ModelFrame>& frames) {
    const ModelFrame& first = frames.front();
    const int last = int(frames.size()) - 1;
    // The fixed header bytes are followed by the frame count minus one, the width and the height,
    // each as a low-byte-first 16-bit value.
    std::vector<uint8_t> bytes = {'B',
                                  'r',
                                  'x',
                                  0,
                                  0,
                                  8,
                                  1,
                                  0,
                                  uint8_t(last),
                                  uint8_t(last >> 8),
                                  uint8_t(first.width),
                                  uint8_t(first.width >> 8),
                                  uint8_t(first.height),
                                  uint8_t(first.height >> 8)};
    // The frames follow back to back, 9 bytes per cell.
    for (const ModelFrame& f : frames) bytes.insert(bytes.end(), f.cells.begin(), f.cells.end());
    return bytes;
}
