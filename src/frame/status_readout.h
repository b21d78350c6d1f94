#pragma once
// Status field 1: the readout of the pixel under the pointer, and a width
// of the field that shows every readout whole.
#include <wx/statusbr.h>
#include <wx/string.h>

#include "graphic/attribute.h"
#include "graphic/cell_plane.h"

// Pixel, cell and attribute of the cell, through the translation lookup.
wxString PixelReadout(int x, int y, Attribute attribute);

// Keeps the two fields equal while the widest readout (the far corner of the
// largest plane, the attribute whose digits take the most room) fits into
// half the bar at its font; otherwise field 1 gets that readout's width and
// field 0 the rest. Narrow windows and larger text make it not fit.
void KeepReadoutWhole(wxStatusBar& bar);
