#pragma once
// A user at an X display, for the outside checks: starts programs, finds
// their windows by title, presses keys and mouse buttons through XTest and
// reads the screen back. Every wait polls for a condition with a deadline;
// none sleeps for a fixed time.
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "graphic/palette.h"

struct Screenshot {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool Save(const std::string& pngPath) const;
};

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Ok() const { return display != nullptr; }

    // Starts argv[0] with the other arguments, under a file size limit of
    // fileSizeLimit bytes when one is given and with its standard error in
    // the file errorsTo when one is named; the process is killed when the
    // session ends unless it has exited.
    pid_t Start(const std::vector<std::string>& argv, rlim_t fileSizeLimit = RLIM_INFINITY,
                const std::string& errorsTo = "");
    // True once the process has exited (reaped here); exitCode receives its status.
    bool Exited(pid_t pid, int* exitCode = nullptr);
    bool WaitExit(pid_t pid, double seconds, int* exitCode = nullptr);

    // The top-level window whose title contains text, waited for; 0 when none came.
    Window WaitWindow(const std::string& text, double seconds);
    bool HasWindow(const std::string& text);
    // Waits until no top-level window's title contains text.
    bool WaitWindowGone(const std::string& text, double seconds);
    // Waits until the keyboard focus is in window w (itself or a window inside it).
    bool WaitFocus(Window w, double seconds);
    // A _NET_WM_PING round trip through the program that owns window w: once
    // it answers, it has read every event sent before (GTK may hold a motion
    // or, during a redraw, any event back until its next frame).
    bool Sync(Window w, double seconds);
    // Waits until a window manager has announced itself on the root window.
    bool WaitWindowManager(double seconds);

    // Keys by X keysym name ("a", "Return", "Tab", "Escape", "Left"); a
    // modifier prefix "ctrl+" or "shift+" is pressed around it.
    void Key(const std::string& name);
    // Types text character by character, with Shift where the layout needs it.
    void Type(const std::string& text);

    void MoveTo(int x, int y);
    // The pointer moved from (x0, y0) to (x1, y1) one screen pixel at a time.
    // GTK merges motion events that queue up, so a stroke that turns must
    // wait at each corner until the program has drawn it.
    void MoveAlong(int x0, int y0, int x1, int y1);
    void Press(int button);
    void Release(int button);
    void Click(int x, int y, int button);

    Screenshot Shoot(int x = 0, int y = 0, int width = -1, int height = -1);
    // Shoots until test accepts the screenshot or the time is up; returns the last one.
    bool WaitScreen(const std::function<bool(const Screenshot&)>& test, double seconds,
                    Screenshot* last = nullptr);

private:
    void Collect(Window w, int depth, std::vector<std::pair<Window, std::string>>& out);
    // The first top-level window whose title contains text, 0 when none does.
    Window FindWindow(const std::string& text);
    void SendKey(unsigned code, bool down);
    bool HasFocus(Window w);

    Display* display = nullptr;
    std::vector<pid_t> started;
};
