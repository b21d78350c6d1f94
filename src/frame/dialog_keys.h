#pragma once
// Keyboard use of the dialogs built in code.
class wxDialog;
class wxWindow;

// Enter (without modifiers) presses OK wherever the focus is, except on a
// button, which Enter presses itself: GTK's check boxes, radio buttons and
// number fields keep the key from the default button.
void PressOkOnEnter(wxDialog& dialog);
// Puts the keyboard focus in first once the dialog is on the screen, where
// wx would otherwise pick its own first control.
void FocusWhenShown(wxDialog& dialog, wxWindow& first);
