#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>

#include "support/gui_harness.h"
#include "support/modal_watch.h"

namespace {
std::vector<wxDialog*> shownDialogs;

// Cancels a dialog as its own Cancel would: the toolkit's dialogs run a
// GTK loop of their own and answer a response, the others wx's modal loop.
void Cancel(wxDialog& dialog) {
    GtkWidget* widget = dialog.GetHandle();
    if (widget && GTK_IS_DIALOG(widget))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
    else if (dialog.IsModal())
        dialog.EndModal(wxID_CANCEL);
}
}  // namespace

ModalWatch::ModalWatch() {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); });
    Register();
}

ModalWatch::~ModalWatch() {
    timer_.Stop();
    Unregister();
    shownDialogs.clear();
}

int ModalWatch::Enter(wxDialog* dialog) {
    // wxGTK's file dialog passes the hook twice on its way to the screen.
    const bool known =
        std::any_of(open_.begin(), open_.end(), [dialog](const auto& o) { return o.first == dialog; });
    if (!known) {
        open_.emplace_back(dialog, std::chrono::steady_clock::now());
        shownDialogs.push_back(dialog);
    }
    if (!timer_.IsRunning()) timer_.Start(200);
    return wxID_NONE;
}

void ModalWatch::Exit(wxDialog* dialog) {
    open_.erase(
        std::remove_if(open_.begin(), open_.end(), [dialog](const auto& o) { return o.first == dialog; }),
        open_.end());
    shownDialogs.erase(std::remove(shownDialogs.begin(), shownDialogs.end(), dialog), shownDialogs.end());
    if (open_.empty()) timer_.Stop();
}

void ModalWatch::Check() {
    if (open_.empty()) return;
    // Only the innermost dialog runs its loop; it must end before the others can.
    auto& [dialog, since] = open_.back();
    const auto open = std::chrono::steady_clock::now() - since;
    if (open < std::chrono::milliseconds(ModalLimitMs)) return;
    ADD_FAILURE() << "the dialog \"" << dialog->GetTitle().utf8_string() << "\" ("
                  << wxString(dialog->GetClassInfo()->GetClassName()).utf8_string()
                  << ") was still open after " << ModalLimitMs / 1000 << " s; it is cancelled";
    since = std::chrono::steady_clock::now();  // asked once more only if it stays
    Cancel(*dialog);
}

wxDialog* OpenModalDialog() { return shownDialogs.empty() ? nullptr : shownDialogs.back(); }

bool OnScreen(wxDialog& dialog) {
    GtkWidget* widget = dialog.GetHandle();
    return widget && gtk_widget_get_mapped(widget) && gtk_widget_get_window(widget);
}

wxRect ScreenRectOf(wxDialog& dialog) {
    if (!OnScreen(dialog)) return wxRect();
    GdkRectangle r;
    gdk_window_get_frame_extents(gtk_widget_get_window(dialog.GetHandle()), &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

bool HasKeyboard(wxDialog& dialog) {
    if (!OnScreen(dialog)) return false;
    // wx follows the focus of its own dialogs' controls; GTK knows it for
    // its own dialogs (and for any window a window manager made active).
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && wxGetTopLevelParent(focus) == &dialog) return true;
    GtkWidget* widget = dialog.GetHandle();
    if (!GTK_IS_WINDOW(widget)) return false;
    if (gtk_window_is_active(GTK_WINDOW(widget))) return true;
    // Without a window manager the keys go to the window under the pointer,
    // and there to the control GTK has given the focus.
    return ScreenRectOf(dialog).Contains(wxGetMousePosition()) && gtk_window_get_focus(GTK_WINDOW(widget));
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        PumpEvents(20);
    }
    return true;
}
