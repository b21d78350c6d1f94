#pragma once
// Bounded waits for the GUI tests. Every modal dialog that really shows is
// watched: one left open for more than ModalLimitMs fails the running test
// and is cancelled, so that a dialog nobody answers ends in a message, not
// in a test held in its modal loop until the run's time-out.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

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

// Runs the event loop until done() holds, for at most ms milliseconds;
// false when the time ran out first.
bool PumpUntil(const std::function<bool()>& done, int ms);
