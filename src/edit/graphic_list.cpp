/*
 * Making a graphic current goes through SetCurrentSlot, and StartShowing then resets the
 * per-graphic state. Closing shifts the list down and reuses both steps, or calls ShowNoGraphic
 * when no graphic is left.
 */
#include "edit/graphic_list.h"

#include "edit/mask_view.h"
#include "edit/mouse_actions.h"
#include "edit/undo.h"
#include "graphic/graphic.h"

void TakePlaneSize(PlaneGeometry& plane, const CellPlane& frame) {
    plane.planeWidth = frame.width;
    plane.planeHeight = frame.height;
    plane.planeWidthChars = frame.widthChars;
    plane.planeHeightChars = frame.heightChars;
}

void SetCurrentSlot(EditorState& s, int slot) {
    s.currentSlot = slot;
    s.currentGraphic = s.graphics[slot];
    // The slot must hold a graphic: its first frame is dereferenced for the plane size.
    s.currentPlane = s.currentGraphic->firstFrame;
    s.frameCount = s.currentGraphic->frameCount;
    TakePlaneSize(s, *s.currentPlane);
}

void StartShowing(EditorState& s) {
    ResetMaskView(s, s.currentGraphic);
    s.currentFrameNumber = 1;
    ClearSelection(s);
    ClearHistory(s);
}

void CloseCurrentGraphic(EditorState& s) {
    if (s.graphicCount == 0) return;
    Graphic* closed = s.graphics[s.currentSlot];
    s.currentGraphic = nullptr;
    s.currentPlane = nullptr;
    --s.graphicCount;
    // Pointers are moved down and the last slot cleared before the delete, so no slot refers to
    // the deleted graphic.
    for (int slot = s.currentSlot; slot < s.graphicCount; ++slot) s.graphics[slot] = s.graphics[slot + 1];
    s.graphics[s.graphicCount] = nullptr;
    delete closed;
    ClearSelection(s);

    if (s.graphicCount > 0) {
        // The same slot now holds the next graphic; when the last one was closed, the new last one
        // is taken. With 3 open and slot 2 closed, slot 1 becomes current.
        SetCurrentSlot(s, s.currentSlot < s.graphicCount ? s.currentSlot : s.graphicCount - 1);
        StartShowing(s);
        return;
    }
    ShowNoGraphic(s);
}

void ShowNoGraphic(EditorState& s) {
    s.currentGraphic = nullptr;
    s.currentPlane = nullptr;
    s.currentSlot = 0;
    s.currentFrameNumber = s.frameCount = 0;
    // Assigns only the PlaneGeometry base, restoring its defaults of 1 by 1 pixels and 0 cells.
    static_cast<PlaneGeometry&>(s) = PlaneGeometry{};
    ClearSelection(s);
    ResetMaskView(s, nullptr);
    ClearHistory(s);
}
