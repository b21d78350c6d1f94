#pragma once
// A plane's pixels as rows of 64-bit words (bit i of word w is pixel
// 64 × w + i), so that the fills can walk whole runs of pixels at a time.
#include <cstdint>
#include <vector>

#include "graphic/cell_plane.h"

struct PixelRows {
    int width = 0, height = 0, words = 0;  // words per row
    std::vector<uint64_t> bits;

    PixelRows() = default;
    PixelRows(int w, int h) { Reset(w, h); }
    // All bits clear at the new size; the storage is kept for reuse.
    void Reset(int w, int h) {
        width = w;
        height = h;
        words = (w + 63) / 64;
        bits.assign(size_t(words) * h, 0);
    }
    uint64_t* Row(int y) { return bits.data() + size_t(y) * words; }
    const uint64_t* Row(int y) const { return bits.data() + size_t(y) * words; }
    bool Test(int x, int y) const { return (Row(y)[x >> 6] >> (x & 63)) & 1; }
};

// The fills keep their working rows from one fill to the next: fresh pages
// for every fill cost more than the fill itself. So the results below are
// held in one place each, valid until the next call (one fill at a time).

// The paper pixels (x < width, y < height) of plane as set bits.
const PixelRows& PaperPixels(const CellPlane& plane, int width, int height);

// The 8 bits of pixels 8 × col to 8 × col + 7 of row as a cell byte
// (bit 7 leftmost).
uint8_t CellByteOf(const uint64_t* row, int col);

// Every pixel of open 4-connected through open pixels to one of the seeds
// (seeds that are not open reach nothing). Also gives the bounding box of
// what it reached, maxima inclusive; minX > maxX when nothing was reached.
struct Reach {
    PixelRows reached;
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
};
struct Seed {
    int32_t x, y;
};
Reach& ReachFrom(const PixelRows& open, const std::vector<Seed>& seeds);
