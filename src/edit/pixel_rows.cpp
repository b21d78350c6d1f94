#include "edit/pixel_rows.h"

#include <algorithm>

namespace {

// Byte values with their bit order reversed: cell bytes keep the leftmost
// pixel in bit 7, the rows in bit 0.
struct ReverseTable {
    uint8_t value[256];
    ReverseTable() {
        for (int b = 0; b < 256; ++b) {
            int r = 0;
            for (int i = 0; i < 8; ++i)
                if (b & (1 << i)) r |= 0x80 >> i;
            value[b] = uint8_t(r);
        }
    }
};
const ReverseTable reverseTable;

// Bits lo to hi (inclusive) of a word, 0 <= lo <= hi <= 63.
inline uint64_t BitRange(int lo, int hi) {
    const uint64_t upTo = hi == 63 ? ~uint64_t(0) : (uint64_t(2) << hi) - 1;
    return upTo & ~((uint64_t(1) << lo) - 1);
}

// The first pixel of the open run holding x in row.
int RunStart(const uint64_t* row, int x) {
    int w = x >> 6;
    uint64_t closed = ~row[w] & ((uint64_t(1) << (x & 63)) - 1);
    while (!closed) {
        if (w == 0) return 0;
        closed = ~row[--w];
    }
    return w * 64 + 64 - __builtin_clzll(closed);
}

// The last pixel of the open run holding x in row; bits past the width are
// never open, so the run ends inside the row.
int RunEnd(const uint64_t* row, int words, int x) {
    int w = x >> 6;
    uint64_t closed = ~row[w] & ~BitRange(0, x & 63);
    while (!closed) {
        if (++w == words) return words * 64 - 1;
        closed = ~row[w];
    }
    return w * 64 + __builtin_ctzll(closed) - 1;
}

}  // namespace

PixelRows PaperOf(const CellPlane& plane, int width, int height) {
    PixelRows rows(width, height);
    const int cols = CharsFor(width);
    for (int y = 0; y < height; ++y) {
        uint64_t* row = rows.Row(y);
        for (int c = 0; c < cols; ++c) {
            const uint8_t ink = plane.Cell(c, y >> 3)[y & 7];
            row[c >> 3] |= uint64_t(reverseTable.value[uint8_t(~ink)]) << ((c & 7) * 8);
        }
        if (width & 63) row[rows.words - 1] &= (uint64_t(1) << (width & 63)) - 1;
    }
    return rows;
}

uint8_t CellByteOf(const uint64_t* row, int col) {
    return reverseTable.value[uint8_t(row[col >> 3] >> ((col & 7) * 8))];
}

Reach ReachFrom(const PixelRows& open, const std::vector<Seed>& seeds) {
    Reach r{PixelRows(open.width, open.height), open.width, open.height, -1, -1};
    // Runs waiting to be widened; a run already reached when it comes up is
    // skipped, so every pixel is marked once.
    std::vector<Seed> pending(seeds.rbegin(), seeds.rend());
    const int words = open.words;
    while (!pending.empty()) {
        const Seed s = pending.back();
        pending.pop_back();
        const uint64_t* openRow = open.Row(s.y);
        uint64_t* reachedRow = r.reached.Row(s.y);
        const uint64_t bit = uint64_t(1) << (s.x & 63);
        if (!(openRow[s.x >> 6] & bit) || (reachedRow[s.x >> 6] & bit)) continue;
        const int x0 = RunStart(openRow, s.x), x1 = RunEnd(openRow, words, s.x);
        for (int w = x0 >> 6; w <= x1 >> 6; ++w)
            reachedRow[w] |= BitRange(w == x0 >> 6 ? x0 & 63 : 0, w == x1 >> 6 ? x1 & 63 : 63);
        r.minX = std::min(r.minX, x0);
        r.maxX = std::max(r.maxX, x1);
        r.minY = std::min(r.minY, s.y);
        r.maxY = std::max(r.maxY, s.y);
        // One seed for each open, unreached run of the rows above and below
        // that touches this run.
        for (const int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= open.height) continue;
            const uint64_t* o = open.Row(ny);
            const uint64_t* done = r.reached.Row(ny);
            for (int w = x0 >> 6; w <= x1 >> 6; ++w) {
                uint64_t m =
                    o[w] & ~done[w] & BitRange(w == x0 >> 6 ? x0 & 63 : 0, w == x1 >> 6 ? x1 & 63 : 63);
                while (m) {
                    pending.push_back({w * 64 + __builtin_ctzll(m), ny});
                    m &= m + (m & (~m + 1));  // drops the lowest run of ones
                }
            }
        }
    }
    return r;
}
