#pragma once
// Status field 1: the readout of the pixel under the pointer, and a width
// of the field that shows every readout whole.
#include <wx/statusbr.h>
#include <wx/string.h>

#include "graphic/cell_plane.h"

// Pixel, cell and attribute of the cell, through the translation lookup.
wxString PixelReadout(int x, int y, Attribute attribute);

// The widest readout at window's font: the coordinates of the largest plane
// and the attribute whose digits take the most room.
wxString WidestReadout(const wxWindow& window);

// Keeps the two fields equal while the widest readout fits into half the
// bar; otherwise field 1 gets that readout's width and field 0 the rest.
// Larger text (a higher font scale) is what makes it not fit.
void KeepReadoutWhole(wxStatusBar& bar);
