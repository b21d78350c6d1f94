#pragma once
// Turning cells into colours: the cached zoom bitmaps of a frame and its mask
// plane, and the enlarged pixels of the back buffer from which the canvas is
// drawn at zoom factors 4 and up. Everything here works on plain planes and
// rasters and a copy of the view values, so it runs without a window.
#include <cstdint>

#include "graphic/cell_plane.h"
#include "graphic/palette.h"
#include "graphic/raster.h"

constexpr int NoSelectionState = 0;
constexpr int ClosedSelectionState = 2;      // selectionState of a finished selection
constexpr int FirstBackBufferZoomIndex = 3;  // factor 4: drawn through the back buffer
constexpr int FirstGridZoomIndex = 4;        // factor 6: grids are drawn

// The editor state the drawing routines read.
struct RenderView {
    int32_t selectionState = 0;
    int32_t selX0 = 0, selY0 = 0, selX1 = 0, selY1 = 0;
    int32_t useMask = 0;
    int32_t viewMask = 0;
    int32_t zoomIndex = 0;
    bool pixelGrid = false, charGrid = false;
    int32_t viewX = 0, viewY = 0;

    bool InSelection(int x, int y) const {
        return selectionState == ClosedSelectionState && selX0 <= x && x < selX1 && selY0 <= y && y < selY1;
    }
    bool ShowsMask() const { return useMask == 1 && viewMask == 1; }
};

// A rectangle of plane pixels or cells, ends exclusive.
struct PlaneRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const PlaneRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// Colour of pixel (x, y): the normal picture, or with maskView the mask-view
// picture (frame pixel + 2 × mask pixel); the selection palette inside a
// closed selection. A missing mask plane reads as clear.
Rgb PixelColour(const CellPlane& frame, const RenderView& view, int x, int y, bool maskView);

// Makes frame the plane that holds the cached bitmaps (the frame on the
// canvas), and its mask plane too when withMask and it has one; a mask plane
// of another frame gives its bitmaps up. Bitmaps that were taken are
// rendered whole, the mask plane's in the mask-view picture. Says which.
struct TakenBitmaps {
    bool frame = false, mask = false;
};
TakenBitmaps PrepareZoomBitmaps(CellPlane& frame, const RenderView& view, bool withMask);

// Re-renders cells col0 <= c < col1, row0 <= r < row1 of frame into its three
// cached bitmaps and, when view.useMask is 1, the same pixels of its mask
// plane into the mask plane's bitmaps. Pixels beyond the plane's width and
// height are cut off; a missing bitmap is skipped. The plane rendered is the
// one shown: it first takes the bitmaps (PrepareZoomBitmaps).
void RenderPlaneCells(CellPlane& frame, const RenderView& view, int col0, int row0, int col1, int row1);
// The same for the single pixel (x, y).
void RenderPlanePixel(CellPlane& frame, const RenderView& view, int x, int y);

// The colours of the z × z square of one zoomed pixel: fill for the inside,
// right for the last column, bottom for the last row and corner for the last
// pixel; as palette numbers 0-39 (20 and up: the selection palette).
struct ZoomedSquare {
    int fill, right, bottom, corner;
};
ZoomedSquare ZoomedSquareColours(const CellPlane& frame, const RenderView& view, int x, int y);
const Rgb& PaletteColour(int number);  // a palette number as above

// Paints pixel (x, y) of frame, enlarged by zoomTable[view.zoomIndex] and
// with its grid lines, into backBuffer, whose top-left corner is the corner
// of plane pixel (viewX div z, viewY div z). Whatever falls outside
// backBuffer is cut off.
void PaintZoomedPixel(Raster& backBuffer, const CellPlane& frame, const RenderView& view, int x, int y);
// The same for every pixel of rect (cut at the plane's cells), painted row
// by row; gives exactly the pixels of PaintZoomedPixel called per pixel.
// Only for the factors drawn through the back buffer (4 and up).
void PaintZoomedRect(Raster& backBuffer, const CellPlane& frame, const RenderView& view, PlaneRect rect);

// The scroller's view start and client size, in canvas pixels.
struct ViewGeometry {
    int32_t viewX = 0, viewY = 0, clientWidth = 0, clientHeight = 0;
};

// Plane pixels under the view at factor zoom, cut at the plane's size.
PlaneRect VisiblePlaneRect(const ViewGeometry& view, int zoom, int planeWidth, int planeHeight);

// What a paint at factor 4 or more must draw, given what the canvas showed
// at the last copy: the whole view, or only the band scrolled into view.
struct PaintPlan {
    bool full = true;         // redraw the whole view
    bool clearForce = false;  // forceFullRedraw becomes 0
    PlaneRect band;           // when !full: pixels to redraw, cut at the plane
};
PaintPlan PlanZoomedPaint(const ViewGeometry& now, const ViewGeometry& last, bool forceFullRedraw, int zoom,
                          int planeWidth, int planeHeight);
