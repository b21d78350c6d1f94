/*
 * Keeps its own Xlib connection to find top-level windows by title: Find walks the tree from the
 * root at most two levels down and returns the first viewable window whose _NET_WM_NAME holds the
 * text, reading titles through Title.
 */
#include <X11/Xlib.h>

#include <type_traits>

#include "support/x_windows.h"

// Lets the header spell Window as unsigned long without including Xlib.
static_assert(std::is_same<Window, unsigned long>::value, "the header names windows as unsigned long");

XWindows::XWindows() : display_(XOpenDisplay(nullptr)) {}

XWindows::~XWindows() {
    if (display_) XCloseDisplay(display_);
}

Window XWindows::Find(const std::string& text) { return Find(DefaultRootWindow(display_), text, 0); }

std::string XWindows::Title(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    // At most 1024 longs are read, so a longer title is cut; count items are copied as bytes,
    // which fits 8-bit data.
    if (XGetWindowProperty(display_, w, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// The root's children are the window manager's frames (or the windows
// themselves without one), so two levels down reaches every top level.
Window XWindows::Find(Window w, const std::string& text, int depth) {
    XWindowAttributes a;
    // The root at depth 0 is never matched; a window that is not viewable is skipped, but its
    // children are still searched.
    if (depth > 0 && XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable &&
        Title(w).find(text) != std::string::npos)
        return w;
    if (depth >= 2) return 0;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
        // Children come bottom to top in stacking order, and the search stops at the first match.
        for (unsigned i = 0; i < count && !found; ++i) found = Find(children[i], text, depth + 1);
        if (children) XFree(children);
    }
    return found;
}
