#pragma once
// Quarter turns of the largest square that fits the region at its top-left
// corner; the rest of the region stays as it is.
#include "edit/effects.h"

// The square, in pixels.
PlaneRect TurnSquare(const PlaneRect& region);

// Turns the square's pixels when the pixel condition holds, and its n × n
// block of attributes when the attribute condition holds and the square
// ends on the character grid in both directions. Returns the square's
// characters.
PlaneRect TurnRegion(const EffectTarget& target, const PlaneRect& region, bool clockwise);
