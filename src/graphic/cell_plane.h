#pragma once
// One plane of 8 × 8-pixel character cells laid out as on the ZX Spectrum:
// per cell eight pixel rows (top first, bit 7 leftmost, 1 = ink) and one
// attribute byte. The same record serves for frames, mask planes, the
// clipboard, undo snapshots and scratch planes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphic/attribute.h"

struct Raster;

constexpr int CellBytes = 9;  // 8 pixel rows and the attribute
constexpr int CellAttributeOffset = 8;
constexpr Attribute NewCellAttribute = MakeAttribute(0, 7);  // paper white, ink black
constexpr int MaxPlaneSize = 2048;
constexpr int ZoomBitmapCount = 3;  // the plane at zoom 1, 2 and 3

struct CellPlane {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> cells;
    CellPlane* mask = nullptr;                                       // owned
    CellPlane* next = nullptr;                                       // owned, the rest of the chain
    Raster* bitmaps[ZoomBitmapCount] = {nullptr, nullptr, nullptr};  // owned
    int32_t widthChars = 0;
    int32_t heightChars = 0;
    int32_t loadedLayers = 1;
    int32_t loadedLastIndex = 0;

    // Sizes above 2048 are lowered to 2048; every cell starts blank with
    // attribute 0x38. A size of 0 gives a plane without cells.
    CellPlane(int w, int h);
    // Destroys the mask plane, the rest of the chain, the bitmaps and the cells.
    ~CellPlane();
    CellPlane(const CellPlane&) = delete;
    CellPlane& operator=(const CellPlane&) = delete;

    // Marks a frame or mask plane as one that has cached bitmaps while it is
    // shown. They are not allocated here: only the frame on the canvas (and
    // its mask plane) holds them, see TakeZoomBitmaps.
    void CreateZoomBitmaps();
    bool WantsZoomBitmaps() const { return wantsZoomBitmaps; }
    bool HoldsZoomBitmaps() const { return bitmaps[0] || bitmaps[1] || bitmaps[2]; }

    // The cached bitmaps move between planes: holder is the plane of one kind
    // (frames, or mask planes) that holds them now. A plane that wants them
    // and does not hold them takes them from holder (reusing rasters of the
    // right size) and becomes the holder; returns true when it took them,
    // their contents then being stale. Should a raster not be made (out of
    // memory), it throws with no plane holding any. Releasing frees the
    // holder's bitmaps.
    bool TakeZoomBitmaps(CellPlane*& holder);
    static void ReleaseZoomBitmaps(CellPlane*& holder);

    int CellCount() const { return widthChars * heightChars; }
    uint8_t* Cell(int col, int row) { return cells.data() + (size_t(row) * widthChars + col) * CellBytes; }
    const uint8_t* Cell(int col, int row) const {
        return cells.data() + (size_t(row) * widthChars + col) * CellBytes;
    }
    bool Pixel(int x, int y) const { return (Cell(x >> 3, y >> 3)[y & 7] >> (7 - (x & 7))) & 1; }
    void SetPixel(int x, int y, bool ink) {
        uint8_t& b = Cell(x >> 3, y >> 3)[y & 7];
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        b = ink ? uint8_t(b | bit) : uint8_t(b & ~bit);
    }
    Attribute& AttributeAt(int x, int y) { return Cell(x >> 3, y >> 3)[CellAttributeOffset]; }
    Attribute AttributeAt(int x, int y) const { return Cell(x >> 3, y >> 3)[CellAttributeOffset]; }

    // Number of planes alive; lets tests see that owners destroy theirs.
    static int liveCount;
    // The frame and the mask plane that hold the cached bitmaps, or none.
    static CellPlane* frameBitmapHolder;
    static CellPlane* maskBitmapHolder;

private:
    bool wantsZoomBitmaps = false;
};

// Character cells needed for a size in pixels: size / 8 rounded up.
inline int CharsFor(int pixels) { return (pixels + 7) / 8; }
