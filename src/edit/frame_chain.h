#pragma once
// The chain of frames of a graphic: blank frames, and frames taken out of
// the chain and put back at a position (positions count from 1).
#include "graphic/graphic.h"

// A blank frame of the first frame's size with its cached bitmaps, and a
// blank mask plane with its own when the graphic uses a mask.
CellPlane* NewBlankFrame(const Graphic& graphic);
// Gives a frame a blank mask plane with its cached bitmaps; false when it
// already had one, which is kept as it is.
bool AddBlankMask(CellPlane& frame);
// Gives every frame without one a blank mask plane, or, out of memory, none.
void AddBlankMasks(Graphic& graphic);
// Links frame into the chain so that it becomes frame number position
// (1 to frameCount + 1); frameCount is not changed.
void LinkFrame(Graphic& graphic, CellPlane* frame, int position);
// Takes frame number position out of the chain and returns it, unlinked;
// frameCount is not changed.
CellPlane* UnlinkFrame(Graphic& graphic, int position);
