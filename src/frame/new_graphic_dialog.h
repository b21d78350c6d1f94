#pragma once
// The "New Graph Properties" dialog: the width and height of a new graphic.
#include <wx/dialog.h>

#include "files/settings_file.h"  // NewSizeMin, NewSizeMax

class TheFrame;

// Fills dialog (made with frame as parent) with its labels, spin controls
// and buttons, laid out and centred; frame's newSizeXSpin, newSizeYSpin and
// the two sizer fields point into it until it goes.
void BuildNewGraphicDialog(TheFrame& frame, wxDialog& dialog);
