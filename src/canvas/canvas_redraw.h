#pragma once
// The pieces the redraw routines share: the view refresh, the copy of a
// raster area to the canvas, and a hook that sees every such copy.
#include <wx/bitmap.h>
#include <wx/dc.h>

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
extern std::function<void(const CanvasCopy&)> canvasCopyObserver;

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
// (destX, destY), cut as CanvasCopy says.
void CopyToCanvas(const TheFrame& frame, wxDC& dc, const Raster& source, int srcX, int srcY, int width,
                  int height, int destX, int destY);
