#include "graphic/render.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
            const Rgb& c = n < PaletteSize ? normalPalette[n] : selectionPalette[n - PaletteSize];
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

// Bits (bit 7 leftmost) of the pixels of cell column c inside the selection's
// x range.
uint8_t SelectionBits(const RenderView& view, int c) {
    uint8_t bits = 0;
    for (int b = 0; b < 8; ++b) {
        const int x = c * 8 + b;
        if (view.selX0 <= x && x < view.selX1) bits |= uint8_t(0x80 >> b);
    }
    return bits;
}

// Renders plane row y, pixels x0 (a cell's left edge) to xEnd, at factor K
// into dst (the first of the K bitmap rows). A pixel's colour is
// numbers[v], with v = pixel + 2 × selected for the normal picture and
// frame pixel + 2 × mask pixel + 4 × selected for the mask view.
template <int K, bool MaskView>
void RenderRow(uint8_t* dst, const CellPlane& frame, const CellPlane* mask, int y, int x0, int xEnd,
               bool selectedRow, const uint8_t* selectionBits, const uint8_t (*numbers)[8]) {
    constexpr int PixelBytes = K * Raster::BytesPerPixel;
    const int row = y >> 3, line = y & 7;
    for (int x = x0, i = 0; x < xEnd; x += 8, ++i) {
        const int c = x >> 3;
        const uint8_t g = frame.Cell(c, row)[line];
        const uint8_t m = MaskView && mask ? mask->Cell(c, row)[line] : 0;
        const uint8_t s = selectedRow ? selectionBits[i] : 0;
        const uint8_t* n = MaskView ? numbers[0] : numbers[i];
        const int count = std::min(8, xEnd - x);
        // A 16-byte copy of the last pixel must stay inside the row.
        const bool wide = (xEnd - x - 7) * PixelBytes >= StoreBytes;
        for (int b = 0; b < count; ++b) {
            const int shift = 7 - b;
            int v = (g >> shift) & 1;
            if (MaskView)
                v |= (((m >> shift) & 1) << 1) | (((s >> shift) & 1) << 2);
            else
                v |= ((s >> shift) & 1) << 1;
            if (wide)
                std::memcpy(dst, Run(n[v]), StoreBytes);
            else
                std::memcpy(dst, Run(n[v]), PixelBytes);
            dst += PixelBytes;
        }
    }
}

template <int K, bool MaskView>
void RenderBitmap(Raster& bitmap, const CellPlane& frame, const CellPlane* mask, const RenderView& view,
                  int col0, int row0, int col1, int row1, const uint8_t (*maskNumbers)[8]) {
    const int x0 = col0 * 8, xEnd = std::min(col1 * 8, frame.width);
    const int yEnd = std::min(row1 * 8, frame.height);
    if (x0 >= xEnd || bitmap.width < xEnd * K || bitmap.height < yEnd * K) return;
    const int cols = col1 - col0;
    const bool selection = view.selectionState == ClosedSelectionState;
    std::vector<uint8_t> selectionBits(size_t(cols), 0);
    if (selection)
        for (int i = 0; i < cols; ++i) selectionBits[size_t(i)] = SelectionBits(view, col0 + i);
    std::vector<uint8_t> cellNumbers(MaskView ? 0 : size_t(cols) * 8);
    auto numbers = MaskView ? maskNumbers : reinterpret_cast<const uint8_t(*)[8]>(cellNumbers.data());

    const size_t bytes = size_t(xEnd - x0) * K * Raster::BytesPerPixel;
    for (int r = row0; r * 8 < yEnd; ++r) {
        if (!MaskView) {
            for (int i = 0; i < cols; ++i) {
                const Attribute a = frame.Cell(col0 + i, r)[CellAttributeOffset];
                uint8_t* n = &cellNumbers[size_t(i) * 8];
                n[0] = uint8_t(PixelColourIndex(a, false));
                n[1] = uint8_t(PixelColourIndex(a, true));
                n[2] = uint8_t(SelectionPaletteBase + n[0]);
                n[3] = uint8_t(SelectionPaletteBase + n[1]);
            }
        }
        for (int y = r * 8; y < std::min(r * 8 + 8, yEnd); ++y) {
            const bool selectedRow = selection && view.selY0 <= y && y < view.selY1;
            uint8_t* first = bitmap.At(x0 * K, y * K);
            RenderRow<K, MaskView>(first, frame, mask, y, x0, xEnd, selectedRow, selectionBits.data(),
                                   numbers);
            for (int k = 1; k < K; ++k) std::memcpy(bitmap.At(x0 * K, y * K + k), first, bytes);
        }
    }
}

template <bool MaskView>
void RenderPlaneBitmaps(CellPlane& target, const CellPlane& frame, const CellPlane* mask,
                        const RenderView& view, int col0, int row0, int col1, int row1,
                        const uint8_t (*maskNumbers)[8]) {
    if (Raster* b = target.bitmaps[0])
        RenderBitmap<1, MaskView>(*b, frame, mask, view, col0, row0, col1, row1, maskNumbers);
    if (Raster* b = target.bitmaps[1])
        RenderBitmap<2, MaskView>(*b, frame, mask, view, col0, row0, col1, row1, maskNumbers);
    if (Raster* b = target.bitmaps[2])
        RenderBitmap<3, MaskView>(*b, frame, mask, view, col0, row0, col1, row1, maskNumbers);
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

// Copies a run of bytes of colour number, in 16-byte pieces; dst needs 15
// bytes of room past the run.
inline void CopyRun(uint8_t* dst, int number, int bytes) {
    const uint8_t* src = Run(number);
    for (int o = 0; o < bytes; o += StoreBytes) std::memcpy(dst + o, src + o, StoreBytes);
}

inline void PutColour(uint8_t* dst, int number) { std::memcpy(dst, Run(number), Raster::BytesPerPixel); }

}  // namespace

const Rgb& PaletteColour(int number) {
    return number < PaletteSize ? normalPalette[number] : selectionPalette[number - PaletteSize];
}

Rgb PixelColour(const CellPlane& frame, const RenderView& view, int x, int y, bool maskView) {
    const Rgb* palette = view.InSelection(x, y) ? selectionPalette : normalPalette;
    const bool g = frame.Pixel(x, y);
    if (maskView) return palette[maskViewColours[g + 2 * MaskPixel(frame.mask, x, y)]];
    return palette[PixelColourIndex(frame.AttributeAt(x, y), g)];
}

void RenderPlaneCells(CellPlane& frame, const RenderView& view, int col0, int row0, int col1, int row1) {
    col0 = std::max(col0, 0);
    row0 = std::max(row0, 0);
    col1 = std::min(col1, frame.widthChars);
    row1 = std::min(row1, frame.heightChars);
    if (col0 >= col1 || row0 >= row1) return;
    RenderPlaneBitmaps<false>(frame, frame, nullptr, view, col0, row0, col1, row1, nullptr);
    if (view.useMask == 1 && frame.mask) {
        uint8_t maskNumbers[1][8];
        for (int i = 0; i < 4; ++i) {
            maskNumbers[0][i] = uint8_t(maskViewColours[i]);
            maskNumbers[0][i + 4] = uint8_t(SelectionPaletteBase + maskViewColours[i]);
        }
        RenderPlaneBitmaps<true>(*frame.mask, frame, frame.mask, view, col0, row0, col1, row1, maskNumbers);
    }
}

void RenderPlanePixel(CellPlane& frame, const RenderView& view, int x, int y) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return;
    const Rgb normal = PixelColour(frame, view, x, y, false);
    for (int k = 0; k < ZoomBitmapCount; ++k)
        if (Raster* b = frame.bitmaps[k]) FillSquare(*b, x * (k + 1), y * (k + 1), k + 1, normal);
    if (view.useMask == 1 && frame.mask) {
        const Rgb masked = PixelColour(frame, view, x, y, true);
        for (int k = 0; k < ZoomBitmapCount; ++k)
            if (Raster* b = frame.mask->bitmaps[k]) FillSquare(*b, x * (k + 1), y * (k + 1), k + 1, masked);
    }
}

ZoomedSquare ZoomedSquareColours(const CellPlane& frame, const RenderView& view, int x, int y) {
    const bool maskView = view.ShowsMask();
    const int base = view.InSelection(x, y) ? SelectionPaletteBase : 0;
    const bool g = frame.Pixel(x, y);
    const int fill = base + (maskView ? maskViewColours[g + 2 * MaskPixel(frame.mask, x, y)]
                                      : PixelColourIndex(frame.AttributeAt(x, y), g));
    ZoomedSquare s{fill, fill, fill, fill};
    if (view.zoomIndex < FirstGridZoomIndex) return s;
    const int pixelLine = base + (maskView ? MaskPixelGridColour : PixelGridColour);
    const int charLine = base + (maskView ? MaskCharGridColour : CharGridColour);
    const bool charRight = (x & 7) == 7, charBottom = (y & 7) == 7;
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

void PaintZoomedRect(Raster& backBuffer, const CellPlane& frame, const RenderView& view, PlaneRect rect) {
    const int z = zoomTable[view.zoomIndex];
    const int originX = view.viewX / z, originY = view.viewY / z;
    // Only squares that reach into the back buffer are painted.
    rect.x0 = std::max({rect.x0, 0, originX});
    rect.y0 = std::max({rect.y0, 0, originY});
    rect.x1 = std::min({rect.x1, frame.widthChars * 8, originX + (backBuffer.width + z - 1) / z});
    rect.y1 = std::min({rect.y1, frame.heightChars * 8, originY + (backBuffer.height + z - 1) / z});
    if (rect.Empty()) return;

    const int squareBytes = z * Raster::BytesPerPixel;
    const int lastPixel = squareBytes - Raster::BytesPerPixel;
    const int X0 = (rect.x0 - originX) * z;
    const size_t lineBytes = size_t(rect.x1 - rect.x0) * squareBytes;
    const size_t copyBytes = std::min(lineBytes, size_t(backBuffer.width - X0) * Raster::BytesPerPixel);
    const bool grid = view.zoomIndex >= FirstGridZoomIndex && (view.pixelGrid || view.charGrid);
    // One scan line for the inner rows of a row of squares and one for its
    // last row (where the bottom grid line lies).
    std::vector<uint8_t> body(lineBytes + StoreBytes), bottom(grid ? lineBytes + StoreBytes : 0);

    for (int y = rect.y0; y < rect.y1; ++y) {
        uint8_t* b = body.data();
        uint8_t* l = bottom.data();
        for (int x = rect.x0; x < rect.x1; ++x) {
            const ZoomedSquare s = ZoomedSquareColours(frame, view, x, y);
            CopyRun(b, s.fill, squareBytes);
            if (grid) {
                PutColour(b + lastPixel, s.right);
                CopyRun(l, s.bottom, squareBytes);
                PutColour(l + lastPixel, s.corner);
                l += squareBytes;
            }
            b += squareBytes;
        }
        const int Y = (y - originY) * z;
        const int rows = std::min(z, backBuffer.height - Y);
        for (int j = 0; j < rows; ++j) {
            const uint8_t* line = grid && j == z - 1 ? bottom.data() : body.data();
            std::memcpy(backBuffer.At(X0, Y + j), line, copyBytes);
        }
    }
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
