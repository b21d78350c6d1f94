#pragma once
// The rectangle that the edits and the redraw routines hand each other:
// in character cells after an effect, in pixels for a pixel-rectangle
// redraw; Copy uses it as its working rectangle.
#include <cstdint>

struct DirtyRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1 and y1 exclusive
};

extern DirtyRect dirtyRect;
