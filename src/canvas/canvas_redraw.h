#pragma once
// The pieces the redraw routines share: the view refresh, the copy of a
// raster area to the canvas, and a hook that sees every such copy.
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/region.h>

#include <functional>

#include "graphic/raster.h"
#include "graphic/render.h"

class TheFrame;

// One copy to the canvas, after cutting it to the source raster, to the
// canvas and to the visible area.
struct CanvasCopy {
    const Raster* source;
    int srcX, srcY, width, height, destX, destY;
};

// Called after every copy to the canvas; tests observe redraws through it.
// Copies happen only in the paint handler (see CanvasPaintScope).
extern std::function<void(const CanvasCopy&)> canvasCopyObserver;

// While the canvas paints: the redraw routines copy to its paint context,
// cut to the region the paint covers. Outside a paint they invalidate what
// they would have copied and the paint copies it: on GTK 3 under Wayland
// nothing drawn on a client context reaches the screen.
class CanvasPaintScope {
public:
    explicit CanvasPaintScope(const wxRegion& update);
    ~CanvasPaintScope();
    CanvasPaintScope(const CanvasPaintScope&) = delete;
    CanvasPaintScope& operator=(const CanvasPaintScope&) = delete;
};

// True when every pixel of update was invalidated by a redraw routine whose
// source (the back buffer at factors 4 and up) still holds it for the view
// of frame, so that the paint only has to copy it.
bool PendingShowCovers(const TheFrame& frame, const wxRegion& update);
// Forgets what the redraw routines invalidated; the paint drew it.
void ClearPendingShow();
// The visible area of the canvas copied from the cached bitmap or the back
// buffer as they are (cut to the paint's region).
void CopyVisibleArea(TheFrame& frame, wxDC& dc);

// viewX, viewY from the scroller's view start, clientWidth, clientHeight
// from its client size.
void RefreshViewValues(const TheFrame& frame);
// The four view values become the last values.
void StoreLastValues();
// The editor state the rendering functions read, with the current view.
RenderView RenderViewOf(const TheFrame& frame);

// A native bitmap of the area (x, y, width, height) of a raster; the area
// must lie inside it.
wxBitmap RasterToBitmap(const Raster& source, int x, int y, int width, int height);
// Copies the area (srcX, srcY, width, height) of source to the canvas at
// (destX, destY), cut as CanvasCopy says and to the region being painted.
void CopyToCanvas(const TheFrame& frame, wxDC& dc, const Raster& source, int srcX, int srcY, int width,
                  int height, int destX, int destY);
