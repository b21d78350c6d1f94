/*
 * Binds two handlers on a dialog: one turns a plain Enter outside a button into the OK button's
 * event, and the other focuses a chosen control after the dialog appears.
 */
#include "frame/dialog_keys.h"

#include <wx/button.h>
#include <wx/dialog.h>

void PressOkOnEnter(wxDialog& dialog) {
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.GetModifiers() == wxMOD_NONE &&
            !dynamic_cast<wxButton*>(wxWindow::FindFocus())) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(&dialog);
            dialog.ProcessWindowEvent(ok);
            return;
        }
        event.Skip();
    });
}

void FocusWhenShown(wxDialog& dialog, wxWindow& first) {
    dialog.Bind(wxEVT_SHOW, [&dialog, &first](wxShowEvent& event) {
        // CallAfter defers the focus until the show event has been handled, after wx has made its
        // own choice.
        if (event.IsShown()) dialog.CallAfter([&first] { first.SetFocus(); });
        event.Skip();
    });
}
