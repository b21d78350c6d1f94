#pragma once
// Reduction of one 8 × 8 cell of an imported picture to Spectrum pixels and
// an attribute: a direct two-colour mapping where that fits, otherwise an
// ordered mix of two colours spread quadrant by quadrant, block by block.
#include <array>
#include <cstdint>

#include "graphic/cell_plane.h"
#include "graphic/palette.h"

constexpr int ImportPaletteSize = SpectrumLevels * SpectrumColours;
// Index = bright × 8 + Spectrum colour number; indices 0 and 8 are equal.
extern const Rgb importPalette[ImportPaletteSize];

constexpr int MinChannelLevel = 28;       // the darkest channel level of importPalette
constexpr int NoColourDistance = 16500;   // where colour 0 stands in the nearest-colour search
constexpr int TwoColourMaxError = 15000;  // largest summed distance mapped without dithering
constexpr int DitherMinCount = 12;        // below this a second colour bounds no ink count
constexpr int SplitMargin = 2000;         // how much a later split must beat the kept one by

constexpr int CellPixelCount = 64;
constexpr int QuadrantCapacity = 16;
constexpr int BlockCapacity = 4;

// The 64 colours of a cell, each channel at least MinChannelLevel, in the
// visiting order: quadrants, then their 2 × 2 blocks, then their pixels, each
// time top-left, top-right, bottom-left, bottom-right.
using CellColours = std::array<Rgb, CellPixelCount>;

// Column and row inside the cell of pixel p of the visiting order.
inline int VisitColumn(int p) { return 4 * ((p >> 4) & 1) + 2 * ((p >> 2) & 1) + (p & 1); }
inline int VisitRow(int p) { return 4 * (p >> 5) + 2 * ((p >> 3) & 1) + ((p >> 1) & 1); }

// Squared RGB distance.
inline int32_t ColourDistance(const Rgb& a, const Rgb& b) {
    const int32_t dr = int32_t(a.r) - b.r, dg = int32_t(a.g) - b.g, db = int32_t(a.b) - b.b;
    return dr * dr + dg * dg + db * db;
}

// The importPalette index nearest to c; colour 0 is never measured and wins
// only when nothing is closer than NoColourDistance. Stores the distance.
int NearestImportColour(const Rgb& c, int32_t& distance);

// Four children's per-channel sums: four red, then four green, then four blue,
// children top-left, top-right, bottom-left, bottom-right.
using ChildSums = std::array<int32_t, 12>;
using InkCounts = std::array<int, 4>;

// Ink pixels per child: none for 0, every one for 4 × capacity, else the
// counts of SplitInkCount.
InkCounts DistributeInk(const ChildSums& childSums, int inkCount, int capacity, int paperIndex, int inkIndex);
// The split of inkCount over the children whose mixes best match their sums;
// a later split must beat the kept one by more than SplitMargin.
InkCounts SplitInkCount(const ChildSums& childSums, int inkCount, int capacity, int paperIndex, int inkIndex);

// Writes the cell's eight pixel rows and its attribute (flash 0) and returns
// the attribute. cell points to CellBytes bytes.
Attribute QuantiseCell(const CellColours& pixels, uint8_t* cell);
