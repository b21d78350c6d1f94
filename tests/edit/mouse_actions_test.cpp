/*
 * Checks the mouse-handling pieces: selected colours applied to and read from an attribute byte,
 * the cursor modes with their action pairs and help texts, pixel edits on a frame or its mask with
 * the redraw they ask for, and the two-click rectangle selection. The attribute byte holds ink in
 * bits 0 to 2, paper in bits 3 to 5, bright in bit 6 and flash in bit 7.
 */
#include "edit/mouse_actions.h"

#include <gtest/gtest.h>

namespace {

// The four values set ink, paper, bright and flash; 8 keeps ink or paper and 2 keeps bright or
// flash. In the last case 0x78 with ink 7, paper 0, bright 0 and flash 1 becomes 0x80 | 0x07 =
// 0x87.
TEST(SelectedColours, AppliedPartByPartTransparentPartsKept) {
    struct Case {
        SelectedColours colours;
        Attribute before, want;
    };
    const Case cases[] = {
        {{8, 8, 2, 2}, 0xC5, 0xC5},  // all transparent
        {{3, 8, 2, 2}, 0x38, 0x3B},  // ink only
        {{8, 2, 2, 2}, 0x3F, 0x17},  // paper only
        {{8, 8, 1, 2}, 0x38, 0x78},  // bright only
        {{8, 8, 2, 0}, 0xB8, 0x38},  // flash off
        {{7, 0, 0, 1}, 0x78, 0x87},  // everything
    };
    for (const Case& c : cases) EXPECT_EQ(ApplySelectedColours(c.before, c.colours), c.want) << int(c.before);
}

TEST(SelectedColours, GetAttributesSplitsTheByte) {
    // 0xC5 is 1100 0101: ink 101 = 5, paper 000, and bright and flash both set.
    const SelectedColours c = ColoursOfAttribute(0xC5);
    EXPECT_EQ(c.paper, 0);
    EXPECT_EQ(c.ink, 5);
    EXPECT_EQ(c.bright, 1);
    EXPECT_EQ(c.flash, 1);
}

// The cursor-mode tool: pixel, select, attribute mode and round again; a
// temporary mode gives way to pixel mode.
TEST(CursorModes, TheToolCyclesTheBasicModes) {
    // want is indexed by the mode value itself.
    const int want[] = {SelectMode, AttributeMode, PixelMode, PixelMode, PixelMode, PixelMode};
    for (int mode = PixelMode; mode <= PatternFillMode; ++mode)
        EXPECT_EQ(NextBasicMode(mode), want[mode]) << mode;
}

TEST(CursorModes, ActionPairsAndHelpTexts) {
    const ActionPair want[] = {{1, 2}, {3, 4}, {5, 6}, {9, 10}, {7, 10}, {8, 10}};
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_EQ(ModeActions(mode).leftAction, want[mode].leftAction) << mode;
        EXPECT_EQ(ModeActions(mode).rightAction, want[mode].rightAction) << mode;
    }
    // Select mode's right action follows the selection state 0, 1 or 2, and attribute mode
    // switches to mask and graphic toggles when the last argument is true.
    EXPECT_STREQ(ModeHelpText(PixelMode, 0, false), "Set Pixel/Reset Pixel");
    EXPECT_STREQ(ModeHelpText(SelectMode, 0, false), "Toggle Pixel/Select zone");
    EXPECT_STREQ(ModeHelpText(SelectMode, 1, false), "Toggle Pixel/Close selection");
    EXPECT_STREQ(ModeHelpText(SelectMode, 2, false), "Toggle Pixel/Discard selection");
    EXPECT_STREQ(ModeHelpText(AttributeMode, 0, false), "Set Attributes/Get Attributes");
    EXPECT_STREQ(ModeHelpText(AttributeMode, 0, true), "Toggle mask/Toggle graphic");
    EXPECT_STREQ(ModeHelpText(PasteMode, 0, false), "Paste/Cancel paste");
    EXPECT_STREQ(ModeHelpText(FillMode, 0, false), "Fill/Cancel fill");
    EXPECT_STREQ(ModeHelpText(PatternFillMode, 0, false), "Pattern Fill/Cancel fill");
}

// A 16 × 8 frame with a mask plane: cell 0 has attribute 0x3A (ink 2).
struct PixelEditTest : ::testing::Test {
    CellPlane frame{16, 8};
    PixelEditTest() {
        frame.mask = new CellPlane(16, 8);
        // 0x3A also has paper 7, with bright and flash clear.
        frame.Cell(0, 0)[CellAttributeOffset] = 0x3A;
    }
    // The braces give view mask then use mask, so maskView edits in mask view.
    MaskView normal{0, 0}, maskView{1, 1};
};

// Colours {5, 8, 2, 2} change only ink, so 0x3A becomes 0x3D whatever the pixel action does.
TEST_F(PixelEditTest, SetResetToggleChangeThePixelAndApplyTheColours) {
    struct Case {
        int action;
        bool before, after;
    };
    const Case cases[] = {{ActionSetPixel, false, true},    {ActionSetPixel, true, true},
                          {ActionResetPixel, true, false},  {ActionResetPixel, false, false},
                          {ActionTogglePixel, false, true}, {ActionTogglePixel, true, false}};
    for (const Case& c : cases) {
        frame.SetPixel(3, 4, c.before);
        // Resetting the attribute each round measures the expected 0x3D from 0x3A.
        frame.Cell(0, 0)[CellAttributeOffset] = 0x3A;
        ApplyPixelEdit(frame, frame, normal, {5, 8, 2, 2}, c.action, 3, 4);
        EXPECT_EQ(frame.Pixel(3, 4), c.after) << c.action;
        EXPECT_EQ(frame.Cell(0, 0)[CellAttributeOffset], 0x3D) << c.action;
    }
}

TEST_F(PixelEditTest, TheCellIsRedrawnOnlyWhenItsAttributeChanged) {
    // All-transparent colours, and ink 2, which cell 0 already has, leave 0x3A alone and ask for a
    // pixel redraw; ink 3 makes 0x3B and a cell redraw, and bright 1 then makes 0x7B.
    EXPECT_EQ(ApplyPixelEdit(frame, frame, normal, {8, 8, 2, 2}, ActionSetPixel, 1, 1), PixelRedraw::Pixel);
    EXPECT_EQ(ApplyPixelEdit(frame, frame, normal, {2, 8, 2, 2}, ActionSetPixel, 2, 1), PixelRedraw::Pixel);
    EXPECT_EQ(ApplyPixelEdit(frame, frame, normal, {3, 8, 2, 2}, ActionSetPixel, 3, 1), PixelRedraw::Cell);
    EXPECT_EQ(frame.Cell(0, 0)[CellAttributeOffset], 0x3B);
    EXPECT_EQ(ApplyPixelEdit(frame, frame, normal, {8, 8, 1, 2}, ActionSetAttributes, 3, 1),
              PixelRedraw::Cell);
    EXPECT_EQ(frame.Cell(0, 0)[CellAttributeOffset], 0x7B);
    EXPECT_EQ(frame.Cell(1, 0)[CellAttributeOffset], NewCellAttribute);  // other cells untouched
}

TEST_F(PixelEditTest, MaskViewEditsTheMaskAndNeverTheAttribute) {
    CellPlane& mask = *frame.mask;
    // Even with every colour set, mask view leaves the attribute at 0x3A and the graphic pixel
    // paper.
    ApplyPixelEdit(frame, mask, maskView, {1, 1, 1, 1}, ActionSetPixel, 9, 2);
    EXPECT_TRUE(mask.Pixel(9, 2));
    EXPECT_FALSE(frame.Pixel(9, 2));
    // attribute mode: left inverts the mask pixel, right the graphic pixel
    ApplyPixelEdit(frame, mask, maskView, {1, 1, 1, 1}, ActionSetAttributes, 9, 2);
    EXPECT_FALSE(mask.Pixel(9, 2));
    // Inverting the graphic pixel changes no attribute, so only a pixel redraw is asked for.
    EXPECT_EQ(ApplyPixelEdit(frame, mask, maskView, {1, 1, 1, 1}, ActionGetAttributes, 9, 2),
              PixelRedraw::Pixel);
    EXPECT_TRUE(frame.Pixel(9, 2));
    EXPECT_FALSE(mask.Pixel(9, 2));
    EXPECT_EQ(frame.Cell(0, 0)[CellAttributeOffset], 0x3A);
    EXPECT_EQ(frame.Cell(1, 0)[CellAttributeOffset], NewCellAttribute);
}

// Set, reset and toggle pixel and set attributes repeat on a drag; get attributes does so only
// when the second argument is true.
TEST(PixelEdits, DragsRepeatOnlyThePixelEdits) {
    for (int action = ActionSetPixel; action <= ActionCancel; ++action) {
        const bool edit = action <= ActionTogglePixel || action == ActionSetAttributes;
        EXPECT_EQ(IsPixelEdit(action, false), edit) << action;
        EXPECT_EQ(IsPixelEdit(action, true), edit || action == ActionGetAttributes) << action;
    }
}

// Corners 10,3 and 2,7 are ordered and made exclusive: x from 2 to 10 + 1 = 11, y from 3 to 7 + 1
// = 8. The third click returns that rectangle, so its highlight can go, and zeroes the corners.
TEST(Selection, TwoClicksCloseARectangleAndAThirdDiscardsIt) {
    Selection s;
    EXPECT_TRUE(AdvanceSelection(s, 10, 3).Empty());
    EXPECT_EQ(s.selectionState, FirstCornerSetState);
    EXPECT_EQ(AdvanceSelection(s, 2, 7), (PlaneRect{2, 3, 11, 8}));
    EXPECT_EQ(s.selectionState, ClosedSelectionState);
    EXPECT_EQ((PlaneRect{s.selX0, s.selY0, s.selX1, s.selY1}), (PlaneRect{2, 3, 11, 8}));
    EXPECT_EQ(AdvanceSelection(s, 40, 40), (PlaneRect{2, 3, 11, 8}));
    EXPECT_EQ(s.selectionState, NoSelectionState);
    EXPECT_EQ((PlaneRect{s.selX0, s.selY0, s.selX1, s.selY1}), (PlaneRect{0, 0, 0, 0}));
    AdvanceSelection(s, 5, 6);
    EXPECT_EQ(AdvanceSelection(s, 5, 6), (PlaneRect{5, 6, 6, 7}));  // the same pixel twice: 1 × 1
}

// Clearing reports the rectangle whose highlight goes, only for a closed
// selection, and leaves no corner behind that a next click could take up.
TEST(Selection, ClearingForgetsEveryStateAndReportsOnlyAClosedRectangle) {
    struct Case {
        const char* name;
        Selection before;
        PlaneRect highlighted;
    };
    const Case cases[] = {
        {"closed", {ClosedSelectionState, 2, 3, 11, 8}, {2, 3, 11, 8}},
        {"first corner set", {FirstCornerSetState, 10, 3, 0, 0}, {}},
        {"none", {NoSelectionState, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        Selection s = c.before;
        // PlaneRect{} is the answer for a selection that was never closed.
        EXPECT_EQ(ClearSelection(s), c.highlighted) << c.name;
        EXPECT_EQ(s.selectionState, NoSelectionState) << c.name;
        EXPECT_EQ((PlaneRect{s.selX0, s.selY0, s.selX1, s.selY1}), (PlaneRect{0, 0, 0, 0})) << c.name;
        // The next click starts a new selection at its own pixel.
        AdvanceSelection(s, 4, 4);
        EXPECT_EQ(AdvanceSelection(s, 6, 5), (PlaneRect{4, 4, 7, 6})) << c.name;
    }
}

}  // namespace
