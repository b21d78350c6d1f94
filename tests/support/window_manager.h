#pragma once
// A window manager on the test display, as users have one: it holds the
// window to its size hints and gives it decorations.
#include <sys/types.h>
#include <wx/toplevel.h>

class WindowManager {
public:
    // Starts openbox when no window manager runs, and waits until it has
    // taken the screen.
    WindowManager();
    // Stops the manager this object started, and only that one.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const;

    // Asks for a new outer size of a top-level window the way a user's drag
    // does: the request goes to the manager, which holds it to the window's
    // size hints.
    static void RequestSize(wxTopLevelWindow& window, int width, int height);

private:
    pid_t started_ = 0;
};
