/*
 * Cursor modes index a table of left and right actions, and small helpers map modes and selection
 * states to help text and to the next basic mode. Pixel edits change one pixel and possibly the
 * frame's attribute byte, and report how much must be redrawn. Selection clicks walk a three-state
 * machine: no selection, then a first corner, then a closed rectangle, and back to none.
 */
#include "edit/mouse_actions.h"

#include <algorithm>

namespace {
// Indexed by CursorMode, so the rows must stay in that enum's order.
constexpr ActionPair modeActions[] = {
    {ActionSetPixel, ActionResetPixel},
    {ActionTogglePixel, ActionSelectZone},
    {ActionSetAttributes, ActionGetAttributes},
    {ActionPaste, ActionCancel},
    {ActionFill, ActionCancel},
    {ActionPatternFill, ActionCancel},
};
constexpr int ModeCount = int(sizeof modeActions / sizeof modeActions[0]);

constexpr const char* selectHelp[] = {"Toggle Pixel/Select zone", "Toggle Pixel/Close selection",
                                      "Toggle Pixel/Discard selection"};
}  // namespace

// Out-of-range modes are clamped to the first or last row instead of being read past the table.
ActionPair ModeActions(int cursorMode) { return modeActions[std::clamp(cursorMode, 0, ModeCount - 1)]; }

int NextBasicMode(int cursorMode) {
    switch (cursorMode) {
        case PixelMode:
            return SelectMode;
        case SelectMode:
            return AttributeMode;
        default:
            return PixelMode;
    }
}

const char* ModeHelpText(int cursorMode, int selectionState, bool maskView) {
    switch (cursorMode) {
        case PixelMode:
            return "Set Pixel/Reset Pixel";
        case SelectMode:
            // Indexed by selection state 0 to 2, clamped like the mode table.
            return selectHelp[std::clamp(selectionState, 0, 2)];
        case AttributeMode:
            return maskView ? "Toggle mask/Toggle graphic" : "Set Attributes/Get Attributes";
        case PasteMode:
            return "Paste/Cancel paste";
        case FillMode:
            return "Fill/Cancel fill";
        default:
            // Covers pattern fill mode and any unknown mode.
            return "Pattern Fill/Cancel fill";
    }
}

Attribute ApplySelectedColours(Attribute a, const SelectedColours& c) {
    // A choice below its transparent value replaces that part of the attribute. For example, ink 8
    // keeps the attribute's ink, while ink 3 sets ink 3.
    auto chosen = [](int choice, int transparent, int kept) { return choice < transparent ? choice : kept; };
    return MakeAttribute(
        chosen(c.ink, TransparentColour, InkOf(a)), chosen(c.paper, TransparentColour, PaperOf(a)),
        chosen(c.bright, TransparentLevel, BrightOf(a)), chosen(c.flash, TransparentLevel, FlashOf(a)));
}

SelectedColours ColoursOfAttribute(Attribute a) {
    SelectedColours c;
    c.paper = PaperOf(a);
    c.ink = InkOf(a);
    c.bright = BrightOf(a);
    c.flash = FlashOf(a);
    return c;
}

bool IsPixelEdit(int action, bool inMaskView) {
    return action == ActionSetPixel || action == ActionResetPixel || action == ActionTogglePixel ||
           action == ActionSetAttributes || (action == ActionGetAttributes && inMaskView);
}

PixelRedraw ApplyPixelEdit(CellPlane& frame, CellPlane& edited, const MaskView& view,
                           const SelectedColours& colours, int action, int x, int y) {
    // A reference to the frame's attribute byte, so the changes below are written straight into
    // the frame. The copy in before tells a cell redraw from a pixel redraw.
    Attribute& a = frame.AttributeAt(x, y);
    const Attribute before = a;
    switch (action) {
        case ActionSetPixel:
        case ActionResetPixel:
        case ActionTogglePixel:
            edited.SetPixel(x, y,
                            action == ActionSetPixel || (action == ActionTogglePixel && !edited.Pixel(x, y)));
            // Colours are applied only while viewMask is 0, so a stroke on the mask leaves
            // attributes unchanged.
            if (view.viewMask == 0) a = ApplySelectedColours(a, colours);
            break;
        case ActionSetAttributes:
            if (view.InMaskView())
                edited.SetPixel(x, y, !edited.Pixel(x, y));
            else
                a = ApplySelectedColours(a, colours);
            break;
        case ActionGetAttributes:  // in mask view: the graphic's pixel, not the mask's
            if (!view.InMaskView()) return PixelRedraw::None;
            // Toggles the frame's own pixel while the mask is shown, unlike the other actions,
            // which change edited.
            frame.SetPixel(x, y, !frame.Pixel(x, y));
            break;
        default:
            return PixelRedraw::None;
    }
    // Only the byte's value decides: applying colours that change nothing reports a pixel redraw.
    return a == before ? PixelRedraw::Pixel : PixelRedraw::Cell;
}

PlaneRect AdvanceSelection(Selection& s, int x, int y) {
    switch (s.selectionState) {
        case NoSelectionState:
            s.selX0 = x;
            s.selY0 = y;
            s.selectionState = FirstCornerSetState;
            return {};
        case FirstCornerSetState: {
            const int x0 = s.selX0, y0 = s.selY0;
            s.selX0 = std::min(x0, x);
            // Corners are ordered and the ends made exclusive, so both clicked pixels fall inside.
            // Clicks at (5, 9) then (2, 3) give x 2 to 6 and y 3 to 10.
            s.selX1 = std::max(x0, x) + 1;
            s.selY0 = std::min(y0, y);
            s.selY1 = std::max(y0, y) + 1;
            s.selectionState = ClosedSelectionState;
            return {s.selX0, s.selY0, s.selX1, s.selY1};
        }
        default:
            // A click on a closed selection discards it and returns its rectangle to be rendered
            // away.
            return ClearSelection(s);
    }
}

PlaneRect ClearSelection(Selection& s) {
    // Only a closed selection has a highlight, so a first corner alone gives an empty rectangle.
    const PlaneRect old = s.Closed() ? PlaneRect{s.selX0, s.selY0, s.selX1, s.selY1} : PlaneRect{};
    s.selectionState = NoSelectionState;
    s.selX0 = s.selY0 = s.selX1 = s.selY1 = 0;
    return old;
}
