#pragma once
// Mouse-wheel scrolling of the canvas host.
#include <wx/scrolwin.h>

// How far one wheel notch moves a view whose visible extent along that axis
// is visible pixels: GTK's own wheel step for scrolled windows, the visible
// extent to the power 2/3 (about a tenth of a view of several hundred pixels).
int WheelStep(int visible);

// Makes a wheel notch over the scroller (or the canvas in it) scroll by
// WheelStep instead of three scroll units: with the one-pixel unit of the
// canvas that would be three screen pixels whatever the zoom.
void ScrollByWheelSteps(wxScrolledWindow* scroller);
