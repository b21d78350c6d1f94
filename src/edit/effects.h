#pragma once
// The effects on a region of the current frame: what they work on, the
// region they share, and the four that move nothing (X Flip, Y Flip, Invert,
// Erase). Moves are in moves.h, quarter turns in rotations.h. Every effect
// returns the character cells to render again (ends exclusive); an empty
// rectangle means it changed nothing and nothing needs showing.
#include "edit/editor_state.h"
#include "graphic/attribute.h"
#include "graphic/cell_plane.h"
#include "graphic/render.h"  // PlaneRect

constexpr int32_t EffectsOnBoth = 0, EffectsPixelsOnly = 1, EffectsAttributesOnly = 2;

// Sets effectsTarget with the two flags derived from it.
void SetEffectsTarget(EffectOptions& options, int32_t target);

// Where an effect reads and writes: pixels in `pixels` (the frame, or its
// mask plane in mask view), attributes always in `frame`.
struct EffectTarget {
    CellPlane* pixels = nullptr;
    CellPlane* frame = nullptr;
    bool onPixels = false;      // the pixel condition
    bool onAttributes = false;  // the attribute condition
};

EffectTarget ChooseEffectTarget(CellPlane& frame, const EffectOptions& options, const MaskView& view);

// The closed selection, or else the whole plane: the selection then spans
// the plane with selectionState 0 (a first corner alone is dropped).
PlaneRect FixEffectRegion(Selection& selection, int planeWidth, int planeHeight);

// Every character the pixel rectangle touches, also in part.
PlaneRect CharacterRange(const PlaneRect& region);

// The region cut to the plane's pixels, so that no effect reaches past it.
PlaneRect RegionInside(const CellPlane& plane, const PlaneRect& region);

PlaneRect XFlip(const EffectTarget& target, const PlaneRect& region);
PlaneRect YFlip(const EffectTarget& target, const PlaneRect& region);
// Pixels inverted; ink and paper exchanged, bright and flash kept.
PlaneRect Invert(const EffectTarget& target, const PlaneRect& region);
// Pixels cleared; attributes back to ink 0 on paper 7.
PlaneRect Erase(const EffectTarget& target, const PlaneRect& region);

// Ink and paper of an attribute exchanged.
inline Attribute InvertedAttribute(Attribute a) {
    return MakeAttribute(PaperOf(a), InkOf(a), BrightOf(a), FlashOf(a));
}
