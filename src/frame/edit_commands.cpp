// The main window's steps around the edits: mouse actions at a pixel and
// along a drag, the cursor modes and their help texts, Copy, the temporary
// modes, and Auto mask. The edits themselves live in src/edit.
#include <wx/dcclient.h>

#include <algorithm>

#include "canvas/canvas.h"
#include "edit/auto_mask.h"
#include "edit/clipboard.h"
#include "edit/effects.h"
#include "edit/flood_fill.h"
#include "edit/line_walk.h"
#include "edit/mouse_actions.h"
#include "frame/display_text.h"
#include "frame/status_readout.h"
#include "frame/the_frame.h"
#include "graphic/translate.h"

namespace {

bool InsidePlane(const TheFrame& f, int x, int y) {
    return x >= 0 && y >= 0 && x < f.planeWidth && y < f.planeHeight;
}

// Performs a pixel edit, marks the graphic modified and renders what the
// edit changed: the pixel alone, or its cell when the attribute changed.
PixelRedraw EditPixel(TheFrame& f, int action, int x, int y) {
    const PixelRedraw redraw = ApplyPixelEdit(*f.currentPlane, f.EditedPlane(), f, f, action, x, y);
    f.currentGraphic->modified = 1;
    if (redraw == PixelRedraw::Pixel)
        f.RenderPixel(x, y);
    else
        f.RenderCells(x / 8, y / 8, x / 8 + 1, y / 8 + 1);
    return redraw;
}

// Paste, fill and pattern fill: entered from any mode, left by the same
// command; a basic mode is remembered to return to.
void ToggleTemporaryMode(TheFrame& f, int action, int mode, const char* help) {
    if (f.leftAction == action) {
        f.SetBasicMode(f.basicMode);
        return;
    }
    if (f.cursorMode < BasicModeCount) f.basicMode = f.cursorMode;
    f.leftAction = action;
    f.rightAction = ActionCancel;
    f.cursorMode = mode;
    f.SetStatusText(Text(help), 0);
}

}  // namespace

CellPlane& TheFrame::EditedPlane() {
    return InMaskView() && currentPlane->mask ? *currentPlane->mask : *currentPlane;
}

void TheFrame::SetBasicMode(int mode) {
    cursorMode = mode;
    const ActionPair pair = ModeActions(mode);
    leftAction = pair.leftAction;
    rightAction = pair.rightAction;
    ShowModeHelp();
}

void TheFrame::ShowModeHelp() {
    SetStatusText(Text(ModeHelpText(cursorMode, selectionState, InMaskView())), 0);
}

void TheFrame::ShowPixelReadout(int x, int y) {
    SetStatusText(PixelReadout(x, y, currentPlane->AttributeAt(x, y)), 1);
}

void TheFrame::ApplyAction(int action, int x, int y) {
    if (graphicCount == 0 || !currentPlane) return;
    // A position left by a stroke on another graphic, or a line running
    // past an edge, never reaches the plane.
    if (!InsidePlane(*this, x, y)) return;
    wxClientDC dc(canvas);
    if (IsPixelEdit(action, InMaskView())) {
        if (EditPixel(*this, action, x, y) == PixelRedraw::Pixel)
            DrawPixel(dc, x, y);
        else
            DrawCharCell(dc, x / 8, y / 8);
        return;
    }
    switch (action) {
        case ActionSelectZone: {
            const PlaneRect changed = AdvanceSelection(*this, x, y);
            ShowModeHelp();
            if (changed.Empty()) return;
            dirtyRect = {changed.x0, changed.y0, changed.x1, changed.y1};
            const PlaneRect cells = CharacterRange(changed);
            RenderCells(cells.x0, cells.y0, cells.x1, cells.y1);
            RedrawPixelRect(dc, true);
            return;
        }
        case ActionGetAttributes: {
            const SelectedColours taken = ColoursOfAttribute(currentPlane->AttributeAt(x, y));
            SelectPaper(taken.paper);
            SelectInk(taken.ink);
            SelectBright(taken.bright);
            SelectFlash(taken.flash);
            return;
        }
        case ActionFill:
        case ActionPatternFill: {
            FillPattern pattern{};
            if (action == ActionPatternFill) {
                if (!clipboard.clipboardPlane) return;
                pattern = {clipboard.clipboardPlane.get(), clipboard.clipboardOffsetX(),
                           clipboard.clipboardOffsetY()};
            }
            const FillResult fill = FloodFill(EditedPlane(), currentPlane->width, currentPlane->height, x, y,
                                              action == ActionPatternFill ? &pattern : nullptr);
            if (!fill.filled) return;
            currentGraphic->modified = 1;
            RenderCells(fill.cells.x0, fill.cells.y0, fill.cells.x1, fill.cells.y1);
            RedrawCanvas(dc, true);
            return;
        }
        case ActionPaste: {
            if (!clipboard.clipboardPlane) return;
            currentGraphic->modified = 1;
            const PlaneRect cells = PasteClipboard(clipboard, EditedPlane(), *currentPlane, x, y, planeWidth,
                                                   planeHeight, viewMask == 0);
            RenderCells(cells.x0, cells.y0, cells.x1, cells.y1);
            RedrawCanvas(dc, true);
            return;
        }
        case ActionCancel:
            SetBasicMode(basicMode);
            return;
        default:
            return;
    }
}

void TheFrame::ApplyActionAlongLine(int action, int x, int y) {
    const std::vector<PixelPoint> line = LinePixels(lastMouseX, lastMouseY, x, y);
    if (graphicCount == 0 || !currentPlane || !IsPixelEdit(action, InMaskView())) {
        for (const PixelPoint& p : line) ApplyAction(action, p.x, p.y);
        return;
    }
    // Each pixel is edited and rendered as a single action would; the path
    // is then shown with one copy of the rectangle it covers rather than one
    // copy per pixel.
    PlaneRect shown{planeWidth, planeHeight, 0, 0};
    for (const PixelPoint& p : line) {
        if (!InsidePlane(*this, p.x, p.y)) continue;
        PlaneRect changed{p.x, p.y, p.x + 1, p.y + 1};
        if (EditPixel(*this, action, p.x, p.y) == PixelRedraw::Cell)
            changed = {p.x & ~7, p.y & ~7, std::min((p.x & ~7) + 8, int(planeWidth)),
                       std::min((p.y & ~7) + 8, int(planeHeight))};
        shown = {std::min(shown.x0, changed.x0), std::min(shown.y0, changed.y0),
                 std::max(shown.x1, changed.x1), std::max(shown.y1, changed.y1)};
    }
    if (shown.Empty()) return;
    dirtyRect = {shown.x0, shown.y0, shown.x1, shown.y1};
    wxClientDC dc(canvas);
    RedrawPixelRect(dc, true);
}

void TheFrame::OnChangeCursorMode(wxCommandEvent&) { SetBasicMode(NextBasicMode(cursorMode)); }

void TheFrame::OnPaste(wxCommandEvent&) {
    if (graphicCount == 0 || clipboard.clipboardValid == 0) return;
    ToggleTemporaryMode(*this, ActionPaste, PasteMode, "Paste/Cancel paste");
}

void TheFrame::OnFill(wxCommandEvent&) {
    if (graphicCount == 0) return;
    ToggleTemporaryMode(*this, ActionFill, FillMode, "Fill/Cancel fill");
}

void TheFrame::OnPatternFill(wxCommandEvent&) {
    if (graphicCount == 0 || clipboard.clipboardValid == 0) return;
    ToggleTemporaryMode(*this, ActionPatternFill, PatternFillMode, "Pattern fill/Cancel fill");
}

void TheFrame::OnCopy(wxCommandEvent&) {
    if (graphicCount == 0 || !currentPlane) return;
    const CellPlane& source = EditedPlane();
    const PlaneRect copied = CopyToClipboard(clipboard, source, *currentPlane, *this, planeWidth, planeHeight,
                                             &source != currentPlane);
    dirtyRect = {copied.x0, copied.y0, copied.x1, copied.y1};
}

void TheFrame::OnAutoMask(wxCommandEvent&) {
    if (graphicCount == 0 || useMask != 1 || !currentPlane || !currentPlane->mask) return;
    SaveUndo(true);
    currentGraphic->modified = 1;
    // The border fills run on the planes alone; the canvas shows the final
    // mask once.
    AutoMask(*currentPlane, *currentPlane->mask, planeWidth, planeHeight);
    RenderCells(0, 0, planeWidthChars, planeHeightChars);
    wxClientDC dc(canvas);
    RedrawCanvas(dc, true);
}
