#pragma once
// Ends a dialog shown for real the way a user does, with Escape, from
// inside its modal loop; a dialog that Escape leaves open fails the test
// and is cancelled, so nothing waits for ever. (Every other dialog that
// stays up is cancelled by the test main's watch.)
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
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
