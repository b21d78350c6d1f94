#pragma once
// Planes of pseudo-random bytes for the tests and benchmarks: every byte of
// a plane's cells (pixel rows and attributes, the pixels of partial cells
// too) taken in order from one Mersenne twister, so that a seed names one
// plane and the expected values computed from it stay put.
#include <cstdint>
#include <random>

#include "graphic/cell_plane.h"
#include "graphic/graphic.h"

// Goes on with the generator given, for planes that share one sequence.
inline void FillRandom(CellPlane& plane, std::mt19937& rng) {
    for (uint8_t& b : plane.cells) b = uint8_t(rng());
}
inline void FillRandom(CellPlane& plane, uint32_t seed) {
    std::mt19937 rng(seed);
    FillRandom(plane, rng);
}

// The frame and then its mask plane, when it has one, from one generator.
inline void FillRandomWithMask(CellPlane& frame, std::mt19937& rng) {
    FillRandom(frame, rng);
    if (frame.mask) FillRandom(*frame.mask, rng);
}
inline void FillRandomWithMask(CellPlane& frame, uint32_t seed) {
    std::mt19937 rng(seed);
    FillRandomWithMask(frame, rng);
}

// Every frame of the graphic with its mask plane, in the chain's order.
inline void FillRandom(Graphic& g, uint32_t seed) {
    std::mt19937 rng(seed);
    for (CellPlane* f = g.firstFrame; f; f = f->next) FillRandomWithMask(*f, rng);
}
