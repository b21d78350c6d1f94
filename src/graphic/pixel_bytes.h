#pragma once
// A cell byte's eight pixels spread over the eight bytes of a 64-bit word,
// leftmost pixel in the lowest byte (the first in memory on this
// little-endian machine): the renderer multiplies them by colours, the
// effects work on them one byte a pixel.
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "eight pixels are stored as one 64-bit word");

struct PixelByteTable {
    uint64_t spread[256] = {};
    constexpr PixelByteTable() {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                if (b & (0x80 >> i)) spread[b] |= uint64_t(1) << (8 * i);
    }
};
inline constexpr PixelByteTable pixelByteTable{};

// Byte i of the result is 1 when pixel i of the cell byte (bit 7 − i) is set.
inline uint64_t PixelBytes(unsigned bits) { return pixelByteTable.spread[bits & 0xFF]; }
