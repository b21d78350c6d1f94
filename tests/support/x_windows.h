#pragma once
// The windows of the X display as a user sees them: found by a piece of
// their title. Xlib stays out of this header, as its macros clash with
// names in other headers; a window is Xlib's Window, a display its Display.
#include <string>

struct _XDisplay;

class XWindows {
public:
    XWindows();
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    bool Ok() const { return display_ != nullptr; }
    _XDisplay* Connection() const { return display_; }

    // A shown top-level window (or its frame's child) whose title holds
    // text; 0 when there is none.
    unsigned long Find(const std::string& text);
    // The window's _NET_WM_NAME; empty when it has none.
    std::string Title(unsigned long window);

private:
    unsigned long Find(unsigned long window, const std::string& text, int depth);

    _XDisplay* display_;
};
