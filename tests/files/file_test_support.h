#pragma once
// Helpers shared by the file tests: the picture handlers the main window
// registers in the program, and byte-level checks of planes.
#include <wx/image.h>
#include <wx/init.h>

#include <cstdint>
#include <random>

#include "graphic/cell_plane.h"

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

// Fills every pixel byte and attribute of a plane from a seeded generator.
inline void FillRandom(CellPlane& plane, uint32_t seed) {
    std::mt19937 gen(seed);
    for (uint8_t& b : plane.cells) b = uint8_t(gen());
}
