#pragma once
// The size an imported picture is brought to: fitted into a box, never
// enlarged, sampled at the nearest pixel. The decoder child fits every
// picture this way before the editor sees any of it.
#include <wx/image.h>

struct FittedSize {
    int width, height;
};

// The size w × h fitted into boxWidth × boxHeight, keeping its proportions;
// a side can come out 0 for a picture far wider than high (or the reverse).
FittedSize FitPicture(long long w, long long h, int boxWidth, int boxHeight);

// Brings picture to its fitted size; false when it fits to no pixel at all.
bool FitPictureInto(wxImage& picture, int boxWidth, int boxHeight);
