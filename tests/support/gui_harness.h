#pragma once
// Helpers for tests that run real windows under Xvfb. The test main starts
// wx once; every failed wx assertion fails the running test instead of
// opening a dialog.
#include <wx/event.h>
#include <wx/gdicmn.h>

#include <functional>
#include <string>
#include <vector>

class wxWindow;

// Runs the event loop for about ms milliseconds.
void PumpEvents(int ms);

// How long a test waits for what it needs before it fails: generous, since
// a loaded machine may be slow by seconds.
constexpr int WaitLimitMs = 10000;

// Runs the event loop until done() holds. When ms pass first, fails the
// running test saying what was awaited, and gives false.
bool WaitUntil(const std::string& what, const std::function<bool()>& done, int ms = WaitLimitMs);

// Lets the event loop run until nothing is left to dispatch or do when
// idle: the events already queued are handled (no new input is awaited).
void DispatchPending();

// The events of one type that reach a window's handlers (any window's, for
// nullptr) from its construction on, as seen by a filter in front of every
// handler: the input a test sends is awaited by the event it makes.
class EventWatch {
public:
    explicit EventWatch(wxEventType type, const wxWindow* window = nullptr);
    long Seen() const;
    // Waits until count events have come; fails the test naming what.
    bool Await(const std::string& what, long count = 1, int ms = WaitLimitMs) const;

private:
    wxEventType type_;
    const wxWindow* window_;
    long start_;
};

// The position (in its client coordinates) of the last pointer motion that
// window's handlers were given; wxDefaultPosition before the first.
wxPoint LastMotionAt(const wxWindow& window);

// The window and all its parents are shown, and its toolkit window is mapped.
bool ShownOnScreen(const wxWindow& window);

// Waits until the top-level window is on the screen and has been painted.
bool AwaitShown(wxWindow& window);

// Waits until window has the keyboard focus of the program and the keys
// typed reach it (without a window manager: the pointer is over its window).
bool AwaitFocus(wxWindow& window);

// Waits until the top-level window, destroyed, is deleted (wx deletes it
// when idle); the pointer is only compared.
bool AwaitGone(const wxWindow* top);

// Moves the pointer to a point of the screen and waits until the program
// has been told (no motion comes when the pointer is there already).
bool MovePointer(const wxPoint& screen);

// Mouse buttons (wxMOUSE_BTN_*) pressed, released, clicked or double
// clicked where the pointer is, as a user does; each waits until a window
// of the program was given the last of the events it makes.
bool PressButton(int button);
bool ReleaseButton(int button);
bool ClickButton(int button);
bool DoubleClickButton(int button);

// A key typed with modifiers (wxMOD_*) held, as wxUIActionSimulator::Char
// types it; waits until the program was told of every key's release (the
// command of an accelerator has run by then).
bool TypeKey(int keycode, int modifiers = wxMOD_NONE);

// Waits until the program has handled every event the display server had
// sent it by now and has drawn what they changed: for a test that checks
// that input sent earlier did nothing.
bool AwaitEventsHandled(wxWindow& window);

// Runs change (a new size asked of the top-level window) and waits until
// the display server has answered with the window's new geometry and the
// toolkit has laid it out and drawn it.
bool AwaitConfigured(wxWindow& top, const std::function<void()>& change);

// The keys typed reach the top-level window of window (without a window
// manager: once the pointer is over it); the wait for it.
bool KeysReach(wxWindow& window);
bool AwaitKeysReach(wxWindow& window);

// Waits until the toolkit has run a whole drawing cycle of the window's
// top-level after every paint due now: what was invalidated is painted and
// handed to the display server (under Wayland: shown by the compositor).
bool AwaitPaintsDone(wxWindow& window);

// For the test main: puts the filter that EventWatch and LastMotionAt read
// in front of every handler, or takes it away.
void WatchEvents(bool on);

// Argument list for TheFrame: argument 0 names a program inside folder, so
// that the settings file is looked for there, followed by files.
class FrameArgs {
public:
    FrameArgs(const std::string& folder, const std::vector<std::string>& files = {});
    int argc() const { return int(pointers_.size()) - 1; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};
