#pragma once
// The entries of GTK's overflow menu, which lists the tools that do not fit
// on a narrow tool bar.
#include <wx/toolbar.h>

// Gives every tool of the realised bar an overflow entry that shows its
// tooltip text and its picture and runs the tool. GTK's own entry is blank:
// wx's tools have no label and draw their pictures themselves.
void NameOverflowEntries(wxToolBar* toolBar);

// The narrowest width at which the bar holds every tool. Asked of GTK
// directly: wx's best size of a tool bar turns the overflow arrow off and on,
// which throws away GTK's measurements, and they are taken again when the
// window is shown.
int NoOverflowWidth(wxToolBar* toolBar);
