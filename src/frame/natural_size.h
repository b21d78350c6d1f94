#pragma once
// A size a dialog gives one of its controls is a minimum: GTK's controls
// need more room than the same controls elsewhere, and given less they cut
// themselves off and complain on the log.
#include <wx/gdicmn.h>

class wxDialog;
class wxWindow;

// The control's natural size on the toolkit, whatever size it was given; a
// list's is the size that shows all of its rows.
wxSize NaturalSize(wxWindow& control);
// Gives control the larger of given and its natural size in each direction
// (-1 in given keeps the default there).
void AtLeastNatural(wxWindow& control, const wxSize& given);
// For a dialog wx has built and laid out: control of it gets at least its
// natural size and the dialog is fitted again.
void RefitToNatural(wxDialog& dialog, wxWindow* control);
// Widens a dialog that uses a sizer so that its title fits the title bar
// beside the window manager's buttons.
void WideEnoughForTitle(wxDialog& dialog);
