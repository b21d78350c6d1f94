#pragma once
// The editor's own clipboard: Copy fills it from the selection (or the whole
// plane) and paste and pattern fill read it. Independent of the graphics,
// so a copy from one graphic can be pasted into another.
#include <cstdint>
#include <memory>

#include "edit/editor_state.h"
#include "graphic/cell_plane.h"
#include "graphic/render.h"

struct ClipboardState {
    // The copied rectangle widened left and up to the character grid; the
    // first copied pixel's place in its first cell is kept in loadedLayers
    // (x) and loadedLastIndex (y).
    std::unique_ptr<CellPlane> clipboardPlane;
    int32_t clipboardValid = 0;     // 1 once anything was copied
    int32_t clipboardFromMask = 0;  // 1: copied from a mask plane; paste takes no attributes

    int clipboardOffsetX() const { return clipboardPlane->loadedLayers; }
    int clipboardOffsetY() const { return clipboardPlane->loadedLastIndex; }
};

// Copies the closed selection of source (the frame, or its mask plane when
// fromMask) with the attribute bytes of the frame's cells it touches. Without
// a closed selection the whole plane is copied and the selection becomes
// state 0 with the whole plane as its rectangle. Returns the copied pixel
// rectangle.
PlaneRect CopyToClipboard(ClipboardState& clipboard, const CellPlane& source, const CellPlane& frame,
                          Selection& selection, int planeWidth, int planeHeight, bool fromMask);

// Pastes the clipboard's copied pixels, opaque, with the first at (x, y) of
// edited, cut at the plane's edges. With attributesAllowed (not mask view),
// when (x, y) lies at the clipboard's offsets inside its cell and the copy
// did not come from a mask, the clipboard cells' attributes replace those of
// the frame's cells from (x / 8, y / 8) that lie inside the plane. Returns
// the cells the pasted pixels touch; (x, y) must lie inside the plane.
PlaneRect PasteClipboard(const ClipboardState& clipboard, CellPlane& edited, CellPlane& frame, int x, int y,
                         int planeWidth, int planeHeight, bool attributesAllowed);
