#pragma once
// A plane's pixels as rows of 64-bit words (bit i of word w is pixel
// 64 × w + i), so that the fills can walk whole runs of pixels at a time.
#include <cstdint>
#include <vector>

#include "graphic/cell_plane.h"

struct PixelRows {
    int width = 0, height = 0, words = 0;  // words per row
    std::vector<uint64_t> bits;

    PixelRows(int w, int h) : width(w), height(h), words((w + 63) / 64), bits(size_t(words) * h, 0) {}
    uint64_t* Row(int y) { return bits.data() + size_t(y) * words; }
    const uint64_t* Row(int y) const { return bits.data() + size_t(y) * words; }
    bool Test(int x, int y) const { return (Row(y)[x >> 6] >> (x & 63)) & 1; }
};

// The paper pixels (x < width, y < height) of plane as set bits.
PixelRows PaperOf(const CellPlane& plane, int width, int height);

// The 8 bits of pixels 8 × col to 8 × col + 7 of row as a cell byte
// (bit 7 leftmost).
uint8_t CellByteOf(const uint64_t* row, int col);

// Every pixel of open 4-connected through open pixels to one of the seeds
// (seeds that are not open reach nothing). Also gives the bounding box of
// what it reached, maxima inclusive; minX > maxX when nothing was reached.
struct Reach {
    PixelRows reached;
    int minX, minY, maxX, maxY;
};
struct Seed {
    int32_t x, y;
};
Reach ReachFrom(const PixelRows& open, const std::vector<Seed>& seeds);
