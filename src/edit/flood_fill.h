#pragma once
// Flood fill and pattern fill of the paper region under a pixel.
#include "graphic/cell_plane.h"
#include "graphic/render.h"

// A pattern: the pixels of plane from (offsetX, offsetY) to its right and
// bottom edges, tiled so that the first of them lies on the clicked pixel.
struct FillPattern {
    const CellPlane* plane;
    int offsetX, offsetY;
};

struct FillResult {
    bool filled = false;  // false: (x, y) was ink and nothing changed
    PlaneRect cells;      // the cells of the bounding box of the region
};

// Sets every paper pixel of edited (inside width × height) that is
// 4-connected through paper to (x, y), or with a pattern only those where the
// tiled pattern has ink. Never clears a pixel or touches attribute bytes.
FillResult FloodFill(CellPlane& edited, int width, int height, int x, int y, const FillPattern* pattern);
