// Undo and redo of the current frame: the snapshot steps and the Edit
// menu's two commands.
#include <wx/dcclient.h>

#include "canvas/canvas.h"
#include "edit/undo.h"
#include "frame/the_frame.h"

namespace {
bool WithMask(const TheFrame& f) { return f.currentGraphic && f.currentGraphic->layers == 2; }
}  // namespace

void TheFrame::SaveUndo(bool clearRedo) {
    if (!currentPlane) return;
    PushUndo(*this, *currentPlane, planeWidth, planeHeight, WithMask(*this), clearRedo);
}

void TheFrame::SaveRedo() {
    if (!currentPlane) return;
    PushRedo(*this, *currentPlane, planeWidth, planeHeight, WithMask(*this));
}

void TheFrame::ClearUndoRedo() { ClearHistory(*this); }

// Undo and Redo: one step of the history, then the whole frame shown anew.
void TheFrame::OnUndo(wxCommandEvent&) {
    if (graphicCount > 0 && currentPlane) ShowHistoryStep(UndoStep);
}

void TheFrame::OnRedo(wxCommandEvent&) {
    if (graphicCount > 0 && currentPlane) ShowHistoryStep(RedoStep);
}

void TheFrame::ShowHistoryStep(bool (*step)(UndoHistory&, CellPlane&, int, int, bool)) {
    if (!step(*this, *currentPlane, planeWidth, planeHeight, WithMask(*this))) return;
    RenderCells(0, 0, planeWidthChars, planeHeightChars);
    wxClientDC dc(canvas);
    RedrawCanvas(dc, true);
}
