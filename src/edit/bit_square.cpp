#include "edit/bit_square.h"

#include <algorithm>

#include "edit/byte_grid.h"

namespace {

// Eight pixels of one plane row from pixel x on; pixels past the plane's
// cells read as 0.
uint8_t EightPixels(const CellPlane& plane, int x, int y) {
    const int c = x >> 3, a = x & 7;
    const uint8_t* line = plane.Cell(0, y >> 3) + (y & 7);
    auto byte = [&](int col) { return col < plane.widthChars ? line[size_t(col) * CellBytes] : 0; };
    return a == 0 ? byte(c) : uint8_t((byte(c) << a) | (byte(c + 1) >> (8 - a)));
}

// Eight packed pixels from position p of a packed row (p may be negative or
// pass the end: those read as 0).
uint8_t EightPacked(const uint8_t* row, int rowBytes, int p) {
    const int q = p >= 0 ? p / 8 : -1 - (-p - 1) / 8, offset = p - q * 8;
    auto byte = [&](int k) { return k >= 0 && k < rowBytes ? row[k] : 0; };
    const unsigned window = unsigned(byte(q)) << 8 | byte(q + 1);
    return uint8_t(window >> (8 - offset));
}

// The 8 × 8 bit block of rows (top bit first) transposed in place.
uint64_t Transpose8(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x ^= t ^ (t << 28);
    return x;
}

}  // namespace

BitSquare ReadBitSquare(const CellPlane& plane, int x0, int y0, int side) {
    BitSquare square(side);
    const int rowBytes = square.RowBytes();
    for (int j = 0; j < side; ++j) {
        uint8_t* row = square.Row(j);
        for (int k = 0; k < rowBytes; ++k) row[k] = EightPixels(plane, x0 + 8 * k, y0 + j);
        // Pixels past the side are padding, clear.
        if (side % 8) row[rowBytes - 1] &= uint8_t(0xFF00 >> (side % 8));
    }
    return square;
}

void WriteBitSquare(CellPlane& plane, int x0, int y0, const BitSquare& square) {
    const int x1 = x0 + square.side;
    const int c0 = x0 / 8, c1 = (x1 + 7) / 8;
    for (int j = 0; j < square.side; ++j) {
        const int y = y0 + j;
        const uint8_t* row = square.Row(j);
        for (int c = c0; c < c1; ++c) {
            uint8_t& b = plane.Cell(c, y >> 3)[y & 7];
            const uint8_t m = ColumnBitsInside(c, x0, x1);
            b = uint8_t((b & ~m) | (EightPacked(row, square.RowBytes(), c * 8 - x0) & m));
        }
    }
}

BitSquare Transposed(const BitSquare& square) {
    BitSquare out(square.side);
    const int blocks = square.RowBytes();
    for (int bj = 0; bj < blocks; ++bj)
        for (int bi = 0; bi < blocks; ++bi) {
            // Block (bi, bj): byte bi of rows 8 bj .. 8 bj + 7.
            uint64_t x = 0;
            for (int r = 0; r < 8; ++r) x = x << 8 | square.Row(8 * bj + r)[bi];
            x = Transpose8(x);
            for (int r = 7; r >= 0; --r, x >>= 8) out.Row(8 * bi + r)[bj] = uint8_t(x);
        }
    return out;
}

void ReverseRows(BitSquare& square) {
    const int bytes = square.RowBytes();
    for (int top = 0, bottom = square.side - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(square.Row(top), square.Row(top) + bytes, square.Row(bottom));
}
