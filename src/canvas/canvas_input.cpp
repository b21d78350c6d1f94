// Mouse and key input on the canvas: a press starts a stroke with an undo
// step, a drag continues it along the path, the keys zoom and pick the
// basic cursor modes.
#include <wx/event.h>

#include "canvas/canvas.h"
#include "edit/mouse_actions.h"
#include "frame/the_frame.h"
#include "graphic/palette.h"

namespace {
constexpr int NoLastPosition = -1;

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
    const bool press = event.LeftDown() || event.RightDown() || event.LeftDClick() || event.RightDClick();
    if (GetClientRect().Contains(event.GetPosition())) {
        // GTK gives a plain window the keyboard only through Tab; a press on
        // the canvas takes it, as a click does on other platforms.
        if (press && FindFocus() != this) SetFocus();
    } else if (OverFrameBackground(*owner, owner->ScreenToClient(ClientToScreen(event.GetPosition())))) {
        // GTK grabs the pointer for the canvas while a button is held, so the
        // frame's own handler never sees a drag over its background: the
        // stroke ends here instead, as it does there.
        heldButton = 0;
        return;
    }
    if (owner->graphicCount == 0) return;
    TheFrame& f = *owner;
    const int z = zoomTable[f.zoomIndex];
    const wxPoint at = event.GetPosition();
    if (at.x < 0 || at.y < 0) return;
    const int px = at.x / z, py = at.y / z;
    if (px >= f.planeWidth || py >= f.planeHeight) return;

    f.ShowPixelReadout(px, py);
    f.ShowModeHelp();
    const bool leftPress = event.LeftDown() || event.LeftDClick();
    const bool rightPress = event.RightDown() || event.RightDClick();
    // GTK hands over the last motion of a drag only after the release, and
    // without the button: the release's own position ends the stroke.
    const bool leftRelease = event.LeftUp() && heldButton == 1;
    const bool rightRelease = event.RightUp() && heldButton == 2;
    const bool samePixel = px == f.lastMouseX && py == f.lastMouseY;
    auto act = [&](int action, int button) {
        f.ApplyAction(action, px, py);
        f.lastMouseX = px;
        f.lastMouseY = py;
        heldButton = button;
    };
    auto continueStroke = [&](int action) {
        f.ApplyActionAlongLine(action, px, py);
        f.lastMouseX = px;
        f.lastMouseY = py;
    };

    if (leftPress || event.LeftIsDown() || leftRelease) {
        if (leftPress) {
            f.SaveUndo(true);  // every press, even one that changes nothing
            act(f.leftAction, 1);
        } else if (samePixel || f.rightAction == ActionCancel) {
            // nothing: the temporary modes have no left drags
        } else if (heldButton == 1) {
            continueStroke(f.leftAction);
        } else if (f.lastMouseX == NoLastPosition) {
            f.lastMouseX = px;
        } else {
            act(f.leftAction, 1);  // entering with the button held: no undo step
        }
    } else if (rightPress || event.RightIsDown() || rightRelease) {
        const int action = f.rightAction;
        if (rightPress) {
            const bool changesNothing = action == ActionCancel || action == ActionSelectZone ||
                                        (action == ActionGetAttributes && f.viewMask != 1);
            if (!changesNothing) f.SaveUndo(true);
            act(action, 2);
        } else if (samePixel || action == ActionSelectZone || action == ActionCancel) {
            // nothing: no right drags in select mode and the temporary modes
        } else if (heldButton == 2) {
            continueStroke(action);
        } else {
            act(action, 2);
        }
    } else {
        heldButton = 0;
    }
    if (leftRelease || rightRelease) heldButton = 0;
    if (f.lastMouseX == NoLastPosition) f.lastMouseX = px;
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
