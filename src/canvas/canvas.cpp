// The canvas window: its paint handler decides how much of the view must be
// drawn again; the drawing itself is done by the main window's redraw
// routines.
#include "canvas/canvas.h"

#include <wx/dcclient.h>

#include <algorithm>

#include "canvas/canvas_redraw.h"
#include "frame/the_frame.h"

int32_t viewX = 0, viewY = 0, clientWidth = 0, clientHeight = 0;
int32_t lastViewX = 0, lastViewY = 0, lastClientWidth = 0, lastClientHeight = 0;
int32_t resizingCanvas = 0;
int32_t forceFullRedraw = 0;

MyWindow::MyWindow(wxWindow* parent, const wxPoint& position, const wxSize& size, long style)
    : wxWindow(parent, wxID_ANY, position, size, style, "panel") {}

MyWindow::~MyWindow() = default;

// Every visible pixel is covered by the paint, so the background is never
// erased (that would flicker).
void MyWindow::OnEraseBackground(wxEraseEvent&) {}

void MyWindow::OnPaint(wxPaintEvent&) {
    // The area stays invalid and is painted once the resize is over.
    if (resizingCanvas == 1) return;
    wxPaintDC dc(this);
    if (!owner) return;
    TheFrame& frame = *owner;
    const wxRegion update = GetUpdateRegion();
    CanvasPaintScope scope(update);
    RefreshViewValues(frame);
    if (frame.graphicCount == 0 || frame.zoomIndex < FirstBackBufferZoomIndex) {
        frame.RedrawCanvas(dc, false);
        return;
    }
    // The redraw routines painted the back buffer for this view and asked
    // for these pixels: they are copied, nothing is painted again.
    if (PendingShowCovers(frame, update)) {
        CopyVisibleArea(frame, dc);
        StoreLastValues();
        return;
    }
    const PaintPlan plan = PlanZoomedPaint(
        {viewX, viewY, clientWidth, clientHeight}, {lastViewX, lastViewY, lastClientWidth, lastClientHeight},
        forceFullRedraw == 1, zoomTable[frame.zoomIndex], frame.planeWidth, frame.planeHeight);
    if (plan.full) {
        frame.RedrawCanvas(dc, true);
        if (plan.clearForce) forceFullRedraw = 0;
        return;
    }
    // A pure scroll: the band that came into view, and whatever else the
    // windowing system asks for. Where scrolling moves the pixels on screen
    // (Windows) that is the band alone; GTK 3 moves nothing and invalidates
    // the whole view, which a band alone would leave blank.
    const int z = zoomTable[frame.zoomIndex];
    const wxRect box = update.GetBox();
    PlaneRect paint = plan.band;
    if (!box.IsEmpty()) {
        paint.x0 = std::min(paint.x0, std::max(box.x / z, 0));
        paint.y0 = std::min(paint.y0, std::max(box.y / z, 0));
        paint.x1 = std::max(paint.x1, std::min(box.GetRight() / z + 1, int(frame.planeWidth)));
        paint.y1 = std::max(paint.y1, std::min(box.GetBottom() / z + 1, int(frame.planeHeight)));
    }
    dirtyRect = {paint.x0, paint.y0, paint.x1, paint.y1};
    frame.RedrawPixelRect(dc, true);
}

// clang-format off
wxBEGIN_EVENT_TABLE(MyWindow, wxWindow)
    EVT_PAINT(MyWindow::OnPaint)
    EVT_ERASE_BACKGROUND(MyWindow::OnEraseBackground)
    EVT_MOTION(MyWindow::OnMouse)
    EVT_LEFT_DOWN(MyWindow::OnMouse)
    EVT_RIGHT_DOWN(MyWindow::OnMouse)
    EVT_LEFT_UP(MyWindow::OnMouse)
    EVT_RIGHT_UP(MyWindow::OnMouse)
    EVT_LEFT_DCLICK(MyWindow::OnMouse)
    EVT_RIGHT_DCLICK(MyWindow::OnMouse)
    EVT_KEY_DOWN(MyWindow::OnKeyDown)
wxEND_EVENT_TABLE()
    // clang-format on
