// Drawing on the canvas as a user does: real mouse presses and drags and
// keys over the focused canvas, then the graphic's bytes, the undo steps,
// the status texts and what the canvas shows.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/uiaction.h>

#include "canvas/canvas_redraw.h"
#include "edit/line_walk.h"
#include "edit/mouse_actions.h"
#include "edit/text_planes.h"
#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "graphic/render.h"
#include "support/canvas_screen.h"

namespace {

// Zoom x8, all colours transparent unless a test says otherwise.
const std::string Settings = "\nZoom=5;\nAutoZoom=0;\nPixel_grid=0;\nCharacter_grid=0;\n";

class CanvasInput : public FrameTest {
protected:
    TheFrame& Open(const std::string& extra, int w, int h, bool withMask = false) {
        TheFrame& f = Start(Settings + extra);
        f.RegisterGraphic(new Graphic(w, h, withMask, 1), false);
        f.ShowCurrentGraphic();
        FocusCanvas(f);
        return f;
    }
    // The screen position of the middle of plane pixel (x, y).
    wxPoint At(int x, int y) const {
        const int z = zoomTable[frame->zoomIndex];
        return frame->canvas->ClientToScreen(wxPoint(x * z + z / 2, y * z + z / 2));
    }
    void MoveTo(int x, int y) { MovePointer(At(x, y)); }
    void Click(int x, int y, int button = wxMOUSE_BTN_LEFT) {
        MoveTo(x, y);
        ClickButton(button);
    }
    // Presses at the first point, moves through the others one pixel at a
    // time and releases at the last.
    void Drag(const std::vector<PixelPoint>& path, int button = wxMOUSE_BTN_LEFT) {
        MoveTo(path[0].x, path[0].y);
        PressButton(button);
        for (size_t i = 1; i < path.size(); ++i) {
            PixelPoint p = path[i - 1];
            while (!(p == path[i])) {
                p.x += (path[i].x > p.x) - (path[i].x < p.x);
                p.y += (path[i].y > p.y) - (path[i].y < p.y);
                MovePointer(At(p.x, p.y));
            }
        }
        ReleaseButton(button);
        MoveTo(path.back().x, path.back().y);  // an event without buttons ends the stroke
    }
    void Key(int keycode, int modifiers = wxMOD_NONE) { TypeKey(keycode, modifiers); }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        DispatchPending();
    }
    wxString Status(int field) const { return frame->GetStatusBar()->GetStatusText(field); }
    CellPlane& Plane() const { return *frame->currentPlane; }

    // The visible canvas on the screen shows the current plane (normal or
    // mask view; grids are off).
    ::testing::AssertionResult ScreenShowsThePlane() const { return ScreenShowsCanvas(*frame); }
};

TEST_F(CanvasInput, PointerMotionShowsTheReadoutAndTheModeHelp) {
    TheFrame& f = Open("Cursor_Mode=0;\n", 32, 24);
    Plane().Cell(0, 0)[CellAttributeOffset] = 0xC5;
    f.heldButton = LeftHeld;
    MovePointer(f.canvas->ClientToScreen(wxPoint(17, 9)));
    EXPECT_EQ(Status(1), "P:(2, 1) - C:(0, 0) - Attr: 197 (I:5 P:0 B:1 F:1)");
    EXPECT_EQ(Status(0), "Set Pixel/Reset Pixel");
    EXPECT_EQ(f.heldButton, NoHeldButton);
    EXPECT_EQ(f.undoCount, 0);
    EXPECT_EQ(f.currentGraphic->modified, 0);
}

TEST_F(CanvasInput, AStrokeSetsEveryPixelOfItsPathAsOneUndoStep) {
    TheFrame& f = Open("Cursor_Mode=0;\nInk=2;\n", 32, 24);
    Drag({{2, 3}, {20, 3}, {20, 9}});
    std::vector<std::string> want(12, std::string(24, '.'));
    for (int x = 2; x <= 20; ++x) want[3][size_t(x)] = '#';
    for (int y = 3; y <= 9; ++y) want[size_t(y)][20] = '#';
    EXPECT_EQ(RowsOf(Plane(), 24, 12), want);
    EXPECT_EQ(f.undoCount, 1);
    EXPECT_EQ(f.currentGraphic->modified, 1);
    EXPECT_EQ(Plane().Cell(1, 0)[CellAttributeOffset], 0x3A);  // ink 2 where the stroke passed
    EXPECT_EQ(Plane().Cell(0, 1)[CellAttributeOffset], NewCellAttribute);
    EXPECT_TRUE(ScreenShowsThePlane());

    // the right button resets along its path, as a second step
    Drag({{4, 3}, {12, 3}}, wxMOUSE_BTN_RIGHT);
    for (int x = 4; x <= 12; ++x) want[3][size_t(x)] = '.';
    EXPECT_EQ(RowsOf(Plane(), 24, 12), want);
    EXPECT_EQ(f.undoCount, 2);
    EXPECT_TRUE(ScreenShowsThePlane());
}

TEST_F(CanvasInput, RightClicksInSelectModeSelectWithoutUndoSteps) {
    TheFrame& f = Open("Cursor_Mode=1;\n", 32, 24);
    Click(10, 3, wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(f.selectionState, FirstCornerSetState);
    EXPECT_EQ(Status(0), "Toggle Pixel/Close selection");
    Click(2, 7, wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(f.selectionState, ClosedSelectionState);
    EXPECT_EQ((PlaneRect{f.selX0, f.selY0, f.selX1, f.selY1}), (PlaneRect{2, 3, 11, 8}));
    EXPECT_EQ(Status(0), "Toggle Pixel/Discard selection");
    EXPECT_TRUE(ScreenShowsThePlane());  // drawn in the selection palette
    EXPECT_EQ(f.undoCount, 0);
    Click(5, 5);  // the left button toggles
    EXPECT_TRUE(Plane().Pixel(5, 5));
    EXPECT_EQ(f.undoCount, 1);
    Click(30, 20, wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(f.selectionState, NoSelectionState);
    EXPECT_EQ((PlaneRect{f.selX0, f.selY0, f.selX1, f.selY1}), (PlaneRect{0, 0, 0, 0}));
    EXPECT_EQ(Status(0), "Toggle Pixel/Select zone");
    EXPECT_TRUE(ScreenShowsThePlane());
    EXPECT_EQ(f.undoCount, 1);
    EXPECT_EQ(f.currentGraphic->modified, 1);
}

TEST_F(CanvasInput, FillModeByItsKeyFillsAndTheRightButtonCancels) {
    TheFrame& f = Open("Cursor_Mode=1;\n", 32, 24);
    for (int y = 0; y < 24; ++y) Plane().SetPixel(10, y, true);  // a wall
    Key('f');
    EXPECT_EQ(f.cursorMode, FillMode);
    EXPECT_EQ(f.basicMode, SelectMode);
    EXPECT_EQ(Status(0), "Fill/Cancel fill");
    Click(3, 3);
    EXPECT_EQ(f.undoCount, 1);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(Plane().Pixel(x, y), x <= 10) << x << "," << y;
    EXPECT_TRUE(ScreenShowsThePlane());
    f.currentGraphic->modified = 0;
    Click(5, 5);  // on ink: nothing changes, but the press is a step
    EXPECT_EQ(f.undoCount, 2);
    EXPECT_EQ(f.currentGraphic->modified, 0);
    Click(20, 5, wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(f.cursorMode, SelectMode);
    EXPECT_EQ(f.leftAction, ActionTogglePixel);
    EXPECT_EQ(Status(0), "Toggle Pixel/Select zone");
    EXPECT_EQ(f.undoCount, 2);
    EXPECT_FALSE(Plane().Pixel(20, 5));
}

TEST_F(CanvasInput, CopyAndPasteByTheirKeys) {
    TheFrame& f = Open("Cursor_Mode=1;\n", 32, 24);
    Plane().SetPixel(3, 5, true);
    Plane().SetPixel(4, 6, true);
    Plane().Cell(0, 0)[CellAttributeOffset] = 0x17;
    Click(3, 5, wxMOUSE_BTN_RIGHT);
    Click(5, 7, wxMOUSE_BTN_RIGHT);
    Key('c', wxMOD_CONTROL);
    ASSERT_EQ(f.clipboard.clipboardValid, 1);
    EXPECT_EQ(f.clipboard.clipboardPlane->width, 6);
    EXPECT_EQ(f.undoCount, 0);
    Key('v', wxMOD_CONTROL);
    EXPECT_EQ(f.cursorMode, PasteMode);
    EXPECT_EQ(Status(0), "Paste/Cancel paste");
    // at the same place in its cell: pixels and attribute; a drag pastes no more
    Drag({{19, 13}, {25, 13}});
    EXPECT_EQ(f.undoCount, 1);
    EXPECT_TRUE(Plane().Pixel(19, 13));
    EXPECT_TRUE(Plane().Pixel(20, 14));
    EXPECT_FALSE(Plane().Pixel(25, 13));
    EXPECT_EQ(Plane().Cell(2, 1)[CellAttributeOffset], 0x17);
    EXPECT_TRUE(ScreenShowsThePlane());
    Key('v', wxMOD_CONTROL);  // the command again leaves the mode
    EXPECT_EQ(f.cursorMode, SelectMode);
}

TEST_F(CanvasInput, TexturedFillNeedsACopyAndShowsItsTwoHelpTexts) {
    TheFrame& f = Open("Cursor_Mode=0;\n", 32, 24);
    Key('t');
    EXPECT_EQ(f.cursorMode, PixelMode);
    Plane().SetPixel(0, 0, true);
    Click(0, 0, wxMOUSE_BTN_RIGHT);  // reset it again, after a right press step
    f.selectionState = ClosedSelectionState;
    f.selX0 = 0;
    f.selY0 = 0;
    f.selX1 = 2;
    f.selY1 = 1;
    Plane().SetPixel(0, 0, true);
    Key('c', wxMOD_CONTROL);
    Plane().SetPixel(0, 0, false);
    Key('t');
    EXPECT_EQ(f.cursorMode, PatternFillMode);
    EXPECT_EQ(Status(0), "Pattern fill/Cancel fill");
    MoveTo(9, 9);
    EXPECT_EQ(Status(0), "Pattern Fill/Cancel fill");
    Click(9, 2);
    for (int x = 0; x < 32; ++x)
        ASSERT_EQ(Plane().Pixel(x, 5), x % 2 == 1) << x;  // the clicked column is ink
    EXPECT_TRUE(ScreenShowsThePlane());
    Key('f');  // from one temporary mode to another keeps the basic mode
    EXPECT_EQ(f.cursorMode, FillMode);
    EXPECT_EQ(f.basicMode, PixelMode);
}

TEST_F(CanvasInput, NumberKeysAndTheToolPickTheBasicModes) {
    TheFrame& f = Open("Cursor_Mode=0;\n", 32, 24);
    Key('f');
    Key('2');
    EXPECT_EQ(f.cursorMode, SelectMode);
    EXPECT_EQ(f.rightAction, ActionSelectZone);
    EXPECT_EQ(f.basicMode, PixelMode);
    EXPECT_EQ(Status(0), "Toggle Pixel/Select zone");
    Key('3');
    EXPECT_EQ(f.cursorMode, AttributeMode);
    EXPECT_EQ(Status(0), "Set Attributes/Get Attributes");
    Key('1');
    EXPECT_EQ(f.cursorMode, PixelMode);
    const int cycle[] = {SelectMode, AttributeMode, PixelMode};
    for (int mode : cycle) {
        Command(IdChangeCursorMode);
        EXPECT_EQ(f.cursorMode, mode);
        EXPECT_EQ(f.leftAction, ModeActions(mode).leftAction);
    }
    EXPECT_EQ(f.basicMode, PixelMode);
}

TEST_F(CanvasInput, AttributeModeInAndOutOfMaskView) {
    TheFrame& f = Open("Cursor_Mode=2;\nInk=4;\nPaper=8;\nBright=2;\nFlash=2;\n", 32, 24, true);
    Plane().Cell(1, 1)[CellAttributeOffset] = 0xC5;
    Click(9, 9, wxMOUSE_BTN_RIGHT);  // get attributes: no step
    EXPECT_EQ(f.undoCount, 0);
    EXPECT_EQ(f.ink, 5);
    EXPECT_EQ(f.paper, 0);
    EXPECT_EQ(f.bright, 1);
    EXPECT_EQ(f.flash, 1);
    EXPECT_FALSE(f.inkButtons[5]->IsEnabled());
    EXPECT_TRUE(f.inkButtons[4]->IsEnabled());
    EXPECT_FALSE(f.paperButtons[0]->IsEnabled());
    Click(1, 1);  // set attributes with what was taken
    EXPECT_EQ(Plane().Cell(0, 0)[CellAttributeOffset], 0xC5);
    EXPECT_EQ(f.undoCount, 1);

    f.viewMask = 1;
    Plane().Cell(0, 0)[CellAttributeOffset] = 0x38;
    {
        wxClientDC dc(f.canvas);
        f.RedrawCanvas(dc, true);
    }
    Click(2, 2);
    EXPECT_TRUE(Plane().mask->Pixel(2, 2));
    EXPECT_FALSE(Plane().Pixel(2, 2));
    Click(3, 2, wxMOUSE_BTN_RIGHT);  // in mask view a step, on the graphic
    EXPECT_TRUE(Plane().Pixel(3, 2));
    EXPECT_FALSE(Plane().mask->Pixel(3, 2));
    EXPECT_EQ(f.undoCount, 3);
    EXPECT_EQ(Plane().Cell(0, 0)[CellAttributeOffset], 0x38);
    EXPECT_EQ(Status(0), "Toggle mask/Toggle graphic");
    EXPECT_TRUE(ScreenShowsThePlane());
}

TEST_F(CanvasInput, AutoMaskShowsTheFinalMaskAndIsOneUndoStep) {
    TheFrame& f = Open("", 24, 16, true);
    for (int x = 4; x < 12; ++x) {
        Plane().SetPixel(x, 3, true);
        Plane().SetPixel(x, 10, true);
    }
    for (int y = 3; y <= 10; ++y) {
        Plane().SetPixel(4, y, true);
        Plane().SetPixel(11, y, true);
    }
    Plane().mask->SetPixel(7, 7, true);  // an old mask pixel inside the ring
    const std::vector<uint8_t> oldMask = Plane().mask->cells;
    Command(IdAutoMask);
    EXPECT_EQ(f.undoCount, 1);
    EXPECT_EQ(f.currentGraphic->modified, 1);
    EXPECT_EQ(f.viewMask, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool outside = x < 4 || x > 11 || y < 3 || y > 10;
            ASSERT_EQ(Plane().mask->Pixel(x, y), outside) << x << "," << y;
        }
    // the cached mask pictures show it at x1 to x3
    const RenderView view = RenderViewOf(f);
    for (int k = 0; k < 3; ++k)
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 7}, std::pair{4, 3}}) {
            const uint8_t* p = Plane().mask->bitmaps[k]->At(x * (k + 1), y * (k + 1));
            const Rgb want = PixelColour(Plane(), view, x, y, true);
            EXPECT_EQ((Rgb{p[0], p[1], p[2]}), want) << k << ": " << x << "," << y;
        }
    f.viewMask = 1;
    {
        wxClientDC dc(f.canvas);
        f.RedrawCanvas(dc, true);
    }
    EXPECT_TRUE(ScreenShowsThePlane());
    Command(IdUndo);
    EXPECT_EQ(Plane().mask->cells, oldMask);
}

TEST_F(CanvasInput, PositionsOutsideThePlaneNeverReachIt) {
    TheFrame& f = Open("Cursor_Mode=0;\n", 13, 11);
    const std::vector<uint8_t> before = Plane().cells;
    f.ApplyAction(ActionSetPixel, 13, 0);
    f.ApplyAction(ActionSetPixel, 0, 11);
    f.ApplyAction(ActionSetPixel, -1, 2);
    EXPECT_EQ(Plane().cells, before);
    EXPECT_EQ(f.currentGraphic->modified, 0);
    // a stroke position left on a larger graphic: only the part inside is drawn
    f.lastMouseX = 30;
    f.lastMouseY = 5;
    f.ApplyActionAlongLine(ActionSetPixel, 10, 5);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Plane().Pixel(x, 5), x >= 10 && x <= 12) << x;
    EXPECT_TRUE(ScreenShowsThePlane());
}

// A double click is a press and a second press: two actions, two steps.
TEST_F(CanvasInput, ADoubleClickActsTwice) {
    TheFrame& f = Open("Cursor_Mode=1;\n", 32, 24);
    MoveTo(6, 6);
    DoubleClickButton(wxMOUSE_BTN_LEFT);
    EXPECT_FALSE(Plane().Pixel(6, 6));
    EXPECT_EQ(f.undoCount, 2);
    MoveTo(6, 6);
    DoubleClickButton(wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(f.selectionState, ClosedSelectionState);
    EXPECT_EQ((PlaneRect{f.selX0, f.selY0, f.selX1, f.selY1}), (PlaneRect{6, 6, 7, 7}));
}

TEST_F(CanvasInput, PlusAndMinusZoomAlsoOnTheKeypad) {
    TheFrame& f = Open("", 32, 24);
    const int start = f.zoomIndex;
    struct Case {
        int keycode, modifiers, change;
    };
    // Shift and '=' type the '+' of the US keyboard the display has
    const Case cases[] = {{'=', wxMOD_SHIFT, 1},
                          {'-', wxMOD_NONE, -1},
                          {WXK_NUMPAD_ADD, wxMOD_NONE, 1},
                          {WXK_NUMPAD_SUBTRACT, wxMOD_NONE, -1},
                          {WXK_NUMPAD_DIVIDE, wxMOD_NONE, 0}};
    for (const Case& c : cases) {
        const int before = f.zoomIndex;
        Key(c.keycode, c.modifiers);
        EXPECT_EQ(f.zoomIndex, before + c.change) << c.keycode;
        EXPECT_EQ(f.canvasWidth, 32 * zoomTable[f.zoomIndex]) << c.keycode;
    }
    EXPECT_EQ(f.zoomIndex, start);
    EXPECT_TRUE(ScreenShowsThePlane());
}

// Motion with the left button held but no press seen, as when the pointer
// comes back from a file dialog.
TEST_F(CanvasInput, AfterAFileDialogTheFirstMotionOnlyRecordsThePosition) {
    TheFrame& f = Open("Cursor_Mode=0;\n", 32, 24);
    auto motion = [&f](int x, int y) {
        wxMouseEvent e(wxEVT_MOTION);
        e.SetPosition(wxPoint(x * 8 + 3, y * 8 + 3));
        e.SetLeftDown(true);
        f.canvas->ProcessWindowEvent(e);
    };
    f.heldButton = NoHeldButton;
    f.lastMouseX = -1;
    motion(8, 5);
    EXPECT_FALSE(Plane().Pixel(8, 5));
    EXPECT_EQ(f.lastMouseX, 8);
    EXPECT_EQ(f.heldButton, NoHeldButton);
    motion(9, 5);  // acts at the pixel alone and starts a stroke, without a step
    EXPECT_EQ(f.heldButton, LeftHeld);
    motion(12, 5);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Plane().Pixel(x, 5), x >= 9 && x <= 12) << x;
    EXPECT_EQ(f.undoCount, 0);
    EXPECT_TRUE(ScreenShowsThePlane());
}

}  // namespace
