#pragma once
// The actions a mouse button performs at one pixel, the cursor modes that
// pair them, and the pixel and selection edits behind them. Display-free:
// each edit reports what it changed and the caller renders and shows it.
#include <cstdint>

#include "edit/editor_state.h"
#include "graphic/attribute.h"
#include "graphic/cell_plane.h"
#include "graphic/render.h"

enum MouseAction : int32_t {
    ActionSetPixel = 1,
    ActionResetPixel = 2,
    ActionTogglePixel = 3,
    ActionSelectZone = 4,
    ActionSetAttributes = 5,
    ActionGetAttributes = 6,
    ActionFill = 7,
    ActionPatternFill = 8,
    ActionPaste = 9,
    ActionCancel = 10,
};

enum CursorMode : int32_t {
    PixelMode = 0,
    SelectMode = 1,
    AttributeMode = 2,
    PasteMode = 3,
    FillMode = 4,
    PatternFillMode = 5,
};
constexpr int BasicModeCount = 3;  // modes 0-2; the others end with the right button

struct ActionPair {
    int32_t leftAction, rightAction;
};
// The left and right actions of a cursor mode (0-5).
ActionPair ModeActions(int cursorMode);

// The basic mode the cursor-mode tool goes to from cursorMode: pixel, select
// and attribute mode in turn; from a temporary mode, pixel mode.
int NextBasicMode(int cursorMode);

// The status help text of a cursor mode, untranslated: select mode by the
// selection state, attribute mode by mask view.
const char* ModeHelpText(int cursorMode, int selectionState, bool maskView);

// The selected colours applied to attribute a, transparent parts kept.
Attribute ApplySelectedColours(Attribute a, const SelectedColours& colours);
// The colours of attribute a, as get attributes takes them.
SelectedColours ColoursOfAttribute(Attribute a);

// How a pixel edit must be shown: nothing, the one pixel, or its whole cell
// (when the cell's attribute byte changed).
enum class PixelRedraw { None, Pixel, Cell };

// Whether action changes pixels or attributes at one pixel (the actions a
// drag repeats along its path): 1, 2, 3, 5 and, in mask view, 6.
bool IsPixelEdit(int action, bool inMaskView);

// Performs a pixel edit (IsPixelEdit) at (x, y): edited is the plane pixels
// change in (the frame or, in mask view, its mask plane); attribute bytes
// are always the frame's. The caller sets modified.
PixelRedraw ApplyPixelEdit(CellPlane& frame, CellPlane& edited, const MaskView& view,
                           const SelectedColours& colours, int action, int x, int y);

// Advances the selection state machine for a click at (x, y). Returns the
// pixel rectangle whose look changed (the new or the discarded rectangle),
// empty when only a first corner was set.
PlaneRect AdvanceSelection(Selection& selection, int x, int y);

// Forgets the selection, a first corner as well. Returns the rectangle of a
// closed selection, whose highlight is to be rendered away, or an empty one.
PlaneRect ClearSelection(Selection& selection);
