#pragma once
// The program's pictures (tool and colour-button bitmaps, the icon), drawn
// as XPM under resources/ and looked up by name.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

// The bitmap of that name; an invalid bitmap when there is none.
wxBitmap ResourceBitmap(const char* name);
// The icon of that name ("brixelo"); an invalid icon when there is none.
wxIcon ResourceIcon(const char* name);
// The picture an XPM array holds, as wx's own reader gives it.
wxImage ImageFromXpm(const char* const* xpm);
