// The view commands: zoom, grids, mask view and AutoZoom. They change how
// the current graphic is shown, never the graphic.
#include <wx/dcclient.h>

#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "edit/mask_view.h"
#include "frame/command_ids.h"
#include "frame/the_frame.h"
#include "graphic/palette.h"
#include "graphic/render.h"

namespace {
constexpr int MaxZoomIndex = ZoomLevels - 1;

void Redraw(TheFrame& f) {
    wxClientDC dc(f.canvas);
    f.RedrawCanvas(dc, true);
}
}  // namespace

// A check item reached through the frame's accelerator table is not toggled
// by the toolkit, so every handler sets the check from the state it leaves.
void TheFrame::OnViewMask(wxCommandEvent&) {
    const bool otherPlane = ToggleViewMask(*this, graphicCount > 0);
    ShowMaskState();
    if (otherPlane) Redraw(*this);
}

void TheFrame::ShowMaskState() {
    maskMenu->Check(IdViewMask, viewMask == 1);
    maskMenu->Check(IdUseMask, useMask != 0);
}

void TheFrame::OnPixelGrid(wxCommandEvent&) {
    pixelGrid = !pixelGrid;
    menuBar->Check(IdPixelGrid, pixelGrid);
    if (zoomIndex >= FirstGridZoomIndex) Redraw(*this);
}

void TheFrame::OnCharGrid(wxCommandEvent&) {
    charGrid = !charGrid;
    menuBar->Check(IdCharGrid, charGrid);
    if (zoomIndex >= FirstGridZoomIndex) Redraw(*this);
}

void TheFrame::OnAutoZoom(wxCommandEvent&) {
    autoZoom = !autoZoom;
    menuBar->Check(IdAutoZoom, autoZoom);
}

void TheFrame::OnZoom(wxCommandEvent& event) {
    const int chosen = event.GetId() - IdZoomFirst;
    if (chosen >= 0 && chosen <= MaxZoomIndex) ZoomTo(chosen);
}

void TheFrame::OnZoomIn(wxCommandEvent&) { ZoomIn(); }
void TheFrame::OnZoomOut(wxCommandEvent&) { ZoomOut(); }

void TheFrame::ZoomIn() {
    if (zoomIndex < MaxZoomIndex) ZoomTo(zoomIndex + 1);
}

void TheFrame::ZoomOut() {
    if (zoomIndex > 0) ZoomTo(zoomIndex - 1);
}

void TheFrame::ZoomTo(int index) {
    const int old = zoomIndex;
    zoomIndex = index;
    if (zoomIndex == old) {
        // A click on the checked item has just unchecked it. The tools stay
        // as they are: the zoom did not change.
        menuBar->Check(IdZoomFirst + zoomIndex, true);
        return;
    }
    ShowZoomState(old);
    ResizeCanvasForZoom(zoomTable[old], zoomTable[zoomIndex]);
}

void TheFrame::ShowZoomState(int old) {
    menuBar->Check(IdZoomFirst + old, false);
    menuBar->Check(IdZoomFirst + zoomIndex, true);
    toolBar->EnableTool(IdZoomOut, zoomIndex > 0);
    toolBar->EnableTool(IdZoomIn, zoomIndex < MaxZoomIndex);
}

void TheFrame::ResizeCanvasForZoom(int oldFactor, int newFactor) {
    RefreshViewValues(*this);
    // Products first: the view keeps showing about the same part of the plane.
    const wxPoint kept(int(int64_t(viewX) * newFactor / oldFactor),
                       int(int64_t(viewY) * newFactor / oldFactor));
    SizeCanvas(planeWidth * newFactor, planeHeight * newFactor, kept);
    Redraw(*this);
}
