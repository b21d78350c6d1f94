#pragma once
// Whole-frame undo and redo snapshots: a frame's pixels inside the plane
// size, its attribute bytes and, for a graphic with a mask, its mask plane's
// pixels. At most MaxUndoSteps undo snapshots are kept.
#include "edit/editor_state.h"
#include "graphic/cell_plane.h"

constexpr int MaxUndoSteps = 4;

// A new snapshot plane of width × height (no bitmaps) holding the pixels of
// frame with x < width and y < height, all its attribute bytes and, when
// withMask, a mask plane with its mask plane's pixels.
CellPlane* TakeSnapshot(const CellPlane& frame, int width, int height, bool withMask);
// Copies the pixels (x < width, y < height) and attribute bytes of snapshot
// into frame and, when withMask and the snapshot has one, its mask pixels
// into the frame's mask plane; other pixels of frame are left alone.
void RestoreSnapshot(CellPlane& frame, const CellPlane& snapshot, int width, int height, bool withMask);

// Pushes a snapshot of frame on the undo list, dropping the oldest beyond
// MaxUndoSteps; with clearRedo the redo list is emptied first.
void PushUndo(UndoHistory& history, const CellPlane& frame, int width, int height, bool withMask,
              bool clearRedo);
// Pushes a snapshot of frame on the redo list.
void PushRedo(UndoHistory& history, const CellPlane& frame, int width, int height, bool withMask);
// Undo: frame goes to the redo list and the newest undo snapshot into frame.
// Returns false, changing nothing, when the undo list is empty.
bool UndoStep(UndoHistory& history, CellPlane& frame, int width, int height, bool withMask);
// Redo: frame goes to the undo list (the redo list is kept) and the newest
// redo snapshot into frame. Returns false when the redo list is empty.
bool RedoStep(UndoHistory& history, CellPlane& frame, int width, int height, bool withMask);
// Empties both lists.
void ClearHistory(UndoHistory& history);
