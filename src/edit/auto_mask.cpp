#include "edit/auto_mask.h"

#include "edit/pixel_rows.h"

namespace {
// Every border pixel: the top and bottom rows, then the left and right
// columns between them. The order does not change what they reach; rows
// come whole so that the fill takes their pixels a word at a time.
std::vector<Seed> BorderSeeds(int width, int height) {
    std::vector<Seed> seeds;
    for (int x = 0; x < width; ++x) seeds.push_back({x, 0});
    for (int x = 0; x < width; ++x) seeds.push_back({x, height - 1});
    for (int y = 1; y < height - 1; ++y) {
        seeds.push_back({0, y});
        seeds.push_back({width - 1, y});
    }
    return seeds;
}
}  // namespace

void AutoMask(const CellPlane& frame, CellPlane& mask, int width, int height) {
    // One fill from every border pixel at once reaches what the fills from
    // each border pixel in turn reach together.
    const Reach& r = ReachFrom(PaperPixels(frame, width, height), BorderSeeds(width, height));
    const int cols = CharsFor(width), rows = CharsFor(height);
    const uint8_t lastColumnBits = uint8_t(0xFF00 >> (width - 8 * (cols - 1)));
    for (int y = 0; y < rows * 8; ++y)
        for (int c = 0; c < cols; ++c) {
            const uint8_t ink = frame.Cell(c, y >> 3)[y & 7];
            uint8_t& m = mask.Cell(c, y >> 3)[y & 7];
            const uint8_t inside = y >= height ? 0 : c == cols - 1 ? lastColumnBits : 0xFF;
            const uint8_t reached = inside ? CellByteOf(r.reached.Row(y), c) : 0;
            m = uint8_t(((reached & inside) | (m & ~inside)) & ~ink);
        }
}
