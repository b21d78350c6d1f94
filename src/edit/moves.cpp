/*
 * A move reads the region, or its cell range, into a byte grid, shifts the grid by one pixel or
 * one character step, and writes it back. Vacated bytes are filled with 0 for pixels and with the
 * new-cell attribute for attributes.
 */
#include "edit/moves.h"

#include "edit/byte_grid.h"

namespace {
void Move(ByteGrid& grid, MoveDirection direction, int step, bool shift, uint8_t fill) {
    // Left and up move towards the start of each grid row or column.
    const bool towardsStart = direction == MoveDirection::Left || direction == MoveDirection::Up;
    if (direction == MoveDirection::Left || direction == MoveDirection::Right)
        MoveHorizontally(grid, step, towardsStart, shift, fill);
    else
        MoveVertically(grid, step, towardsStart, shift, fill);
}
}  // namespace

PlaneRect MoveRegion(const EffectTarget& target, const PlaneRect& given, MoveDirection direction,
                     const EffectOptions& options) {
    const PlaneRect region = RegionInside(*target.frame, given);
    const bool horizontal = direction == MoveDirection::Left || direction == MoveDirection::Right;
    const int extent = horizontal ? region.x1 - region.x0 : region.y1 - region.y0;
    const bool byChar = options.effectsByChar;
    // A region too short along the moving axis is left as it is, and the empty rectangle tells the
    // caller nothing changed.
    if (extent < (byChar ? MinCharacterMoveExtent : MinPixelMoveExtent)) return {};

    const bool shift = options.effectsShift;
    const PlaneRect cells = CharacterRange(region);
    // A pixel-by-pixel move always moves pixels, whatever the pixel flag says; attributes move
    // only in character moves.
    if (!byChar || target.onPixels) {
        ByteGrid pixels = ReadPixels(*target.pixels, region);
        Move(pixels, direction, byChar ? CharacterStep : 1, shift, 0);
        WritePixels(*target.pixels, region.x0, region.y0, pixels);
    }
    if (byChar && target.onAttributes) {
        ByteGrid attributes = ReadAttributes(*target.frame, cells);
        // Attributes move by one cell, where the pixels moved by CharacterStep.
        Move(attributes, direction, 1, shift, NewCellAttribute);
        WriteAttributes(*target.frame, cells.x0, cells.y0, attributes);
    }
    return cells;
}
