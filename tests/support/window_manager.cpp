#include "support/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>

#include "support/child_wait.h"
#include "support/gui_harness.h"

extern char** environ;

namespace {
// ICCCM: the manager of screen 0 owns the selection WM_S0.
bool ManagerOwnsScreen() {
    Display* display = gdk_x11_get_default_xdisplay();
    if (display == nullptr) return false;
    XSync(display, False);
    return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != None;
}

// EWMH: a manager ready to serve names its check window on the root.
bool ManagerAnnounced() {
    Display* display = gdk_x11_get_default_xdisplay();
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        items == 1;
    if (data) XFree(data);
    return found;
}
}  // namespace

WindowManager::WindowManager() {
    if (ManagerOwnsScreen()) return;
    char program[] = "openbox";
    char noSession[] = "--sm-disable";
    char* args[] = {program, noSession, nullptr};
    if (posix_spawnp(&started_, program, nullptr, nullptr, args, environ) != 0) {
        started_ = 0;
        return;
    }
    WaitUntil("openbox managing the screen", [] { return ManagerOwnsScreen() && ManagerAnnounced(); });
    DispatchPending();
}

WindowManager::~WindowManager() {
    if (started_ == 0) return;
    StopChild(started_, SIGTERM, std::chrono::seconds(3));
    // What the server tells of the manager's leaving is handled here.
    XSync(gdk_x11_get_default_xdisplay(), False);
    DispatchPending();
}

bool WindowManager::Running() const { return ManagerOwnsScreen(); }

void WindowManager::RequestSize(wxTopLevelWindow& window, int width, int height) {
    Display* display = gdk_x11_get_default_xdisplay();
    const Window xid = GDK_WINDOW_XID(gtk_widget_get_window(window.GetHandle()));
    // The X window leaves out the decorations, which the frame's size holds.
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(display, xid, &root, &x, &y, &w, &h, &border, &depth);
    const wxSize outer = window.GetSize();
    const int decorW = outer.x - int(w), decorH = outer.y - int(h);
    // The manager answers with a configure event, a synthetic one when it
    // keeps the size.
    AwaitConfigured(window, [&] {
        XResizeWindow(display, xid, unsigned(std::max(1, width - decorW)),
                      unsigned(std::max(1, height - decorH)));
        XFlush(display);
    });
}
