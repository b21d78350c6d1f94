#pragma once
// Bounded waits for the GUI tests. Every modal dialog that really shows is
// watched: one left open for more than ModalLimitMs fails the running test
// and is cancelled, so that a dialog nobody answers ends in a message, not
// in a test held in its modal loop until the run's time-out.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

typedef struct _GtkWindow GtkWindow;

constexpr int ModalLimitMs = 10000;

// Registered once by the test main, before any test runs; the other hooks
// of a test come later and so are asked first.
class ModalWatch : public wxModalDialogHook {
public:
    ModalWatch();
    ~ModalWatch() override;
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void Check();
    std::vector<std::pair<wxDialog*, std::chrono::steady_clock::time_point>> open_;
    wxTimer timer_;
};

// Cancels every modal window on the screen, the toolkit's own questions too.
void CancelModalWindows();

// The innermost modal dialog on the screen now, or nullptr.
wxDialog* OpenModalDialog();

// The dialog's window is mapped; its place on the screen (the toolkit's own
// dialogs are shown without wx knowing where).
bool OnScreen(wxDialog& dialog);
wxRect ScreenRectOf(wxDialog& dialog);
// The keys typed now go to one of the dialog's controls.
bool HasKeyboard(wxDialog& dialog);

// The same for any window of the toolkit, its own dialogs too.
bool WindowHasKeyboard(GtkWindow* window);

// Waits until the dialog is on the screen and has held the keyboard for a
// few looks (GTK's chooser fills its fields just after it takes it); the
// pointer is moved over it first, as without a window manager the keys go
// where the pointer is. False when ms passed first.
bool AwaitKeyboard(wxDialog& dialog, int ms);

// The question GTK asks inside one of its own dialogs (the chooser's
// "replace?"): a dialog on the screen whose parent is a dialog; nullptr
// when none is up.
GtkWindow* ToolkitQuestion();

// Types keys into the window that find() names, once it is on the screen
// and has the keyboard, from inside whatever loop runs then: GTK's own
// questions run a loop of their own that no test code returns to. A timer
// looks every 50 ms while the object lives; it types once.
class KeysWhenUp {
public:
    KeysWhenUp(std::function<GtkWindow*()> find, std::function<void(wxUIActionSimulator&)> keys);
    KeysWhenUp(const KeysWhenUp&) = delete;
    KeysWhenUp& operator=(const KeysWhenUp&) = delete;
    bool Typed() const { return typed_; }

private:
    void Look();
    std::function<GtkWindow*()> find_;
    std::function<void(wxUIActionSimulator&)> keys_;
    wxUIActionSimulator sim_;
    wxTimer timer_;
    GtkWindow* pointed_ = nullptr;
    int steady_ = 0;
    bool typed_ = false;
};

// Runs the event loop until done() holds, for at most ms milliseconds;
// false when the time ran out first.
bool PumpUntil(const std::function<bool()>& done, int ms);
