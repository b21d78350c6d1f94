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

// The bits of open reachable from seeds (a subset of open) by steps to the
// next higher or lower bit inside open: a run-of-ones fill in six doubling
// steps each way.
inline uint64_t FillWord(uint64_t seeds, uint64_t open) {
    uint64_t up = seeds, down = seeds, pu = open, pd = open;
    for (int shift = 1; shift < 64; shift *= 2) {
        up |= pu & (up << shift);
        pu &= pu << shift;
        down |= pd & (down >> shift);
        pd &= pd >> shift;
    }
    return up | down;
}

// One word of one row with the seed bits that enter it.
struct WordTask {
    int32_t y, w;
    uint64_t bits;
};

PixelRows paperScratch;
Reach reachScratch;
std::vector<WordTask> taskScratch;

}  // namespace

const PixelRows& PaperPixels(const CellPlane& plane, int width, int height) {
    PixelRows& rows = paperScratch;
    rows.width = width;
    rows.height = height;
    rows.words = (width + 63) / 64;
    rows.bits.resize(size_t(rows.words) * height);  // every word is written below
    const int cols = CharsFor(width);
    for (int y = 0; y < height; ++y) {
        uint64_t* row = rows.Row(y);
        const uint8_t* cell = plane.Cell(0, y >> 3) + (y & 7);
        for (int w = 0; w < rows.words; ++w) {
            uint64_t word = 0;
            for (int k = 0, c = w * 8; k < 8 && c < cols; ++k, ++c)
                word |= uint64_t(reverseTable.value[uint8_t(~cell[size_t(c) * CellBytes])]) << (k * 8);
            row[w] = word;
        }
        if (width & 63) row[rows.words - 1] &= (uint64_t(1) << (width & 63)) - 1;
    }
    return rows;
}

uint8_t CellByteOf(const uint64_t* row, int col) {
    return reverseTable.value[uint8_t(row[col >> 3] >> ((col & 7) * 8))];
}

Reach& ReachFrom(const PixelRows& open, const std::vector<Seed>& seeds) {
    Reach& r = reachScratch;
    r.reached.Reset(open.width, open.height);
    r.minX = open.width;
    r.minY = open.height;
    r.maxX = r.maxY = -1;
    // Words waiting for their seed bits to be widened. A word's new bits
    // are marked when it is taken, and a task whose bits are all marked
    // already is dropped, so every task that stays adds a pixel: the work
    // is linear in the region, and a word is usually taken once.
    std::vector<WordTask>& pending = taskScratch;
    pending.clear();
    // Seeds next to each other in one word go as one task, so that a row
    // of them travels through the rows together.
    for (auto s = seeds.rbegin(); s != seeds.rend(); ++s) {
        const uint64_t bit = uint64_t(1) << (s->x & 63);
        if (!pending.empty() && pending.back().y == s->y && pending.back().w == s->x >> 6)
            pending.back().bits |= bit;
        else
            pending.push_back({s->y, s->x >> 6, bit});
    }
    const int words = open.words, height = open.height;
    constexpr uint64_t Top = uint64_t(1) << 63;
    // Marks the fill of seedBits in word w of row y and queues the rows
    // above and below where it adds pixels; gives the bits it marked.
    auto take = [&](int y, int w, uint64_t seedBits) {
        const uint64_t o = open.Row(y)[w];
        // A run is marked whole when any of it is, so the fill adds only
        // unmarked pixels.
        const uint64_t added = FillWord(seedBits, o);
        r.reached.Row(y)[w] |= added;
        r.minX = std::min(r.minX, w * 64 + __builtin_ctzll(added));
        r.maxX = std::max(r.maxX, w * 64 + 63 - __builtin_clzll(added));
        for (const int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= height) continue;
            const uint64_t next = added & open.Row(ny)[w] & ~r.reached.Row(ny)[w];
            if (next) pending.push_back({ny, w, next});
        }
        return added;
    };
    auto unmarked = [&](int y, int w, uint64_t bits) { return bits & open.Row(y)[w] & ~r.reached.Row(y)[w]; };
    while (!pending.empty()) {
        const WordTask t = pending.back();
        pending.pop_back();
        const uint64_t seedBits = unmarked(t.y, t.w, t.bits);
        if (!seedBits) continue;
        r.minY = std::min(r.minY, t.y);
        r.maxY = std::max(r.maxY, t.y);
        const uint64_t added = take(t.y, t.w, seedBits);
        // A run that goes on into the next words is followed at once.
        if (added & Top)
            for (int w = t.w + 1; w < words; ++w) {
                const uint64_t seed = unmarked(t.y, w, 1);
                if (!seed || !(take(t.y, w, seed) & Top)) break;
            }
        if (added & 1)
            for (int w = t.w - 1; w >= 0; --w) {
                const uint64_t seed = unmarked(t.y, w, Top);
                if (!seed || !(take(t.y, w, seed) & 1)) break;
            }
    }
    return r;
}
