#include "graphic/render.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphic/pixel_bytes.h"

const Rgb& PaletteColour(int number) {
    return number < PaletteSize ? normalPalette[number] : selectionPalette[number - PaletteSize];
}

namespace {

constexpr int SelectionPaletteBase = PaletteSize;  // palette numbers 20-39
constexpr int PaletteNumbers = 2 * PaletteSize;
constexpr int MaxZoom = 48;
constexpr int StoreBytes = 16;  // the width of one run copy
// Each palette colour repeated over more than the widest square, so that a
// square's row is a run of 16-byte copies from offset 0.
constexpr int RunBytes = MaxZoom * Raster::BytesPerPixel + StoreBytes;

struct ColourRuns {
    uint8_t run[PaletteNumbers][RunBytes];
    ColourRuns() {
        for (int n = 0; n < PaletteNumbers; ++n) {
            const Rgb& c = PaletteColour(n);
            for (int i = 0; i < RunBytes; i += 3) {
                run[n][i] = c.r;
                if (i + 1 < RunBytes) run[n][i + 1] = c.g;
                if (i + 2 < RunBytes) run[n][i + 2] = c.b;
            }
        }
    }
};
const ColourRuns colourRuns;

inline const uint8_t* Run(int number) { return colourRuns.run[number]; }

bool MaskPixel(const CellPlane* mask, int x, int y) { return mask && mask->Pixel(x, y); }

constexpr uint64_t EachByte = 0x0101010101010101ull;

// Bits (bit 7 leftmost) of cell column c's pixels inside [selX0, selX1).
inline unsigned SelectedBits(int c, int selX0, int selX1) {
    const int lo = std::max(selX0, c * 8), hi = std::min(selX1, c * 8 + 8);
    if (lo >= hi) return 0;
    return (0xFFu >> (lo - c * 8)) & (0xFFu << (c * 8 + 8 - hi)) & 0xFFu;
}

// Palette numbers of the pixels x0 <= x < x1 of plane row y, in the normal
// or the mask-view picture, one byte a pixel. Works on whole cells, eight
// pixels at once, from the cell holding x0; out needs room for them and
// the returned pointer is the number of pixel x0.
uint8_t* RowNumbers(uint8_t* out, const CellPlane& frame, bool maskView, const RenderView& view, int y,
                    int x0, int x1) {
    const bool selectedRow = view.selectionState == ClosedSelectionState && view.selY0 <= y && y < view.selY1;
    const int row = y >> 3, line = y & 7;
    const CellPlane* mask = maskView ? frame.mask : nullptr;
    const uint64_t selectionStep = uint64_t(SelectionPaletteBase);
    uint8_t* p = out;
    for (int c = x0 >> 3; c * 8 < x1; ++c, p += 8) {
        const uint8_t* cell = frame.Cell(c, row);
        const unsigned g = cell[line];
        uint64_t numbers;
        if (!maskView) {
            const Attribute a = cell[CellAttributeOffset];
            const uint64_t paper = uint64_t(PixelColourIndex(a, false));
            const uint64_t ink = uint64_t(PixelColourIndex(a, true));
            numbers = (paper * EachByte) ^ (PixelBytes(g) * (paper ^ ink));
        } else {
            const unsigned m = mask ? mask->Cell(c, row)[line] : 0;
            numbers = PixelBytes(~(g | m)) * uint64_t(maskViewColours[0]) +
                      PixelBytes(g & ~m) * uint64_t(maskViewColours[1]) +
                      PixelBytes(~g & m) * uint64_t(maskViewColours[2]) +
                      PixelBytes(g & m) * uint64_t(maskViewColours[3]);
        }
        if (selectedRow) numbers += PixelBytes(SelectedBits(c, view.selX0, view.selX1)) * selectionStep;
        std::memcpy(p, &numbers, 8);  // byte i is pixel i on a little-endian machine
    }
    return out + (x0 & 7);
}

// Room RowNumbers needs for the pixels x0 to x1.
inline size_t RowNumbersRoom(int x0, int x1) { return size_t(x1 - (x0 & ~7) + 8); }

// Writes count pixels of the given palette numbers, each as K raster
// pixels, to dst; 16-byte copies wherever they stay inside the row.
template <int K>
void WriteRow(uint8_t* dst, const uint8_t* numbers, int count) {
    constexpr int PixelBytes = K * Raster::BytesPerPixel;
    constexpr int TailPixels = (StoreBytes + PixelBytes - 1) / PixelBytes;
    const int wide = std::max(0, count - TailPixels + 1);
    int i = 0;
    for (; i < wide; ++i) std::memcpy(dst + i * PixelBytes, Run(numbers[i]), StoreBytes);
    for (; i < count; ++i) std::memcpy(dst + i * PixelBytes, Run(numbers[i]), PixelBytes);
}

template <int K>
void WriteBitmapRow(Raster* bitmap, const uint8_t* numbers, int x0, int count, int y) {
    if (!bitmap) return;
    uint8_t* first = bitmap->At(x0 * K, y * K);
    WriteRow<K>(first, numbers, count);
    const size_t bytes = size_t(count) * K * Raster::BytesPerPixel;
    for (int k = 1; k < K; ++k) std::memcpy(bitmap->At(x0 * K, y * K + k), first, bytes);
}

// A bitmap that cannot hold the plane at factor k + 1 is left alone.
bool HoldsPlane(const Raster* b, const CellPlane& plane, int k) {
    return b && b->width >= plane.width * (k + 1) && b->height >= plane.height * (k + 1);
}

// Renders pixels x0 <= x < xEnd, y0 <= y < yEnd of a picture into the three
// bitmaps of target; each row is decoded once for all three factors.
void RenderPicture(CellPlane& target, const CellPlane& frame, bool maskView, const RenderView& view, int x0,
                   int y0, int xEnd, int yEnd) {
    Raster* b[ZoomBitmapCount];
    for (int k = 0; k < ZoomBitmapCount; ++k) {
        b[k] = HoldsPlane(target.bitmaps[k], frame, k) ? target.bitmaps[k] : nullptr;
    }
    if (!b[0] && !b[1] && !b[2]) return;
    const int count = xEnd - x0;
    std::vector<uint8_t> room(RowNumbersRoom(x0, xEnd));
    for (int y = y0; y < yEnd; ++y) {
        const uint8_t* numbers = RowNumbers(room.data(), frame, maskView, view, y, x0, xEnd);
        WriteBitmapRow<1>(b[0], numbers, x0, count, y);
        WriteBitmapRow<2>(b[1], numbers, x0, count, y);
        WriteBitmapRow<3>(b[2], numbers, x0, count, y);
    }
}

void FillSquare(Raster& r, int x, int y, int k, const Rgb& c) {
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            uint8_t* p = r.At(x + i, y + j);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
}

// Copies Bytes bytes of colour number, in 16-byte pieces; dst needs 15
// bytes of room past them.
template <int Bytes>
inline void CopyRun(uint8_t* dst, int number) {
    static_assert(Bytes <= MaxZoom * Raster::BytesPerPixel, "runs are as long as the widest square");
    const uint8_t* src = Run(number);
    for (int o = 0; o < Bytes; o += StoreBytes) std::memcpy(dst + o, src + o, StoreBytes);
}

inline void PutColour(uint8_t* dst, int number) { std::memcpy(dst, Run(number), Raster::BytesPerPixel); }

}  // namespace

Rgb PixelColour(const CellPlane& frame, const RenderView& view, int x, int y, bool maskView) {
    const Rgb* palette = view.InSelection(x, y) ? selectionPalette : normalPalette;
    const bool g = frame.Pixel(x, y);
    if (maskView) return palette[maskViewColours[g + 2 * MaskPixel(frame.mask, x, y)]];
    return palette[PixelColourIndex(frame.AttributeAt(x, y), g)];
}

TakenBitmaps PrepareZoomBitmaps(CellPlane& frame, const RenderView& view, bool withMask) {
    TakenBitmaps taken;
    if (frame.TakeZoomBitmaps(CellPlane::frameBitmapHolder)) {
        taken.frame = true;
        RenderPicture(frame, frame, false, view, 0, 0, frame.width, frame.height);
    }
    if (withMask && frame.mask) {
        if (frame.mask->TakeZoomBitmaps(CellPlane::maskBitmapHolder)) {
            taken.mask = true;
            RenderPicture(*frame.mask, frame, true, view, 0, 0, frame.width, frame.height);
        }
    } else if (CellPlane::maskBitmapHolder && CellPlane::maskBitmapHolder != frame.mask) {
        CellPlane::ReleaseZoomBitmaps(CellPlane::maskBitmapHolder);
    }
    return taken;
}

void RenderPlaneCells(CellPlane& frame, const RenderView& view, int col0, int row0, int col1, int row1) {
    // Pixels past the plane's width and height lie outside the bitmaps.
    const int x0 = std::max(col0, 0) * 8, y0 = std::max(row0, 0) * 8;
    const int xEnd = std::min(col1 * 8, frame.width), yEnd = std::min(row1 * 8, frame.height);
    if (x0 >= xEnd || y0 >= yEnd) return;
    const bool withMask = view.useMask == 1 && frame.mask;
    // Bitmaps just taken were rendered whole with this view already.
    const TakenBitmaps taken = PrepareZoomBitmaps(frame, view, withMask);
    if (!taken.frame) RenderPicture(frame, frame, false, view, x0, y0, xEnd, yEnd);
    if (withMask && !taken.mask) RenderPicture(*frame.mask, frame, true, view, x0, y0, xEnd, yEnd);
}

void RenderPlanePixel(CellPlane& frame, const RenderView& view, int x, int y) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return;
    PrepareZoomBitmaps(frame, view, view.useMask == 1 && frame.mask);
    const Rgb normal = PixelColour(frame, view, x, y, false);
    for (int k = 0; k < ZoomBitmapCount; ++k)
        if (HoldsPlane(frame.bitmaps[k], frame, k))
            FillSquare(*frame.bitmaps[k], x * (k + 1), y * (k + 1), k + 1, normal);
    if (view.useMask == 1 && frame.mask) {
        const Rgb masked = PixelColour(frame, view, x, y, true);
        for (int k = 0; k < ZoomBitmapCount; ++k)
            if (HoldsPlane(frame.mask->bitmaps[k], frame, k))
                FillSquare(*frame.mask->bitmaps[k], x * (k + 1), y * (k + 1), k + 1, masked);
    }
}

namespace {
constexpr int KeepFill = -1;

// The grid lines of a square at factor 6 or more: right, bottom and corner
// colour, KeepFill where the square's fill shows. base is 0 or the
// selection palette's first number.
ZoomedSquare GridLines(const RenderView& view, int base, bool charRight, bool charBottom) {
    ZoomedSquare s{KeepFill, KeepFill, KeepFill, KeepFill};
    const bool maskView = view.ShowsMask();
    const int pixelLine = base + (maskView ? MaskPixelGridColour : PixelGridColour);
    const int charLine = base + (maskView ? MaskCharGridColour : CharGridColour);
    if (view.pixelGrid && view.charGrid) {
        s.right = charRight ? charLine : pixelLine;
        s.bottom = charBottom ? charLine : pixelLine;
        // The bottom line stops short of a character line's corner.
        s.corner = charRight ? s.right : s.bottom;
    } else if (view.pixelGrid) {
        s.right = s.bottom = s.corner = pixelLine;
    } else if (view.charGrid) {
        if (charRight) s.right = s.corner = charLine;
        if (charBottom) s.bottom = s.corner = charLine;
    }
    return s;
}

inline int OrFill(int line, int fill) { return line == KeepFill ? fill : line; }
}  // namespace

ZoomedSquare ZoomedSquareColours(const CellPlane& frame, const RenderView& view, int x, int y) {
    const bool maskView = view.ShowsMask();
    const int base = view.InSelection(x, y) ? SelectionPaletteBase : 0;
    const bool g = frame.Pixel(x, y);
    const int fill = base + (maskView ? maskViewColours[g + 2 * MaskPixel(frame.mask, x, y)]
                                      : PixelColourIndex(frame.AttributeAt(x, y), g));
    if (view.zoomIndex < FirstGridZoomIndex) return {fill, fill, fill, fill};
    const ZoomedSquare lines = GridLines(view, base, (x & 7) == 7, (y & 7) == 7);
    return {fill, OrFill(lines.right, fill), OrFill(lines.bottom, fill), OrFill(lines.corner, fill)};
}

void PaintZoomedPixel(Raster& backBuffer, const CellPlane& frame, const RenderView& view, int x, int y) {
    if (x < 0 || y < 0 || x >= frame.widthChars * 8 || y >= frame.heightChars * 8) return;
    const int z = zoomTable[view.zoomIndex];
    const int X = (x - view.viewX / z) * z, Y = (y - view.viewY / z) * z;
    const ZoomedSquare s = ZoomedSquareColours(frame, view, x, y);
    for (int j = 0; j < z; ++j) {
        const int py = Y + j;
        if (py < 0 || py >= backBuffer.height) continue;
        for (int i = 0; i < z; ++i) {
            const int px = X + i;
            if (px < 0 || px >= backBuffer.width) continue;
            const bool lastColumn = i == z - 1, lastRow = j == z - 1;
            const int n = lastRow ? (lastColumn ? s.corner : s.bottom) : (lastColumn ? s.right : s.fill);
            const Rgb& c = PaletteColour(n);
            uint8_t* p = backBuffer.At(px, py);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
}

namespace {

// A scan-line buffer whose address differs from the back buffer rows' by
// about half a page modulo 4096: otherwise the row copies' loads falsely
// wait for their own stores (4K aliasing); every back buffer row starts at
// the same page offset.
class ScanLine {
public:
    ScanLine(size_t bytes, const uint8_t* destination) : room_(bytes + StoreBytes + PageBytes) {
        const uintptr_t want = (reinterpret_cast<uintptr_t>(destination) + PageBytes / 2) % PageBytes;
        const uintptr_t have = reinterpret_cast<uintptr_t>(room_.data()) % PageBytes;
        line_ = room_.data() + (want - have + PageBytes) % PageBytes;
    }
    uint8_t* data() { return line_; }

private:
    static constexpr uintptr_t PageBytes = 4096;
    std::vector<uint8_t> room_;
    uint8_t* line_;
};

// The rows of squares of rect at factor Z; a compile-time factor turns each
// square's run into a fixed set of 16-byte copies.
template <int Z>
void PaintSquareRows(Raster& backBuffer, const CellPlane& frame, const RenderView& view,
                     const PlaneRect& rect, int originX, int originY) {
    constexpr int SquareBytes = Z * Raster::BytesPerPixel;
    constexpr int LastPixel = SquareBytes - Raster::BytesPerPixel;
    const int X0 = (rect.x0 - originX) * Z;
    const int count = rect.x1 - rect.x0;
    const size_t lineBytes = size_t(count) * SquareBytes;
    const size_t copyBytes = std::min(lineBytes, size_t(backBuffer.width - X0) * Raster::BytesPerPixel);
    const bool grid = Z >= zoomTable[FirstGridZoomIndex] && (view.pixelGrid || view.charGrid);
    const bool maskView = view.ShowsMask();
    const uint8_t* destination = backBuffer.At(X0, 0);
    std::vector<uint8_t> room(RowNumbersRoom(rect.x0, rect.x1));
    // One scan line for the inner rows of a row of squares and one for its
    // last row (where the bottom grid line lies).
    ScanLine body(lineBytes, destination), bottom(grid ? lineBytes : 0, destination);

    for (int y = rect.y0; y < rect.y1; ++y) {
        const uint8_t* numbers = RowNumbers(room.data(), frame, maskView, view, y, rect.x0, rect.x1);
        uint8_t* b = body.data();
        if (!grid) {
            for (int i = 0; i < count; ++i, b += SquareBytes) CopyRun<SquareBytes>(b, numbers[i]);
        } else {
            // Lines by [selected][x mod 8 is 7].
            ZoomedSquare lines[2][2];
            for (int sel = 0; sel < 2; ++sel)
                for (int right = 0; right < 2; ++right)
                    lines[sel][right] = GridLines(view, sel ? SelectionPaletteBase : 0, right, (y & 7) == 7);
            uint8_t* l = bottom.data();
            for (int x = rect.x0; x < rect.x1; ++x, b += SquareBytes, l += SquareBytes) {
                const int fill = numbers[x - rect.x0];
                const ZoomedSquare& s = lines[fill >= SelectionPaletteBase][(x & 7) == 7];
                CopyRun<SquareBytes>(b, fill);
                PutColour(b + LastPixel, OrFill(s.right, fill));
                CopyRun<SquareBytes>(l, OrFill(s.bottom, fill));
                PutColour(l + LastPixel, OrFill(s.corner, fill));
            }
        }
        const int Y = (y - originY) * Z;
        const int rows = std::min(Z, backBuffer.height - Y);
        for (int j = 0; j < rows; ++j) {
            const uint8_t* line = grid && j == Z - 1 ? bottom.data() : body.data();
            std::memcpy(backBuffer.At(X0, Y + j), line, copyBytes);
        }
    }
}

template <int... Factors>
void PaintSquareRowsAt(int z, Raster& backBuffer, const CellPlane& frame, const RenderView& view,
                       const PlaneRect& rect, int originX, int originY) {
    // Runs the instance whose factor is z.
    (void)((z == Factors &&
            (PaintSquareRows<Factors>(backBuffer, frame, view, rect, originX, originY), true)) ||
           ...);
}

}  // namespace

void PaintZoomedRect(Raster& backBuffer, const CellPlane& frame, const RenderView& view, PlaneRect rect) {
    // Factors 1 to 3 are shown from the cached bitmaps, never the back buffer.
    if (view.zoomIndex < FirstBackBufferZoomIndex || view.zoomIndex >= ZoomLevels) return;
    const int z = zoomTable[view.zoomIndex];
    const int originX = view.viewX / z, originY = view.viewY / z;
    // Only squares that reach into the back buffer are painted.
    rect.x0 = std::max({rect.x0, 0, originX});
    rect.y0 = std::max({rect.y0, 0, originY});
    rect.x1 = std::min({rect.x1, frame.widthChars * 8, originX + (backBuffer.width + z - 1) / z});
    rect.y1 = std::min({rect.y1, frame.heightChars * 8, originY + (backBuffer.height + z - 1) / z});
    if (rect.Empty()) return;
    PaintSquareRowsAt<4, 6, 8, 12, 16, 20, 25, 32, 40, 48>(z, backBuffer, frame, view, rect, originX,
                                                           originY);
}

PlaneRect VisiblePlaneRect(const ViewGeometry& v, int zoom, int planeWidth, int planeHeight) {
    PlaneRect r;
    r.x0 = v.viewX / zoom;
    r.y0 = v.viewY / zoom;
    r.x1 = std::min((v.viewX + v.clientWidth) / zoom + 1, planeWidth);
    r.y1 = std::min((v.viewY + v.clientHeight) / zoom + 1, planeHeight);
    return r;
}

PaintPlan PlanZoomedPaint(const ViewGeometry& now, const ViewGeometry& last, bool forceFullRedraw, int zoom,
                          int planeWidth, int planeHeight) {
    PaintPlan plan;
    if (now.viewX == last.viewX && now.viewY == last.viewY) {
        plan.clearForce = true;
        return plan;
    }
    if (now.clientWidth != last.clientWidth || now.clientHeight != last.clientHeight) return plan;
    if (forceFullRedraw) {
        plan.clearForce = true;
        return plan;
    }
    plan.full = false;
    PlaneRect& r = plan.band;
    if (now.viewX != last.viewX) {
        if (now.viewX > last.viewX) {
            r.x0 = (last.viewX + now.clientWidth) / zoom;
            r.x1 = (now.viewX + now.clientWidth) / zoom + 1;
        } else {
            r.x0 = now.viewX / zoom;
            r.x1 = last.viewX / zoom + 1;
        }
        r.y0 = now.viewY / zoom;
        r.y1 = (now.viewY + now.clientHeight) / zoom + 1;
    } else {
        r.x0 = now.viewX / zoom;
        r.x1 = (now.viewX + now.clientWidth) / zoom + 1;
        if (now.viewY > last.viewY) {
            r.y0 = (last.viewY + now.clientHeight) / zoom;
            r.y1 = (now.viewY + now.clientHeight) / zoom + 1;
        } else {
            r.y0 = now.viewY / zoom;
            r.y1 = last.viewY / zoom + 1;
        }
    }
    r.x1 = std::min(r.x1, planeWidth);
    r.y1 = std::min(r.y1, planeHeight);
    return plan;
}
