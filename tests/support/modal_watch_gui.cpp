#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "support/gui_harness.h"
#include "support/modal_watch.h"

namespace {
std::vector<wxDialog*> shownDialogs;

wxRect FrameRectOf(GtkWidget* widget) {
    GdkRectangle r;
    gdk_window_get_frame_extents(gtk_widget_get_window(widget), &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

bool Mapped(GtkWidget* widget) {
    return widget && gtk_widget_get_mapped(widget) && gtk_widget_get_window(widget);
}

// Without a window manager the keys go to the window under the pointer.
void PointInto(wxUIActionSimulator& sim, const wxRect& rect) {
    if (!rect.Contains(wxGetMousePosition())) sim.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, 8));
}
}  // namespace

void CancelModalWindows() {
    // The dialogs wx builds end their modal loop; the toolkit's own (message
    // boxes, file choosers and the questions GTK asks inside them) run a
    // GTK loop of their own and answer a response.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && !GTK_IS_DIALOG(d->GetHandle()))
            d->EndModal(wxID_CANCEL);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_DIALOG(w->data) && gtk_window_get_modal(GTK_WINDOW(w->data)) &&
            gtk_widget_get_visible(GTK_WIDGET(w->data)))
            gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
    g_list_free(windows);
}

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
                  << ") was still open after " << ModalLimitMs / 1000
                  << " s; every modal window is cancelled";
    since = std::chrono::steady_clock::now();  // asked once more only if it stays
    CancelModalWindows();
}

wxDialog* OpenModalDialog() { return shownDialogs.empty() ? nullptr : shownDialogs.back(); }

bool OnScreen(wxDialog& dialog) { return Mapped(dialog.GetHandle()); }

wxRect ScreenRectOf(wxDialog& dialog) {
    if (!OnScreen(dialog)) return wxRect();
    return FrameRectOf(dialog.GetHandle());
}

bool WindowHasKeyboard(GtkWindow* window) {
    if (!window || !Mapped(GTK_WIDGET(window))) return false;
    if (gtk_window_is_active(window)) return true;
    // Without a window manager the keys go to the window under the pointer,
    // and there to the control GTK has given the focus.
    return FrameRectOf(GTK_WIDGET(window)).Contains(wxGetMousePosition()) && gtk_window_get_focus(window);
}

bool HasKeyboard(wxDialog& dialog) {
    if (!OnScreen(dialog)) return false;
    // wx follows the focus of its own dialogs' controls; GTK knows it for
    // its own dialogs (and for any window a window manager made active).
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && wxGetTopLevelParent(focus) == &dialog) return true;
    GtkWidget* widget = dialog.GetHandle();
    return GTK_IS_WINDOW(widget) && WindowHasKeyboard(GTK_WINDOW(widget));
}

bool AwaitKeyboard(wxDialog& dialog, int ms) {
    wxUIActionSimulator sim;
    int steady = 0;
    return PumpUntil(
        [&] {
            if (!OnScreen(dialog)) return false;
            PointInto(sim, ScreenRectOf(dialog));
            steady = HasKeyboard(dialog) ? steady + 1 : 0;
            return steady >= 3;
        },
        ms);
}

GtkWindow* ToolkitQuestion() {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next) {
        if (!GTK_IS_DIALOG(w->data) || !Mapped(GTK_WIDGET(w->data))) continue;
        GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(w->data));
        if (parent && GTK_IS_DIALOG(parent)) found = GTK_WINDOW(w->data);
    }
    g_list_free(windows);
    return found;
}

KeysWhenUp::KeysWhenUp(std::function<GtkWindow*()> find, std::function<void(wxUIActionSimulator&)> keys)
    : find_(std::move(find)), keys_(std::move(keys)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
    timer_.Start(50);
}

void KeysWhenUp::Look() {
    GtkWindow* window = find_();
    if (!window || !Mapped(GTK_WIDGET(window))) {
        steady_ = 0;
        return;
    }
    if (window != pointed_) {
        pointed_ = window;
        steady_ = 0;
    }
    PointInto(sim_, FrameRectOf(GTK_WIDGET(window)));
    steady_ = WindowHasKeyboard(window) ? steady_ + 1 : 0;
    if (steady_ < 3) return;
    timer_.Stop();
    typed_ = true;
    keys_(sim_);
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        PumpEvents(20);
    }
    return true;
}
