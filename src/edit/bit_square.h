#pragma once
// A square of plane pixels as packed bits, to turn large squares a byte of
// eight rows at a time: row j holds the pixels (x0 + i, y0 + j), i < side,
// leftmost in bit 7 of its first byte; sides are padded to whole bytes.
#include <cstdint>
#include <vector>

#include "graphic/cell_plane.h"

struct BitSquare {
    int side = 0;
    int paddedSide = 0;         // side rounded up to a multiple of 8
    std::vector<uint8_t> bits;  // paddedSide rows of paddedSide / 8 bytes

    explicit BitSquare(int s)
        : side(s), paddedSide((s + 7) / 8 * 8), bits(size_t(paddedSide) * paddedSide / 8) {}
    int RowBytes() const { return paddedSide / 8; }
    uint8_t* Row(int j) { return bits.data() + size_t(j) * RowBytes(); }
    const uint8_t* Row(int j) const { return bits.data() + size_t(j) * RowBytes(); }
};

// The square of the given side at (x0, y0), which must lie inside the plane.
BitSquare ReadBitSquare(const CellPlane& plane, int x0, int y0, int side);
// Writes the square back at (x0, y0); other pixels of the same cells stay.
void WriteBitSquare(CellPlane& plane, int x0, int y0, const BitSquare& square);
// Rows and columns exchanged (the main diagonal stays).
BitSquare Transposed(const BitSquare& square);
// The first side rows in reverse order.
void ReverseRows(BitSquare& square);
