#include "support/window_manager.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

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
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ManagerOwnsScreen() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PumpEvents(100);
}

WindowManager::~WindowManager() {
    if (started_ == 0) return;
    StopChild(started_, SIGTERM, std::chrono::seconds(3));
    PumpEvents(50);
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
    XResizeWindow(display, xid, unsigned(std::max(1, width - decorW)),
                  unsigned(std::max(1, height - decorH)));
    XFlush(display);
    // The manager answers in its own time: wait for the new size to settle.
    wxSize last = outer;
    int steady = 0;
    for (int waited = 0; waited < 2000 && steady < 6; waited += 50) {
        PumpEvents(50);
        const wxSize now = window.GetSize();
        steady = now == last && now != outer ? steady + 1 : 0;
        last = now;
    }
}
