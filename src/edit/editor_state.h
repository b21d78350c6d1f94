#pragma once
// The editor state that the edits share, as plain records. The main window
// owns one of each (it derives from EditorState, so the fields keep their
// names there); every edit takes the records it reads and writes.
#include <cstdint>

#include "graphic/render.h"  // NoSelectionState, ClosedSelectionState

struct CellPlane;
struct Graphic;

constexpr int FirstCornerSetState = 1;

// The selection rectangle: in FirstCornerSetState (selX0, selY0) is the first
// corner; in ClosedSelectionState the rectangle is selX0 <= x < selX1,
// selY0 <= y < selY1.
struct Selection {
    int32_t selectionState = NoSelectionState;
    int32_t selX0 = 0, selY0 = 0, selX1 = 0, selY1 = 0;

    bool Closed() const { return selectionState == ClosedSelectionState; }
};

// The chosen colours: ink and paper 0-7 or 8, bright and flash 0-1 or 2;
// 8 and 2 leave that part of an attribute as it is.
struct SelectedColours {
    int32_t ink = 0, paper = 0, bright = 0, flash = 0;
};

// The cursor mode with its pair of mouse actions, and the basic mode to
// return to from a temporary one.
struct CursorModes {
    int32_t cursorMode = 0, basicMode = 0, leftAction = 0, rightAction = 0;
};

// The values of heldButton: the button whose stroke is going on.
enum HeldButton : int32_t {
    NoHeldButton = 0,
    LeftHeld = 1,
    RightHeld = 2,
};

// The stroke on the canvas: the button whose stroke is going on and the
// last pixel the stroke reached, which a drag's next line starts from.
struct StrokeState {
    int32_t heldButton = NoHeldButton;
    int32_t lastMouseX = 0, lastMouseY = 0;
};

struct EffectOptions {
    int32_t effectsTarget = 0;  // 0 pixels and attributes, 1 pixels only, 2 attributes only
    bool effectsOnPixels = false, effectsOnAttributes = false, effectsShift = false, effectsByChar = false;
};

// Mask view is on when both are 1: pixel edits then go to the mask plane.
struct MaskView {
    int32_t viewMask = 0;
    int32_t useMask = 0;

    bool InMaskView() const { return useMask == 1 && viewMask == 1; }
};

// Undo and redo snapshots of the current frame, newest first, linked
// through next; snapshot is a working reference only.
struct UndoHistory {
    CellPlane* undoList = nullptr;
    CellPlane* redoList = nullptr;
    CellPlane* snapshot = nullptr;
    int32_t undoCount = 0, redoCount = 0;
};

// The size of the current plane, in pixels and in character cells.
struct PlaneGeometry {
    int32_t planeWidth = 1, planeHeight = 1;
    int32_t planeWidthChars = 0, planeHeightChars = 0;
};

constexpr int MaxOpenGraphics = 12;

// The open graphics in slots 0 to graphicCount - 1 (owned), the current one
// with its frame shown, currentPlane, numbered from 1; all null and 0 while
// none is open.
struct GraphicList {
    Graphic* graphics[MaxOpenGraphics] = {};
    Graphic* currentGraphic = nullptr;
    CellPlane* currentPlane = nullptr;
    int32_t graphicCount = 0, currentSlot = 0;
    int32_t currentFrameNumber = 0, frameCount = 0;
};

struct EditorState : GraphicList,
                     Selection,
                     SelectedColours,
                     CursorModes,
                     StrokeState,
                     EffectOptions,
                     MaskView,
                     UndoHistory,
                     PlaneGeometry {};
