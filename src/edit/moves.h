#pragma once
// The four moves of a region by one pixel or one character, rotating (what
// leaves one side enters at the other) or shifting (what leaves is lost).
#include "edit/effects.h"

enum class MoveDirection { Left, Right, Up, Down };

constexpr int CharacterStep = 8;
// The smallest extent along the move that a pixel or a character step moves.
constexpr int MinPixelMoveExtent = 2, MinCharacterMoveExtent = 9;

// A pixel step always moves the pixels and never the attributes; a
// character step moves what the target's conditions say, the attributes by
// one whole character over the character range. Below the minimum extent
// nothing changes and the result is empty.
PlaneRect MoveRegion(const EffectTarget& target, const PlaneRect& region, MoveDirection direction,
                     const EffectOptions& options);
