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
#include "support/modal_watch.h"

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
    const bool keyboard = AwaitKeyboard(d, 5000);
    EXPECT_TRUE(keyboard) << "\"" << d.GetTitle().utf8_string() << "\" did not take the keyboard";
    if (keyboard) {
        wxUIActionSimulator().Char(WXK_ESCAPE);
        PumpUntil([&open] { return !open(); }, 3000);
        EXPECT_FALSE(open()) << "Escape did not close \"" << d.GetTitle().utf8_string() << "\"";
    }
    if (open()) {
        if (native)
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        else
            d.EndModal(wxID_CANCEL);
    }
    if (native) g_signal_handler_disconnect(widget, handler);
}
