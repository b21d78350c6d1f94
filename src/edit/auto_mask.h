#pragma once
// The automatic mask of a frame.
#include "graphic/cell_plane.h"

// Makes mask (the frame's mask plane) ink exactly where the frame is paper
// and that paper is 4-connected through paper to the border of the
// width × height plane; everywhere else inside the plane it becomes paper.
// Mask pixels of partial cells beyond the plane keep their value unless
// the frame has ink there. The frame is not changed.
void AutoMask(const CellPlane& frame, CellPlane& mask, int width, int height);
