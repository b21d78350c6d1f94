#pragma once
// A rectangle of a plane held one byte per pixel (0 or 1) or per character
// attribute, row by row, so that the effects can rearrange it with plain
// array operations and write it back.
#include <cstdint>
#include <vector>

#include "graphic/cell_plane.h"
#include "graphic/render.h"  // PlaneRect

struct ByteGrid {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;

    ByteGrid() = default;
    ByteGrid(int w, int h, uint8_t value = 0) : width(w), height(h), bytes(size_t(w) * h, value) {}
    uint8_t* Row(int y) { return bytes.data() + size_t(y) * width; }
    const uint8_t* Row(int y) const { return bytes.data() + size_t(y) * width; }
    uint8_t& At(int x, int y) { return bytes[size_t(y) * width + x]; }
    uint8_t At(int x, int y) const { return bytes[size_t(y) * width + x]; }
};

// The pixels of rect (inside the plane's cells) of plane, 1 for ink.
ByteGrid ReadPixels(const CellPlane& plane, const PlaneRect& rect);
// Bits of the pixel-row byte of character column c that lie in [x0, x1).
uint8_t ColumnBitsInside(int c, int x0, int x1);

// Writes grid as the pixels of the rectangle at (x0, y0) of its size; other
// pixels, also of the same cells, keep their values.
void WritePixels(CellPlane& plane, int x0, int y0, const ByteGrid& grid);

// The attribute bytes of the character rectangle cells (columns x0..x1,
// rows y0..y1) of plane.
ByteGrid ReadAttributes(const CellPlane& plane, const PlaneRect& cells);
void WriteAttributes(CellPlane& plane, int col0, int row0, const ByteGrid& grid);

// Rearrangements shared by pixels and attributes.
void MirrorRows(ByteGrid& grid);     // left to right
void MirrorColumns(ByteGrid& grid);  // top to bottom
// Moves every row (horizontal) or column (vertical) by step towards smaller
// (towardsStart) or larger positions, rotating what leaves one end into the
// other, or, when shifting, filling the vacated places with fill. step must
// be below the extent.
void MoveHorizontally(ByteGrid& grid, int step, bool towardsStart, bool shift, uint8_t fill);
void MoveVertically(ByteGrid& grid, int step, bool towardsStart, bool shift, uint8_t fill);
// A quarter turn of a square grid, clockwise as seen with y growing down;
// for the small grids of attributes (the pixels turn as packed bits).
ByteGrid Turned(const ByteGrid& square, bool clockwise);
