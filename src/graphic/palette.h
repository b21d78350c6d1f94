#pragma once
// The zoom factors and the colours every drawing routine uses.
#include <cstdint>

#include "graphic/attribute.h"

constexpr int ZoomLevels = 13;
inline constexpr int zoomTable[ZoomLevels] = {1, 2, 3, 4, 6, 8, 12, 16, 20, 25, 32, 40, 48};

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr int PaletteSize = 20;
constexpr int PixelGridColour = 16;
constexpr int CharGridColour = 17;
constexpr int MaskPixelGridColour = 18;
constexpr int MaskCharGridColour = 19;
// Entries 0-15: Spectrum colour by bright × 8 + colour number; 16-19 grids.
extern const Rgb normalPalette[PaletteSize];
// The same for pixels inside a closed selection.
extern const Rgb selectionPalette[PaletteSize];
// Mask view: palette index by graphic pixel + 2 × mask pixel.
extern const int maskViewColours[4];

// Palette index of a pixel of the normal picture under attribute a.
inline int PixelColourIndex(Attribute a, bool set) {
    return BrightOf(a) * SpectrumColours + (set ? InkOf(a) : PaperOf(a));
}
