#pragma once
// Pixels as they are on the screen.
#include <wx/gdicmn.h>
#include <wx/image.h>

// The screen's pixels inside rect (screen coordinates).
wxImage ScreenShot(const wxRect& rect);

// Whether picture appears pixel for pixel somewhere inside shot.
bool ContainsPicture(const wxImage& shot, const wxImage& picture);
