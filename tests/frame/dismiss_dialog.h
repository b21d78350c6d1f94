#pragma once
// Ends a dialog shown for real the way a user does, with Escape, from
// inside its modal loop; a dialog that Escape leaves open fails the test
// and is cancelled, so nothing waits for ever.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "support/gui_harness.h"

// GTK's own boxes (message boxes, file choosers) answer through "response";
// the dialogs wx builds stop being modal.
inline void DismissWithEscape(wxDialog& d) {
    GtkWidget* widget = d.GetHandle();
    const bool native = widget && GTK_IS_DIALOG(widget);
    int response = GTK_RESPONSE_NONE;
    const gulong handler =
        native
            ? g_signal_connect(
                  widget, "response",
                  G_CALLBACK(+[](GtkDialog*, gint id, gpointer r) { *static_cast<int*>(r) = id; }), &response)
            : 0;
    auto open = [&] { return native ? response == GTK_RESPONSE_NONE : d.IsModal(); };
    // Without a window manager the keys go to the window under the pointer.
    wxUIActionSimulator sim;
    wxRect box = d.GetScreenRect();
    if (native && gtk_widget_get_window(widget)) {
        gdk_window_get_origin(gtk_widget_get_window(widget), &box.x, &box.y);
        box.SetSize(wxSize(gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)));
    }
    sim.MouseMove(box.GetPosition() + wxPoint(box.width / 2, 4));
    PumpEvents(100);
    sim.Char(WXK_ESCAPE);
    for (int i = 0; i < 30 && open(); ++i) PumpEvents(100);
    if (open()) {
        ADD_FAILURE() << "Escape did not close \"" << d.GetTitle().utf8_string() << "\"";
        if (native)
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        else
            d.EndModal(wxID_CANCEL);
    }
    if (native) g_signal_handler_disconnect(widget, handler);
}

// Cancels every modal window on the screen: GTK's own boxes through their
// response, the dialogs wx builds by ending them.
inline void CancelModalWindows() {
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

// While it lives, a dialog still up after the time fails the test and is
// cancelled, so that a dialog no answer reached cannot hold the run.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int milliseconds = 15000) {
        timer_.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            ADD_FAILURE() << "a dialog was still up when the time ran out";
            CancelModalWindows();
        });
        timer_.StartOnce(milliseconds);
    }

private:
    wxTimer timer_;
};
