#include "edit/rotations.h"

#include <algorithm>

#include "edit/bit_square.h"
#include "edit/byte_grid.h"

PlaneRect TurnSquare(const PlaneRect& region) {
    const int side = std::max(0, std::min(region.x1 - region.x0, region.y1 - region.y0));
    return {region.x0, region.y0, region.x0 + side, region.y0 + side};
}

PlaneRect TurnRegion(const EffectTarget& target, const PlaneRect& region, bool clockwise) {
    const PlaneRect square = TurnSquare(RegionInside(*target.frame, region));
    const PlaneRect cells = CharacterRange(square);
    if (square.Empty()) return {};
    if (target.onPixels) {
        // Clockwise (i, j) goes to (s - 1 - j, i): the rows reversed, then
        // transposed; anticlockwise the other way round.
        BitSquare bits = ReadBitSquare(*target.pixels, square.x0, square.y0, square.x1 - square.x0);
        if (clockwise) ReverseRows(bits);
        bits = Transposed(bits);
        if (!clockwise) ReverseRows(bits);
        WriteBitSquare(*target.pixels, square.x0, square.y0, bits);
    }
    // Attributes turn only as whole characters; x0 and y0 then lie at the
    // same place in their characters, so the block is square.
    const bool onGrid = square.x1 % 8 == 0 && square.y1 % 8 == 0;
    if (target.onAttributes && onGrid)
        WriteAttributes(*target.frame, cells.x0, cells.y0,
                        Turned(ReadAttributes(*target.frame, cells), clockwise));
    return cells;
}
