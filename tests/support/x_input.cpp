#include "support/x_input.h"

#include <wx/event.h>
#include <wx/window.h>

#include <cstdlib>

#include "support/gui_harness.h"

// Last: the X headers define names such as None and Bool.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

void TurnWheel(int notches, bool horizontal) {
    Display* display = gdk_x11_get_default_xdisplay();
    // X buttons 4 and 5 are the wheel up and down, 6 and 7 left and right.
    const unsigned button = horizontal ? (notches > 0 ? 7 : 6) : (notches > 0 ? 5 : 4);
    for (int i = 0; i < std::abs(notches); ++i) {
        const EventWatch turned(wxEVT_MOUSEWHEEL);
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
        turned.Await("a notch of the wheel handed to the program");
    }
    if (wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition())) AwaitPaintsDone(*under);
}
