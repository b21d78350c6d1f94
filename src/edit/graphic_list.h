#pragma once
// The steps on the list of open graphics: making a slot current, the state a
// graphic is shown with, and closing the current graphic. Display-free: the
// main window updates its menu, title and canvas after each.
#include "edit/editor_state.h"

// The plane size of frame, in pixels and in character cells; every frame and
// mask plane of a graphic has one size.
void TakePlaneSize(PlaneGeometry& plane, const CellPlane& frame);

// Makes the graphic in slot current at its first frame, with its frame count
// and plane size. The rest of the state is left for StartShowing.
void SetCurrentSlot(EditorState& state, int slot);

// The state the current graphic starts being shown with: frame 1, mask view
// off and Use mask as its layers have it, no selection, empty undo lists.
void StartShowing(EditorState& state);

// The state of an editor that shows no graphic: no current one, plane size,
// selection, mask state and undo lists as before any graphic opened. The
// list itself is left as it is.
void ShowNoGraphic(EditorState& state);

// Closes and deletes the current graphic; nothing is left pointing at it.
// The graphics above move down a slot and the one now in its slot (the new
// last one, when the last closed) is current as StartShowing leaves it. With
// none left the list, plane size, selection, mask state and undo lists are
// as before any graphic opened. The selection goes unrendered: it belonged
// to the closed frame.
void CloseCurrentGraphic(EditorState& state);
