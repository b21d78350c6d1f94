#pragma once
// Helpers shared by the file tests: the picture handlers the main window
// registers in the program, and planes of random bytes.
#include <wx/image.h>
#include <wx/init.h>

#include "graphic/cell_plane.h"
#include "support/random_fill.h"

// The library is started once (its image module adds the BMP handler) and
// stays started for the rest of the run.
inline void EnsureImageHandlers() {
    static const bool done = [] {
        static wxInitializer library;
        wxInitAllImageHandlers();
        return true;
    }();
    (void)done;
}
