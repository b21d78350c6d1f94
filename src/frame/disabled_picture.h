#pragma once
// The picture of a disabled bitmap button at full strength.
#include <wx/bmpbuttn.h>

// GTK draws the picture of an insensitive button half transparent; a button
// whose disabled picture is a mark of its own (the chosen colour) shows that
// picture as it is instead. Call after the button has its disabled bitmap.
void ShowDisabledPictureAsIs(wxBitmapButton* button);
