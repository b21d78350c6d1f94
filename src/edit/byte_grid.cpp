/*
 * Moves a plane rectangle between packed cell bytes and ByteGrids of one byte per pixel or per
 * character attribute, and rearranges those grids. Pixel reads expand each touched column byte
 * into eight bytes on a scratch line and copy out the rectangle's window. Pixel writes pack each
 * column back and merge it through ColumnBitsInside, so bits outside the rectangle keep their
 * values. Attribute reads and writes take the byte at CellAttributeOffset of each cell, and the
 * mirror, move and turn helpers serve both kinds of grid.
 */
#include "edit/byte_grid.h"

#include <algorithm>
#include <cstring>

#include "graphic/pixel_bytes.h"

namespace {

// Eight pixel bytes (0 or 1) back to one byte, the first one in bit 7: the
// multiplier moves byte k of the (little-endian) word to bit 63 - k and no
// two partial products meet.
uint8_t Pack(const uint8_t* pixels) {
    uint64_t v;
    std::memcpy(&v, pixels, 8);
    return uint8_t((v * 0x8040201008040201ULL) >> 56);
}

}  // namespace

uint8_t ColumnBitsInside(int c, int x0, int x1) {
    // from and to are the span in this column's own positions 0..8, clamped, with position 0 in
    // bit 7. Example: c = 1, x0 = 10, x1 = 13 gives from 2 and to 5, so 0x3F & 0xE0 = 0x38, the
    // bits of pixels 10 to 12.
    const int from = std::max(x0 - c * 8, 0), to = std::min(x1 - c * 8, 8);
    if (from >= to) return 0;
    return uint8_t((0xFF >> from) & (0xFF00 >> to));
}

ByteGrid ReadPixels(const CellPlane& plane, const PlaneRect& rect) {
    ByteGrid grid(rect.x1 - rect.x0, rect.y1 - rect.y0);
    // An empty rectangle returns before any column bounds are taken or any cell is read.
    if (rect.Empty()) return grid;
    const int c0 = rect.x0 / 8, c1 = (rect.x1 + 7) / 8;
    // The scratch line holds every touched column whole and begins at pixel 8 c0, so the
    // rectangle's first pixel sits rect.x0 - 8 c0 bytes in.
    std::vector<uint8_t> line(size_t(c1 - c0) * 8);
    for (int y = rect.y0; y < rect.y1; ++y) {
        for (int c = c0; c < c1; ++c) {
            const uint64_t pixels = PixelBytes(plane.Cell(c, y >> 3)[y & 7]);
            std::memcpy(&line[size_t(c - c0) * 8], &pixels, 8);
        }
        std::memcpy(grid.Row(y - rect.y0), &line[rect.x0 - c0 * 8], grid.width);
    }
    return grid;
}

void WritePixels(CellPlane& plane, int x0, int y0, const ByteGrid& grid) {
    if (grid.width <= 0 || grid.height <= 0) return;
    const int x1 = x0 + grid.width;
    const int c0 = x0 / 8, c1 = (x1 + 7) / 8;
    // Zeroed once: each row overwrites only the grid's window, and the bytes around it are cut off
    // by the column masks.
    std::vector<uint8_t> line(size_t(c1 - c0) * 8, 0);
    std::vector<uint8_t> masks(c1 - c0);
    for (int c = c0; c < c1; ++c) masks[c - c0] = ColumnBitsInside(c, x0, x1);
    for (int j = 0; j < grid.height; ++j) {
        const int y = y0 + j;
        std::memcpy(&line[x0 - c0 * 8], grid.Row(j), grid.width);
        for (int c = c0; c < c1; ++c) {
            uint8_t& b = plane.Cell(c, y >> 3)[y & 7];
            const uint8_t m = masks[c - c0];
            b = uint8_t((b & ~m) | (Pack(&line[size_t(c - c0) * 8]) & m));
        }
    }
}

ByteGrid ReadAttributes(const CellPlane& plane, const PlaneRect& cells) {
    ByteGrid grid(cells.x1 - cells.x0, cells.y1 - cells.y0);
    for (int r = 0; r < grid.height; ++r)
        for (int c = 0; c < grid.width; ++c)
            grid.At(c, r) = plane.Cell(cells.x0 + c, cells.y0 + r)[CellAttributeOffset];
    return grid;
}

void WriteAttributes(CellPlane& plane, int col0, int row0, const ByteGrid& grid) {
    for (int r = 0; r < grid.height; ++r)
        for (int c = 0; c < grid.width; ++c)
            plane.Cell(col0 + c, row0 + r)[CellAttributeOffset] = grid.At(c, r);
}

void MirrorRows(ByteGrid& grid) {
    for (int y = 0; y < grid.height; ++y) std::reverse(grid.Row(y), grid.Row(y) + grid.width);
}

void MirrorColumns(ByteGrid& grid) {
    for (int top = 0, bottom = grid.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(grid.Row(top), grid.Row(top) + grid.width, grid.Row(bottom));
}

namespace {
// Moves the sequence [first, first + n) by step places towards its start
// or its end, rotating or filling what is vacated.
void MoveSequence(uint8_t* first, size_t n, size_t step, bool towardsStart, bool shift, uint8_t fill) {
    uint8_t* last = first + n;
    if (!shift) {
        // Towards the start, first + step becomes the new first, so the leading step bytes wrap to
        // the end; the other way, the trailing step bytes wrap to the front.
        std::rotate(first, towardsStart ? first + step : last - step, last);
    } else if (towardsStart) {
        // n - step is unsigned, so this relies on the callers returning early unless step is below
        // the extent.
        std::memmove(first, first + step, n - step);
        std::fill(last - step, last, fill);
    } else {
        std::memmove(first + step, first, n - step);
        std::fill(first, first + step, fill);
    }
}
}  // namespace

void MoveHorizontally(ByteGrid& grid, int step, bool towardsStart, bool shift, uint8_t fill) {
    if (step <= 0 || step >= grid.width) return;
    for (int y = 0; y < grid.height; ++y)
        MoveSequence(grid.Row(y), grid.width, step, towardsStart, shift, fill);
}

void MoveVertically(ByteGrid& grid, int step, bool towardsStart, bool shift, uint8_t fill) {
    // Rows are contiguous: moving whole rows is moving the byte sequence.
    if (step <= 0 || step >= grid.height) return;
    MoveSequence(grid.bytes.data(), grid.bytes.size(), size_t(step) * grid.width, towardsStart, shift, fill);
}

ByteGrid Turned(const ByteGrid& square, bool clockwise) {
    const int n = square.width;
    ByteGrid out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            out.At(x, y) = clockwise ? square.At(y, n - 1 - x) : square.At(n - 1 - y, x);
    return out;
}
