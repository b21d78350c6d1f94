// Edits made as a user makes them, then the screen read back: what a
// stroke, a selection, a fill, a paste, an effect, Undo and Redo, the mask
// view and the zoom keys change must reach the screen. Under X11 the mouse
// and the keys are real input (the frame's accelerators included); GTK on
// Wayland cannot synthesise input, so there the same events are handed to
// the canvas and the commands sent as menu events.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "edit/line_walk.h"
#include "edit/mouse_actions.h"
#include "edit/undo.h"
#include "frame/command_ids.h"
#include "frame/the_frame.h"
#include "graphic/render.h"
#include "support/canvas_screen.h"
#include "support/gui_harness.h"
#include "support/random_fill.h"
#include "support/temp_dir.h"

namespace {

constexpr int X2 = 1, X3 = 2, X4 = 3, X6 = 4, X8 = 5;  // zoom indexes

// A graphic whose cells are random, so that every pixel and attribute
// differs from its neighbours' and any wrong or stale area shows.
Graphic* RandomGraphic(int w, int h, bool withMask, unsigned seed) {
    auto* g = new Graphic(w, h, withMask, 1);
    FillRandomWithMask(*g->firstFrame, seed);
    return g;
}

// The pixels of a plane, row after row.
std::vector<bool> PixelsOf(const CellPlane& p, int w, int h) {
    std::vector<bool> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.push_back(p.Pixel(x, y));
    return v;
}

class EditsOnScreen : public ::testing::Test {
protected:
    // settings: lines added to a settings file that turns the grids and
    // AutoZoom off; the graphic is shown at zoomIndex.
    TheFrame& Open(int zoomIndex, const std::string& settings, Graphic* graphic) {
        dir.Write("Brixelo.ini", "; settings\nAutoZoom=0;\nPixel_grid=0;\nCharacter_grid=0;\nZoom=" +
                                     std::to_string(zoomIndex) + ";\n" + settings);
        FrameArgs args(dir.Path());
        frame = new TheFrame(0, 0, 900, 700, args.argc(), args.argv());
        frame->Show();
        frame->Raise();
        AwaitShown(*frame);
        PrepareScreenReading(*frame);
        frame->RegisterGraphic(graphic, false);
        frame->ShowCurrentGraphic();
        realInput = !OnWayland();
        if (realInput) MovePointer(frame->canvas->ClientToScreen(wxPoint(1, 1)));
        frame->canvas->SetFocus();
        AwaitFocus(*frame->canvas);
        return *frame;
    }
    // Closes the window, for the next case to open its own.
    void Close() {
        if (frame) {
            frame->Destroy();
            AwaitGone(frame);
        }
        frame = nullptr;
    }
    void TearDown() override { Close(); }

    // The canvas position of the middle of plane pixel (x, y).
    wxPoint CanvasPoint(int x, int y) const {
        const int z = zoomTable[frame->zoomIndex];
        return wxPoint(x * z + z / 2, y * z + z / 2);
    }
    // A mouse event of the canvas at plane pixel (x, y) with button held
    // (wxMOUSE_BTN_NONE for none), handed to the canvas.
    void SendMouse(wxEventType type, int x, int y, int held) {
        wxMouseEvent e(type);
        e.SetPosition(CanvasPoint(x, y));
        e.SetLeftDown(held == wxMOUSE_BTN_LEFT);
        e.SetRightDown(held == wxMOUSE_BTN_RIGHT);
        e.SetEventObject(frame->canvas);
        frame->canvas->GetEventHandler()->ProcessEvent(e);
    }
    void MoveTo(int x, int y, int held = wxMOUSE_BTN_NONE) {
        if (realInput)
            MovePointer(frame->canvas->ClientToScreen(CanvasPoint(x, y)));
        else
            SendMouse(wxEVT_MOTION, x, y, held);
    }
    // Presses at the first point, moves through the others one pixel at a
    // time, releases at the last and moves there without a button, which
    // ends the stroke.
    void Drag(const std::vector<PixelPoint>& path, int button = wxMOUSE_BTN_LEFT) {
        MoveTo(path[0].x, path[0].y);
        if (realInput)
            PressButton(button);
        else
            SendMouse(button == wxMOUSE_BTN_LEFT ? wxEVT_LEFT_DOWN : wxEVT_RIGHT_DOWN, path[0].x, path[0].y,
                      button);
        PixelPoint p = path[0];
        for (const PixelPoint& to : path) {
            while (p.x != to.x || p.y != to.y) {
                p.x += (to.x > p.x) - (to.x < p.x);
                p.y += (to.y > p.y) - (to.y < p.y);
                MoveTo(p.x, p.y, button);
            }
        }
        if (realInput) ReleaseButton(button);
        MoveTo(p.x, p.y);
    }
    void Click(int x, int y, int button = wxMOUSE_BTN_LEFT) { Drag({{x, y}}, button); }

    // A key over the canvas: pressed under X11, handed to the canvas as its
    // key-down event under Wayland (rawKey: the character GTK reports typed).
    void CanvasKey(int keycode, int modifiers, int rawKey) {
        if (realInput) {
            TypeKey(keycode, modifiers);
        } else {
            wxKeyEvent e(wxEVT_KEY_DOWN);
            e.m_keyCode = keycode;
            e.m_rawCode = unsigned(rawKey);
            e.SetEventObject(frame->canvas);
            frame->canvas->GetEventHandler()->ProcessEvent(e);
        }
        DispatchPending();
    }
    // '+' is Shift and '=' on the display's US keyboard.
    void ZoomKey(bool in) {
        if (in)
            CanvasKey('=', wxMOD_SHIFT, '+');
        else
            CanvasKey('-', wxMOD_NONE, '-');
    }
    // A command that has no key, as a click on its menu item sends it.
    void MenuCommand(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        DispatchPending();
    }
    // A menu command: its accelerator pressed over the canvas under X11,
    // the menu event under Wayland and for key 0 (no accelerator).
    void Command(int id, int key, int modifiers = wxMOD_NONE) {
        if (!realInput || key == 0) {
            MenuCommand(id);
            return;
        }
        TypeKey(key, modifiers);
    }

    // The colour on the screen at the top-left corner of plane pixel (x, y),
    // which grid lines never cover.
    Rgb ShownAt(int x, int y) {
        const CanvasScreen screen(*frame);
        EXPECT_TRUE(screen.Ok()) << screen.Error();
        if (!screen.Ok()) return {0, 0, 0};
        const int z = zoomTable[frame->zoomIndex];
        return screen.At(x * z, y * z);
    }
    CellPlane& Plane() const { return *frame->currentPlane; }
    // After the test changed the plane itself: rendered and shown again, as
    // a graphic just opened.
    void ShowPlane() {
        frame->RenderCells(0, 0, frame->planeWidthChars, frame->planeHeightChars);
        wxClientDC dc(frame->canvas);
        frame->RedrawCanvas(dc, true);
    }

    TempDir dir;
    TheFrame* frame = nullptr;
    bool realInput = false;
};

// Which colour a pixel of the normal picture has, from its attribute alone.
Rgb NormalColour(const CellPlane& p, int x, int y, bool selected) {
    const int i = PixelColourIndex(p.AttributeAt(x, y), p.Pixel(x, y));
    return selected ? selectionPalette[i] : normalPalette[i];
}

TEST_F(EditsOnScreen, AStrokeAndARightDragShowAtCachedAndBackBufferZooms) {
    for (int zoom : {X2, X3, X8}) {
        SCOPED_TRACE(zoomTable[zoom]);
        // pixel mode, ink red on the new cells' white paper
        TheFrame& f = Open(zoom, "Cursor_Mode=0;\nInk=2;\n", new Graphic(48, 40, false, 1));
        Drag({{2, 3}, {30, 3}, {30, 20}});
        ASSERT_TRUE(Plane().Pixel(2, 3));
        ASSERT_TRUE(Plane().Pixel(30, 20));
        EXPECT_EQ(f.undoCount, 1);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(16, 3), normalPalette[2]);
        EXPECT_EQ(ShownAt(16, 4), normalPalette[7]);

        // the right button resets along its path
        Drag({{10, 3}, {30, 3}, {30, 10}}, wxMOUSE_BTN_RIGHT);
        for (int x = 2; x <= 30; ++x) ASSERT_EQ(Plane().Pixel(x, 3), x < 10) << x;
        for (int y = 3; y <= 20; ++y) ASSERT_EQ(Plane().Pixel(30, y), y > 10) << y;
        EXPECT_EQ(f.undoCount, 2);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(16, 3), normalPalette[7]);
        EXPECT_EQ(ShownAt(9, 3), normalPalette[2]);
        Close();
    }
}

TEST_F(EditsOnScreen, AClosedSelectionShowsInTheSelectionColoursUntilDiscarded) {
    for (int zoom : {X3, X8}) {
        SCOPED_TRACE(zoomTable[zoom]);
        TheFrame& f = Open(zoom, "Cursor_Mode=1;\n", RandomGraphic(48, 40, false, 5));
        Click(20, 4, wxMOUSE_BTN_RIGHT);
        Click(6, 17, wxMOUSE_BTN_RIGHT);
        ASSERT_EQ(f.selectionState, ClosedSelectionState);
        EXPECT_EQ((PlaneRect{f.selX0, f.selY0, f.selX1, f.selY1}), (PlaneRect{6, 4, 21, 18}));
        EXPECT_TRUE(ScreenShowsCanvas(f));
        for (const PixelPoint& p : std::vector<PixelPoint>{{6, 4}, {20, 17}, {13, 10}})
            EXPECT_EQ(ShownAt(p.x, p.y), NormalColour(Plane(), p.x, p.y, true)) << p.x << "," << p.y;
        for (const PixelPoint& p : std::vector<PixelPoint>{{5, 4}, {21, 17}, {13, 18}})
            EXPECT_EQ(ShownAt(p.x, p.y), NormalColour(Plane(), p.x, p.y, false)) << p.x << "," << p.y;

        Click(40, 30, wxMOUSE_BTN_RIGHT);  // discards it
        ASSERT_EQ(f.selectionState, NoSelectionState);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(13, 10), NormalColour(Plane(), 13, 10, false));
        Close();
    }
}

TEST_F(EditsOnScreen, AFillAndAPasteShow) {
    for (int zoom : {X2, X8}) {
        SCOPED_TRACE(zoomTable[zoom]);
        TheFrame& f = Open(zoom, "Cursor_Mode=1;\n", new Graphic(48, 40, false, 1));
        for (int y = 0; y < 40; ++y) Plane().SetPixel(20, y, true);  // a wall
        ShowPlane();
        ASSERT_TRUE(ScreenShowsCanvas(f));
        Command(IdFill, 'f');
        ASSERT_EQ(f.cursorMode, FillMode);
        Click(5, 5);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) ASSERT_EQ(Plane().Pixel(x, y), x <= 20) << x << "," << y;
        EXPECT_TRUE(ScreenShowsCanvas(f));
        // pixels only: the new cells' black ink
        EXPECT_EQ(ShownAt(5, 5), normalPalette[0]);
        EXPECT_EQ(ShownAt(30, 5), normalPalette[7]);

        Click(30, 30, wxMOUSE_BTN_RIGHT);  // leaves fill mode
        ASSERT_EQ(f.cursorMode, SelectMode);
        // a copy of cells (0, 0)-(1, 1) pasted into the unfilled half
        Click(0, 0, wxMOUSE_BTN_RIGHT);
        Click(15, 15, wxMOUSE_BTN_RIGHT);
        ASSERT_EQ(f.selectionState, ClosedSelectionState);
        Command(IdCopy, 'c', wxMOD_CONTROL);
        ASSERT_EQ(f.clipboard.clipboardValid, 1);
        Command(IdPaste, 'v', wxMOD_CONTROL);
        ASSERT_EQ(f.cursorMode, PasteMode);
        Click(24, 16);
        for (int y = 16; y < 32; ++y)
            for (int x = 24; x < 40; ++x) ASSERT_TRUE(Plane().Pixel(x, y)) << x << "," << y;
        EXPECT_FALSE(Plane().Pixel(40, 16));
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(30, 20), normalPalette[0]);
        Close();
    }
}

// In mask view the clipboard, the pattern fill and the paste work on the
// mask, and what they change shows in the mask-view picture.
TEST_F(EditsOnScreen, APatternFillAndAPasteShowInMaskView) {
    for (int zoom : {X2, X8}) {
        SCOPED_TRACE(zoomTable[zoom]);
        TheFrame& f = Open(zoom, "Cursor_Mode=1;\n", new Graphic(32, 24, true, 1));
        Command(IdViewMask, 'm');
        ASSERT_EQ(f.viewMask, 1);
        Click(0, 0);  // toggles the mask pixel
        ASSERT_TRUE(Plane().mask->Pixel(0, 0));
        EXPECT_TRUE(ScreenShowsCanvas(f));
        Click(0, 0, wxMOUSE_BTN_RIGHT);
        Click(1, 0, wxMOUSE_BTN_RIGHT);
        ASSERT_EQ(f.selectionState, ClosedSelectionState);
        Command(IdCopy, 'c', wxMOD_CONTROL);
        ASSERT_EQ(f.clipboard.clipboardValid, 1);
        Click(31, 23, wxMOUSE_BTN_RIGHT);  // discards the selection
        Command(IdPatternFill, 't');
        ASSERT_EQ(f.cursorMode, PatternFillMode);
        Click(9, 9);
        for (int x = 2; x < 32; ++x) ASSERT_EQ(Plane().mask->Pixel(x, 12), x % 2 == 1) << x;
        EXPECT_FALSE(Plane().Pixel(9, 9));
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(9, 12), PaletteColour(maskViewColours[2]));
        EXPECT_EQ(ShownAt(10, 12), PaletteColour(maskViewColours[0]));

        Click(20, 20, wxMOUSE_BTN_RIGHT);  // leaves pattern fill mode
        Command(IdPaste, 'v', wxMOD_CONTROL);
        ASSERT_EQ(f.cursorMode, PasteMode);
        ASSERT_FALSE(Plane().mask->Pixel(16, 16));
        Click(16, 16);
        EXPECT_TRUE(Plane().mask->Pixel(16, 16));
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(16, 16), PaletteColour(maskViewColours[2]));
        Close();
    }
}

// One effect and where pixel (x, y) of the region (x0, y0)-(x1, y1), ends
// exclusive, takes its pixel from (in the region as it was).
struct EffectCase {
    const char* name;
    int id, key;
    std::function<bool(const std::vector<bool>& before, int w, const PlaneRect& r, int x, int y)> pixel;
};

const EffectCase Effects[] = {
    {"X Flip", IdXFlip, 'x',
     [](const std::vector<bool>& b, int w, const PlaneRect& r, int x, int y) {
         return bool(b[size_t(y * w + r.x0 + r.x1 - 1 - x)]);
     }},
    {"Invert", IdInvert, 'r',
     [](const std::vector<bool>& b, int w, const PlaneRect&, int x, int y) { return !b[size_t(y * w + x)]; }},
    // clockwise: the region's top row becomes its right column
    {"Clock Rotation", IdRotateClockwise, 'b',
     [](const std::vector<bool>& b, int w, const PlaneRect& r, int x, int y) {
         return bool(b[size_t((r.y1 - 1 - (x - r.x0)) * w + r.x0 + (y - r.y0))]);
     }},
};

TEST_F(EditsOnScreen, EffectsOnASelectionAndOnTheWholePlaneShow) {
    constexpr int Side = 32;  // square, so that a turn takes the whole plane
    for (int zoom : {X2, X8}) {
        for (bool onSelection : {true, false}) {
            TheFrame& f = Open(zoom, "Cursor_Mode=1;\n", RandomGraphic(Side, Side, false, 11));
            if (onSelection) {
                Click(8, 8, wxMOUSE_BTN_RIGHT);
                Click(23, 23, wxMOUSE_BTN_RIGHT);
                ASSERT_EQ(f.selectionState, ClosedSelectionState);
            }
            const PlaneRect region = onSelection ? PlaneRect{8, 8, 24, 24} : PlaneRect{0, 0, Side, Side};
            for (const EffectCase& e : Effects) {
                SCOPED_TRACE(std::string(e.name) + (onSelection ? " on a selection" : " on the plane") +
                             " at x" + std::to_string(zoomTable[zoom]));
                const std::vector<bool> before = PixelsOf(Plane(), Side, Side);
                const int steps = f.undoCount;
                Command(e.id, e.key);
                EXPECT_EQ(f.undoCount, steps + 1);
                for (int y = 0; y < Side; ++y)
                    for (int x = 0; x < Side; ++x) {
                        const bool inside =
                            x >= region.x0 && x < region.x1 && y >= region.y0 && y < region.y1;
                        const bool want =
                            inside ? e.pixel(before, Side, region, x, y) : before[size_t(y * Side + x)];
                        ASSERT_EQ(Plane().Pixel(x, y), want) << x << "," << y;
                    }
                EXPECT_TRUE(ScreenShowsCanvas(f));
            }
            Close();
        }
    }
}

TEST_F(EditsOnScreen, UndoAndRedoShowTheStepsTheyRestore) {
    for (int zoom : {X3, X8}) {
        SCOPED_TRACE(zoomTable[zoom]);
        TheFrame& f = Open(zoom, "Cursor_Mode=0;\nInk=4;\n", RandomGraphic(40, 32, false, 21));
        const std::vector<uint8_t> original = Plane().cells;
        Drag({{1, 1}, {38, 1}, {38, 30}});
        Command(IdInvert, 'r');
        const std::vector<uint8_t> edited = Plane().cells;
        ASSERT_EQ(f.undoCount, 2);

        Command(IdUndo, 'z', wxMOD_CONTROL);
        Command(IdUndo, 'z', wxMOD_CONTROL);
        EXPECT_EQ(Plane().cells, original);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        Command(IdRedo, 'x', wxMOD_CONTROL);
        EXPECT_NE(Plane().cells, original);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        Command(IdRedo, 'x', wxMOD_CONTROL);
        EXPECT_EQ(Plane().cells, edited);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        Close();
    }
}

// A ring on a graphic with a mask: the mask view, then Auto mask while it
// is shown, then the normal view again.
TEST_F(EditsOnScreen, MaskViewAndAutoMaskShow) {
    for (int zoom : {X2, X8}) {
        SCOPED_TRACE(zoomTable[zoom]);
        TheFrame& f = Open(zoom, "Cursor_Mode=0;\n", new Graphic(32, 24, true, 1));
        ASSERT_EQ(f.useMask, 1);
        for (int i = 4; i < 20; ++i) {
            Plane().SetPixel(i, 4, true);
            Plane().SetPixel(i, 19, true);
            Plane().SetPixel(4, i, true);
            Plane().SetPixel(19, i, true);
        }
        Plane().mask->SetPixel(10, 10, true);  // an old mask pixel inside the ring
        ShowPlane();
        Command(IdViewMask, 'm');
        ASSERT_EQ(f.viewMask, 1);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(10, 10), PaletteColour(maskViewColours[2]));
        EXPECT_EQ(ShownAt(4, 4), PaletteColour(maskViewColours[1]));

        MenuCommand(IdAutoMask);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(Plane().mask->Pixel(x, y), x < 4 || x > 19 || y < 4 || y > 19) << x << "," << y;
        ASSERT_EQ(f.viewMask, 1);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(10, 10), PaletteColour(maskViewColours[0]));
        EXPECT_EQ(ShownAt(1, 1), PaletteColour(maskViewColours[2]));

        // in mask view a stroke draws on the mask
        Drag({{6, 12}, {16, 12}});
        for (int x = 6; x <= 16; ++x) ASSERT_TRUE(Plane().mask->Pixel(x, 12)) << x;
        EXPECT_FALSE(Plane().Pixel(10, 12));
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(10, 12), PaletteColour(maskViewColours[2]));
        Command(IdViewMask, 'm');
        ASSERT_EQ(f.viewMask, 0);
        EXPECT_TRUE(ScreenShowsCanvas(f));
        EXPECT_EQ(ShownAt(4, 4), normalPalette[0]);
        Close();
    }
}

// From the cached bitmaps into the back buffer and out again, the grids
// drawn from x6 on.
TEST_F(EditsOnScreen, PlusAndMinusZoomAndTheNewFactorShows) {
    TheFrame& f = Open(X2, "Pixel_grid=1;\nCharacter_grid=1;\n", RandomGraphic(48, 40, false, 31));
    ASSERT_TRUE(ScreenShowsCanvas(f));
    for (int want : {X3, X4, X6}) {
        ZoomKey(true);
        ASSERT_EQ(f.zoomIndex, want);
        EXPECT_EQ(f.canvasWidth, 48 * zoomTable[want]);
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "x" << zoomTable[want];
    }
    for (int want : {X4, X3, X2}) {
        ZoomKey(false);
        ASSERT_EQ(f.zoomIndex, want);
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "x" << zoomTable[want];
    }
}

// Every effect of the Effects menu, in the normal view on a selection that
// is not on the character grid and in mask view on the whole mask, with
// the grids shown; then the steps the undo list keeps undone.
TEST_F(EditsOnScreen, EveryEffectAndItsUndoShowInBothViews) {
    struct Effect {
        const char* name;
        int id, key;  // key 0: the menu item alone
    };
    const Effect effects[] = {{"Invert", IdInvert, 'r'},
                              {"X Flip", IdXFlip, 'x'},
                              {"Y Flip", IdYFlip, 'y'},
                              {"Clock Rotation", IdRotateClockwise, 'b'},
                              {"Anticlock Rotation", IdRotateAnticlockwise, 'v'},
                              {"Left", IdMoveLeft, 0},
                              {"Right", IdMoveRight, 0},
                              {"Up", IdMoveUp, 0},
                              {"Down", IdMoveDown, 0},
                              {"Erase", IdErase, 0}};
    for (int zoom : {X2, X8}) {
        for (bool maskView : {false, true}) {
            TheFrame& f = Open(zoom, "Cursor_Mode=1;\nPixel_grid=1;\nCharacter_grid=1;\n",
                               RandomGraphic(40, 32, true, 51));
            if (maskView) {
                Command(IdViewMask, 'm');
                ASSERT_EQ(f.viewMask, 1);
            } else {
                Click(3, 5, wxMOUSE_BTN_RIGHT);
                Click(29, 22, wxMOUSE_BTN_RIGHT);
                ASSERT_EQ(f.selectionState, ClosedSelectionState);
            }
            // the frame and the mask before each effect
            std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> before;
            for (const Effect& e : effects) {
                SCOPED_TRACE(std::string(e.name) + (maskView ? " in mask view" : " on a selection") +
                             " at x" + std::to_string(zoomTable[zoom]));
                before.emplace_back(Plane().cells, Plane().mask->cells);
                Command(e.id, e.key);
                EXPECT_TRUE(ScreenShowsCanvas(f));
            }
            EXPECT_NE(maskView ? Plane().mask->cells : Plane().cells,
                      maskView ? before[0].second : before[0].first);
            // as far back as the undo list reaches
            for (int k = 1; k <= MaxUndoSteps; ++k) {
                SCOPED_TRACE(std::string("undoing ") + effects[std::size(effects) - k].name +
                             (maskView ? " in mask view" : " on a selection") + " at x" +
                             std::to_string(zoomTable[zoom]));
                Command(IdUndo, 'z', wxMOD_CONTROL);
                EXPECT_EQ(Plane().cells, before[before.size() - k].first);
                EXPECT_EQ(Plane().mask->cells, before[before.size() - k].second);
                EXPECT_TRUE(ScreenShowsCanvas(f));
            }
            Close();
        }
    }
}

// Edits made through the back buffer must also have reached the cached
// pictures that the lower factors show: the graphic's and its mask's.
TEST_F(EditsOnScreen, EditsAtABackBufferZoomShowAfterZoomingOut) {
    for (bool maskView : {false, true}) {
        SCOPED_TRACE(maskView ? "mask view" : "normal view");
        TheFrame& f = Open(X4, "Cursor_Mode=0;\nInk=3;\nPaper=5;\n", RandomGraphic(48, 40, true, 61));
        if (maskView) Command(IdViewMask, 'm');
        ASSERT_EQ(f.viewMask, maskView ? 1 : 0);
        const std::vector<uint8_t> frameCells = Plane().cells, maskCells = Plane().mask->cells;
        Drag({{1, 2}, {40, 2}, {40, 30}});
        Drag({{3, 20}, {30, 20}}, wxMOUSE_BTN_RIGHT);
        CanvasKey('3', wxMOD_NONE, '3');
        Drag({{2, 34}, {44, 34}});
        Command(IdXFlip, 'x');
        EXPECT_TRUE(Plane().cells != frameCells || Plane().mask->cells != maskCells);
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "x4";
        for (int want : {X3, X2}) {
            ZoomKey(false);
            ASSERT_EQ(f.zoomIndex, want);
            EXPECT_TRUE(ScreenShowsCanvas(f)) << "x" << zoomTable[want];
        }
        Close();
    }
}

// A plane larger than the view, scrolled to a view start that is no
// multiple of the factor: the back buffer then starts inside a pixel.
TEST_F(EditsOnScreen, EditsInAScrolledViewShow) {
    for (int zoom : {X3, X8}) {
        SCOPED_TRACE(zoomTable[zoom]);
        const int z = zoomTable[zoom];
        TheFrame& f = Open(zoom, "Cursor_Mode=0;\nInk=6;\nPaper=1;\n", RandomGraphic(512, 384, false, 41));
        // halfway, one canvas pixel past a plane pixel's corner
        const wxSize client = f.scroller->GetClientSize();
        const int sx = (f.canvasWidth - client.x) / 2 / z * z + 1,
                  sy = (f.canvasHeight - client.y) / 2 / z * z + 1;
        ASSERT_GT(sx, 1);
        ASSERT_GT(sy, 1);
        f.scroller->Scroll(sx, sy);
        AwaitPaintsDone(*f.canvas);
        ASSERT_TRUE(ScreenShowsCanvas(f));
        const CanvasScreen screen(f);
        ASSERT_TRUE(screen.Ok()) << screen.Error();
        const wxRect& v = screen.Visible();
        ASSERT_EQ(v.x, sx);
        ASSERT_EQ(v.y, sy);
        // plane pixels well inside the view
        const int x0 = v.x / z + 2, y0 = v.y / z + 2, x1 = std::min(x0 + 40, v.GetRight() / z - 2),
                  y1 = std::min(y0 + 30, v.GetBottom() / z - 2);
        ASSERT_GT(x1 - x0, 16);
        ASSERT_GT(y1 - y0, 16);

        Drag({{x0, y0}, {x1, y0}, {x1, y1}});
        EXPECT_TRUE(Plane().Pixel(x0, y0));
        EXPECT_TRUE(Plane().Pixel(x1, y1));
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "stroke";

        CanvasKey('3', wxMOD_NONE, '3');  // attribute mode paints cells
        ASSERT_EQ(f.cursorMode, AttributeMode);
        Drag({{x0, y0 + 10}, {x1, y0 + 10}});
        EXPECT_EQ(Plane().AttributeAt(x0 + 8, y0 + 10) & (PaperBits | InkBits), MakeAttribute(6, 1));
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "attributes";

        CanvasKey('2', wxMOD_NONE, '2');
        Click(x0, y0, wxMOUSE_BTN_RIGHT);
        Click(x0 + 15, y0 + 15, wxMOUSE_BTN_RIGHT);
        ASSERT_EQ(f.selectionState, ClosedSelectionState);
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "selection";
        const std::vector<uint8_t> before = Plane().cells;
        Command(IdYFlip, 'y');
        EXPECT_NE(Plane().cells, before);
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "Y Flip";
        Command(IdUndo, 'z', wxMOD_CONTROL);
        EXPECT_EQ(Plane().cells, before);
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "Undo";
        Close();
    }
}

}  // namespace
