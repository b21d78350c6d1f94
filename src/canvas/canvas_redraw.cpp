// The drawing methods of the main window: rendering the current frame into
// its cached bitmaps and the back buffer, and copying the result to the
// canvas.
#include "canvas/canvas_redraw.h"

#include <wx/rawbmp.h>

#include <algorithm>
#include <cstring>

#include "canvas/canvas.h"
#include "frame/the_frame.h"

std::function<void(const CanvasCopy&)> canvasCopyObserver;

void RefreshViewValues(const TheFrame& frame) {
    // The scroll unit is one pixel; this gives the view start in pixels
    // whatever the unit.
    const wxPoint start = frame.scroller->CalcUnscrolledPosition(wxPoint(0, 0));
    viewX = start.x;
    viewY = start.y;
    const wxSize client = frame.scroller->GetClientSize();
    clientWidth = client.x;
    clientHeight = client.y;
}

void StoreLastValues() {
    lastViewX = viewX;
    lastViewY = viewY;
    lastClientWidth = clientWidth;
    lastClientHeight = clientHeight;
}

RenderView RenderViewOf(const TheFrame& frame) {
    RenderView v;
    v.selectionState = frame.selectionState;
    v.selX0 = frame.selX0;
    v.selY0 = frame.selY0;
    v.selX1 = frame.selX1;
    v.selY1 = frame.selY1;
    v.useMask = frame.useMask;
    v.viewMask = frame.viewMask;
    v.zoomIndex = frame.zoomIndex;
    v.pixelGrid = frame.pixelGrid;
    v.charGrid = frame.charGrid;
    v.viewX = viewX;
    v.viewY = viewY;
    return v;
}

wxBitmap RasterToBitmap(const Raster& source, int x, int y, int width, int height) {
    wxBitmap bitmap(width, height, 24);
    wxNativePixelData data(bitmap);
    if (data) {
        // GTK's native 24-bit layout is red, green, blue like the raster's.
        wxNativePixelData::Iterator row(data);
        const size_t bytes = size_t(width) * Raster::BytesPerPixel;
        for (int j = 0; j < height; ++j) {
            std::memcpy(row.m_ptr, source.At(x, y + j), bytes);
            row.OffsetY(data, 1);
        }
        return bitmap;
    }
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    for (int j = 0; j < height; ++j)
        std::memcpy(out + size_t(j) * width * Raster::BytesPerPixel, source.At(x, y + j),
                    size_t(width) * Raster::BytesPerPixel);
    return wxBitmap(image);
}

namespace {

// The region of the paint in progress; none outside a paint.
const wxRegion* paintRegion = nullptr;

// What the redraw routines invalidated since the last paint.
wxRegion pendingArea;

// The part of the back buffer that holds the picture of the current view:
// canvas pixels painted for the plane, factor and view origin below.
struct BackBufferContents {
    const CellPlane* plane = nullptr;
    int32_t zoomIndex = -1, originX = 0, originY = 0;
    wxRegion valid;
};
BackBufferContents backBufferContents;

// The back buffer's contents are laid out for the frame's plane, factor and
// view origin.
bool HoldsCurrentView(const BackBufferContents& b, const TheFrame& f) {
    const int z = zoomTable[f.zoomIndex];
    return b.plane == f.currentPlane && b.zoomIndex == f.zoomIndex && b.originX == viewX / z &&
           b.originY == viewY / z;
}

// The part of the canvas area (X, Y, w, h) that is visible and on the canvas.
wxRect VisibleCanvasPart(const TheFrame& f, int X, int Y, int w, int h) {
    const int left = std::max({X, viewX, 0}), top = std::max({Y, viewY, 0});
    const int right = std::min({X + w, viewX + clientWidth, int(f.canvasWidth)});
    const int bottom = std::min({Y + h, viewY + clientHeight, int(f.canvasHeight)});
    return right > left && bottom > top ? wxRect(left, top, right - left, bottom - top) : wxRect();
}

// A paint region of many small pieces (a long stroke) is copied as its
// bounding box: one conversion instead of hundreds.
constexpr int MaxCopyPieces = 32;

void CopyPiece(wxDC& dc, const Raster& source, const wxRect& piece, int dx, int dy) {
    dc.DrawBitmap(RasterToBitmap(source, piece.x + dx, piece.y + dy, piece.width, piece.height), piece.x,
                  piece.y, false);
    if (canvasCopyObserver)
        canvasCopyObserver(
            {&source, piece.x + dx, piece.y + dy, piece.width, piece.height, piece.x, piece.y});
}

}  // namespace

CanvasPaintScope::CanvasPaintScope(const wxRegion& update) { paintRegion = &update; }

CanvasPaintScope::~CanvasPaintScope() {
    paintRegion = nullptr;
    ClearPendingShow();
}

void ClearPendingShow() { pendingArea.Clear(); }

bool PendingShowCovers(const TheFrame& frame, const wxRegion& update) {
    // GTK 3 hands the paint the box around what was invalidated: it must lie
    // inside the box of what the routines asked for, and the back buffer
    // must hold all of it for this view.
    if (pendingArea.IsEmpty() || !HoldsCurrentView(backBufferContents, frame)) return false;
    const wxRect box = update.GetBox();
    if (!pendingArea.GetBox().Contains(box)) return false;
    wxRegion rest(box);
    rest.Subtract(backBufferContents.valid);
    return rest.IsEmpty();
}

void CopyToCanvas(const TheFrame& frame, wxDC& dc, const Raster& source, int srcX, int srcY, int width,
                  int height, int destX, int destY) {
    // What lies outside the visible part of the canvas is not shown; the
    // paint of a later scroll draws it.
    const wxRect visible = VisibleCanvasPart(frame, destX, destY, width, height);
    srcX += visible.x - destX;
    srcY += visible.y - destY;
    destX = visible.x;
    destY = visible.y;
    width = visible.width;
    height = visible.height;
    if (srcX < 0) {
        destX -= srcX;
        width += srcX;
        srcX = 0;
    }
    if (srcY < 0) {
        destY -= srcY;
        height += srcY;
        srcY = 0;
    }
    width = std::min(width, source.width - srcX);
    height = std::min(height, source.height - srcY);
    if (width <= 0 || height <= 0) return;
    dc.SetLogicalFunction(wxCOPY);
    const wxRect whole(destX, destY, width, height);
    const int dx = srcX - destX, dy = srcY - destY;
    if (!paintRegion) {
        CopyPiece(dc, source, whole, dx, dy);
        return;
    }
    // Only what the paint covers: the rest of the screen is current.
    wxRegion part(whole);
    part.Intersect(*paintRegion);
    int pieces = 0;
    for (wxRegionIterator it(part); it; ++it) ++pieces;
    if (pieces > MaxCopyPieces) {
        CopyPiece(dc, source, part.GetBox(), dx, dy);
        return;
    }
    for (wxRegionIterator it(part); it; ++it) CopyPiece(dc, source, it.GetRect(), dx, dy);
}

namespace {

int Zoom(const TheFrame& f) { return zoomTable[f.zoomIndex]; }
bool ThroughBackBuffer(const TheFrame& f) { return f.zoomIndex >= FirstBackBufferZoomIndex; }

// The cached bitmap shown at zoom factors 1 to 3: the frame's, or its mask
// plane's in mask view. A frame shown anew takes the bitmaps first, rendered
// whole.
const Raster* ShownBitmap(TheFrame& f) {
    CellPlane* plane = f.currentPlane;
    PrepareZoomBitmaps(*plane, RenderViewOf(f), f.useMask == 1 || f.viewMask == 1);
    if (f.viewMask == 1 && plane->mask) plane = plane->mask;
    return plane->bitmaps[f.zoomIndex];
}

// backBuffer holds the view from the corner of plane pixel (viewX div z,
// viewY div z): canvas position X lies at X − viewX + viewX mod z.
int BackBufferX(int X, int z) { return X - viewX + viewX % z; }
int BackBufferY(int Y, int z) { return Y - viewY + viewY % z; }

// Copies the canvas area (X, Y, w, h) from where it lies in the cached bitmap
// or the back buffer.
void CopyArea(TheFrame& f, wxDC& dc, int X, int Y, int w, int h) {
    if (ThroughBackBuffer(f)) {
        const int z = Zoom(f);
        CopyToCanvas(f, dc, f.backBuffer, BackBufferX(X, z), BackBufferY(Y, z), w, h, X, Y);
    } else if (const Raster* b = ShownBitmap(f)) {
        CopyToCanvas(f, dc, *b, X, Y, w, h, X, Y);
    }
}

// Paints the plane pixels of rect into the back buffer for the current view
// and notes which canvas pixels it now holds.
void PaintBackBuffer(TheFrame& f, PlaneRect rect) {
    PaintZoomedRect(f.backBuffer, *f.currentPlane, RenderViewOf(f), rect);
    const int z = Zoom(f);
    BackBufferContents& b = backBufferContents;
    if (!HoldsCurrentView(b, f)) {
        b.plane = f.currentPlane;
        b.zoomIndex = f.zoomIndex;
        b.originX = viewX / z;
        b.originY = viewY / z;
        b.valid.Clear();
    }
    // Only what landed inside the back buffer.
    wxRect painted(rect.x0 * z, rect.y0 * z, (rect.x1 - rect.x0) * z, (rect.y1 - rect.y0) * z);
    painted.Intersect(wxRect(b.originX * z, b.originY * z, f.backBuffer.width, f.backBuffer.height));
    if (!rect.Empty() && !painted.IsEmpty()) b.valid.Union(painted);
}

// Puts the canvas area (X, Y, w, h) on the screen: copied at once inside a
// paint, otherwise invalidated for the paint to copy. now: shown before
// returning, as a copy to a client context would be.
void ShowArea(TheFrame& f, wxDC& dc, int X, int Y, int w, int h, bool now) {
    if (paintRegion) {
        CopyArea(f, dc, X, Y, w, h);
        return;
    }
    const wxRect rect = VisibleCanvasPart(f, X, Y, w, h);
    if (rect.IsEmpty()) return;
    pendingArea.Union(rect);
    f.canvas->RefreshRect(rect, false);
    if (now) f.canvas->Update();
}

void ShowVisibleArea(TheFrame& f, wxDC& dc) {
    ShowArea(f, dc, viewX, viewY, clientWidth, clientHeight, true);
}

}  // namespace

void CopyVisibleArea(TheFrame& frame, wxDC& dc) {
    CopyArea(frame, dc, viewX, viewY, clientWidth, clientHeight);
}

void TheFrame::RenderCells(int col0, int row0, int col1, int row1) {
    if (currentPlane) RenderPlaneCells(*currentPlane, RenderViewOf(*this), col0, row0, col1, row1);
}

void TheFrame::RenderPixel(int x, int y) {
    if (currentPlane) RenderPlanePixel(*currentPlane, RenderViewOf(*this), x, y);
}

void TheFrame::DrawZoomedPixel(int x, int y) {
    if (currentPlane) PaintBackBuffer(*this, {x, y, x + 1, y + 1});
}

void TheFrame::RedrawCanvas(wxDC& dc, bool redrawPixels) {
    if (graphicCount == 0 || !currentPlane) return;
    RefreshViewValues(*this);
    if (ThroughBackBuffer(*this) && redrawPixels) {
        const ViewGeometry view{viewX, viewY, clientWidth, clientHeight};
        PaintBackBuffer(*this, VisiblePlaneRect(view, Zoom(*this), planeWidth, planeHeight));
    }
    ShowVisibleArea(*this, dc);
    StoreLastValues();
}

void TheFrame::RedrawPixelRect(wxDC& dc, bool blit) {
    if (!currentPlane) return;
    RefreshViewValues(*this);
    const int z = Zoom(*this);
    const DirtyRect r = dirtyRect;
    if (ThroughBackBuffer(*this)) PaintBackBuffer(*this, {r.x0, r.y0, r.x1, r.y1});
    if (!blit) return;
    ShowArea(*this, dc, r.x0 * z, r.y0 * z, (r.x1 - r.x0) * z, (r.y1 - r.y0) * z, true);
    StoreLastValues();
}

void TheFrame::RedrawAfterEffect(wxDC& dc) {
    if (!currentPlane) return;
    RefreshViewValues(*this);
    const DirtyRect r = dirtyRect;  // in character cells
    if (!ThroughBackBuffer(*this)) {
        ShowVisibleArea(*this, dc);
    } else {
        const int z = Zoom(*this), cell = 8 * z;
        PaintBackBuffer(*this, {r.x0 * 8, r.y0 * 8, r.x1 * 8, r.y1 * 8});
        // Only the effect's area: after a scroll band the rest of the back
        // buffer is laid out for an older view origin.
        ShowArea(*this, dc, r.x0 * cell, r.y0 * cell, (r.x1 - r.x0) * cell, (r.y1 - r.y0) * cell, true);
    }
    StoreLastValues();
}

// A stroke draws cell after cell and pixel after pixel: their areas are
// gathered and shown together by the next paint, in the same turn of the
// event loop.
void TheFrame::DrawCharCell(wxDC& dc, int col, int row) {
    if (!currentPlane) return;
    RefreshViewValues(*this);
    const int side = 8 * Zoom(*this);
    if (ThroughBackBuffer(*this)) PaintBackBuffer(*this, {col * 8, row * 8, col * 8 + 8, row * 8 + 8});
    ShowArea(*this, dc, col * side, row * side, side, side, false);
    StoreLastValues();
}

void TheFrame::DrawPixel(wxDC& dc, int x, int y) {
    if (!currentPlane) return;
    RefreshViewValues(*this);
    const int z = Zoom(*this);
    if (ThroughBackBuffer(*this)) DrawZoomedPixel(x, y);
    ShowArea(*this, dc, x * z, y * z, z, z, false);
    StoreLastValues();
}
