// Mouse and key input on the canvas: a press starts a stroke with an undo
// step, a drag continues it along the path, the keys zoom and pick the
// basic cursor modes.
#include <wx/event.h>

#include "canvas/canvas.h"
#include "edit/mouse_actions.h"
#include "edit/stroke.h"
#include "frame/the_frame.h"
#include "graphic/palette.h"

namespace {
// The key code of a key as the canvas tests it. wxGTK reports the key
// without Shift ('=' for the '+' of a US keyboard, '&' for the key that
// types 1 on a French one); the character typed is in the raw code, GDK's
// key value, which for printable ASCII is that character. The canvas's own
// characters are taken as typed, the other keys as reported (so Shift and
// 1 on a US keyboard still count as 1).
int CanvasKeyCode(const wxKeyEvent& event) {
    const unsigned typed = event.GetRawKeyCode();
    switch (typed) {
        case '+':
        case '-':
        case '1':
        case '2':
        case '3':
            return int(typed);
        default:
            return event.GetKeyCode();
    }
}

// Whether a point in the frame's client coordinates lies on the frame's own
// background: on no window of its client area (the scroller with its
// scroll bars, the colour buttons and their labels). The tool bar and the
// status bar lie outside that area, their rectangles in other coordinates.
bool OverFrameBackground(const wxFrame& frame, const wxPoint& at) {
    if (!wxRect(frame.GetClientSize()).Contains(at)) return false;
    for (const wxWindow* child : frame.GetChildren())
        if (child != frame.GetToolBar() && child != frame.GetStatusBar() && !child->IsTopLevel() &&
            child->IsShown() && child->GetRect().Contains(at))
            return false;
    return true;
}
}  // namespace

void MyWindow::OnMouse(wxMouseEvent& event) {
    if (!owner) return;
    TheFrame& f = *owner;
    StrokeEvent input;
    input.x = event.GetX();
    input.y = event.GetY();
    input.leftPress = event.LeftDown() || event.LeftDClick();
    input.rightPress = event.RightDown() || event.RightDClick();
    input.leftDown = event.LeftIsDown();
    input.rightDown = event.RightIsDown();
    input.leftUp = event.LeftUp();
    input.rightUp = event.RightUp();
    if (GetClientRect().Contains(event.GetPosition())) {
        // GTK gives a plain window the keyboard only through Tab; a press on
        // the canvas takes it, as a click does on other platforms.
        if ((input.leftPress || input.rightPress) && FindFocus() != this) SetFocus();
    } else {
        // GTK grabs the pointer for the canvas while a button is held, so the
        // frame's own handler never sees a drag over its background: the
        // stroke ends here instead, as it does there.
        input.overFrameBackground =
            OverFrameBackground(f, f.ScreenToClient(ClientToScreen(event.GetPosition())));
    }
    // With no graphic open only the end of a stroke is left to do.
    if (f.graphicCount == 0 && !input.overFrameBackground) return;

    StepStroke(input, f, f, f, f, zoomTable[f.zoomIndex], [&f](const StrokeStep& step) {
        f.ShowPixelReadout(step.px, step.py);
        f.ShowModeHelp();
        if (step.saveUndo) f.SaveUndo(true);
        if (step.run == StrokeRun::AtPixel) f.ApplyAction(step.action, step.px, step.py);
        if (step.run == StrokeRun::AlongLine) f.ApplyActionAlongLine(step.action, step.px, step.py);
    });
}

void MyWindow::OnKeyDown(wxKeyEvent& event) {
    if (owner) {
        switch (CanvasKeyCode(event)) {
            case '+':
            case WXK_NUMPAD_ADD:
                owner->ZoomIn();
                break;
            case '-':
            case WXK_NUMPAD_SUBTRACT:
                owner->ZoomOut();
                break;
            case '1':
                owner->SetBasicMode(PixelMode);
                break;
            case '2':
                owner->SetBasicMode(SelectMode);
                break;
            case '3':
                owner->SetBasicMode(AttributeMode);
                break;
            default:
                break;
        }
    }
    event.Skip();  // the frame's accelerators must still see the key
}
