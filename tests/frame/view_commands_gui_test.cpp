// Zoom, grids, mask view and AutoZoom: the checks and tools they keep in
// step, the canvas size and scroll position, and what they redraw.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <vector>

#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "graphic/palette.h"

namespace {

class ViewCommands : public FrameTest {
protected:
    // A window with one graphic of the given size shown at zoomIndex.
    TheFrame& Open(int width, int height, int zoom, bool withMask = false) {
        TheFrame& f = Start("\nZoom=" + std::to_string(zoom) + ";\n");
        f.RegisterGraphic(new Graphic(width, height, withMask, 1), false);
        f.ShowCurrentGraphic();
        return f;
    }
    // Counts copies to the canvas while running what.
    template <class F>
    int Copies(F what) {
        AwaitPaintsDone(*frame->canvas);  // paints still due from before
        int n = 0;
        canvasCopyObserver = [&n](const CanvasCopy&) { ++n; };
        what();
        AwaitPaintsDone(*frame->canvas);
        canvasCopyObserver = nullptr;
        return n;
    }
    // Exactly one zoom item checked, and the tools as the index says.
    void ExpectZoomState(TheFrame& f, int index) {
        EXPECT_EQ(f.zoomIndex, index);
        for (int i = 0; i < ZoomLevels; ++i)
            EXPECT_EQ(f.menuBar->IsChecked(IdZoomFirst + i), i == index) << i;
        EXPECT_EQ(f.toolBar->GetToolEnabled(IdZoomOut), index != 0);
        EXPECT_EQ(f.toolBar->GetToolEnabled(IdZoomIn), index != ZoomLevels - 1);
        EXPECT_EQ(f.canvasWidth, f.planeWidth * zoomTable[index]);
        EXPECT_EQ(f.canvas->GetSize(), wxSize(f.canvasWidth, f.canvasHeight));
    }
};

TEST_F(ViewCommands, ZoomItemsToolsAndStepsKeepOneCheckAndTheToolStates) {
    TheFrame& f = Open(32, 24, 0);
    f.Show();
    AwaitShown(f);
    // Start-up leaves both tools enabled until the zoom first changes.
    EXPECT_TRUE(f.toolBar->GetToolEnabled(IdZoomOut));
    EXPECT_TRUE(f.toolBar->GetToolEnabled(IdZoomIn));
    Command(f, IdZoomFirst + 12);  // x1 to x48 in one step
    ExpectZoomState(f, 12);
    EXPECT_EQ(Copies([&] { f.ZoomIn(); }), 0);  // at x48: nothing at all
    ExpectZoomState(f, 12);
    f.ZoomOut();
    ExpectZoomState(f, 11);
    Command(f, IdZoomFirst + 0);
    ExpectZoomState(f, 0);
    EXPECT_EQ(Copies([&] { f.ZoomOut(); }), 0);
    ExpectZoomState(f, 0);
    f.ZoomIn();
    ExpectZoomState(f, 1);
    wxCommandEvent tool(wxEVT_TOOL, IdZoomIn);
    f.ProcessWindowEvent(tool);
    ExpectZoomState(f, 2);
    // The checked item chosen again changes nothing and redraws nothing.
    EXPECT_EQ(Copies([&] { Command(f, IdZoomFirst + 2); }), 0);
    ExpectZoomState(f, 2);
}

TEST_F(ViewCommands, ZoomKeepsShowingTheSamePartOfThePlane) {
    struct Case {
        int fromIndex, toIndex, viewX, viewY, wantX, wantY;
    };
    const Case cases[] = {
        {5, 7, 80, 40, 160, 80},  // x8 to x16
        {5, 4, 100, 30, 75, 22},  // x8 to x6: products first, then division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromIndex << " to " << c.toIndex);
        TheFrame& f = Open(256, 192, c.fromIndex);
        f.Show();
        AwaitShown(f);
        f.scroller->Scroll(c.viewX, c.viewY);
        AwaitPaintsDone(*f.canvas);
        ASSERT_EQ(f.scroller->GetViewStart(), wxPoint(c.viewX, c.viewY));
        Command(f, IdZoomFirst + c.toIndex);
        EXPECT_EQ(f.canvas->GetSize(), wxSize(256 * zoomTable[c.toIndex], 192 * zoomTable[c.toIndex]));
        EXPECT_EQ(f.scroller->GetViewStart(), wxPoint(c.wantX, c.wantY));
        DestroyFrame();
    }
}

TEST_F(ViewCommands, GridsRedrawOnlyWhereTheyAreDrawn) {
    struct Case {
        int zoom;
        bool redraws;
    };
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.zoom);
        TheFrame& f = Open(16, 16, c.zoom);
        f.Show();
        AwaitShown(f);
        const bool pixel = f.pixelGrid, chars = f.charGrid;
        EXPECT_EQ(Copies([&] { Command(f, IdPixelGrid); }) > 0, c.redraws);
        EXPECT_EQ(f.pixelGrid, !pixel);
        EXPECT_EQ(f.menuBar->IsChecked(IdPixelGrid), f.pixelGrid);
        EXPECT_EQ(Copies([&] { Command(f, IdCharGrid); }) > 0, c.redraws);
        EXPECT_EQ(f.charGrid, !chars);
        EXPECT_EQ(f.menuBar->IsChecked(IdCharGrid), f.charGrid);
        DestroyFrame();
    }
}

TEST_F(ViewCommands, ViewMaskNeedsAGraphicThatUsesAMask) {
    TheFrame& f = Start("\n");
    f.useMask = 1;  // as a mask left on after the last Close
    f.viewMask = 1;
    Command(f, IdViewMask);
    EXPECT_EQ(f.useMask, 0);
    EXPECT_EQ(f.viewMask, 0);
    EXPECT_FALSE(f.menuBar->IsChecked(IdUseMask));
    EXPECT_FALSE(f.menuBar->IsChecked(IdViewMask));

    f.RegisterGraphic(new Graphic(16, 16, false, 1), false);
    f.ShowCurrentGraphic();
    Command(f, IdViewMask);
    EXPECT_EQ(f.viewMask, 0);
    EXPECT_FALSE(f.menuBar->IsChecked(IdViewMask));

    f.RegisterGraphic(new Graphic(16, 16, true, 2), false);
    f.ShowCurrentGraphic();
    f.Show();
    AwaitShown(f);
    EXPECT_GT(Copies([&] { Command(f, IdViewMask); }), 0);
    EXPECT_EQ(f.viewMask, 1);
    EXPECT_TRUE(f.menuBar->IsChecked(IdViewMask));
    Command(f, IdViewMask);
    EXPECT_EQ(f.viewMask, 0);
    EXPECT_FALSE(f.menuBar->IsChecked(IdViewMask));
}

TEST_F(ViewCommands, AutoZoomOnlyFlipsThePreference) {
    TheFrame& f = Open(16, 16, 2);
    f.Show();
    AwaitShown(f);
    const bool before = f.autoZoom;
    EXPECT_EQ(Copies([&] { Command(f, IdAutoZoom); }), 0);
    EXPECT_EQ(f.autoZoom, !before);
    EXPECT_EQ(f.menuBar->IsChecked(IdAutoZoom), !before);
    EXPECT_EQ(f.zoomIndex, 2);
}

// Keys over the focused canvas toggle the check items as a click does.
TEST_F(ViewCommands, CheckItemsReachedByTheirKeysShowTheirState) {
    TheFrame& f = Open(16, 16, 5, true);
    f.useMask = 1;
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    struct Key {
        int keycode, modifiers, id;
        bool TheFrame::*flag;
    };
    const Key keys[] = {{'G', wxMOD_NONE, IdPixelGrid, &TheFrame::pixelGrid},
                        {'G', wxMOD_CONTROL, IdCharGrid, &TheFrame::charGrid}};
    for (const Key& k : keys) {
        const bool before = f.*k.flag;
        for (int press = 1; press <= 2; ++press) {
            TypeKey(k.keycode, k.modifiers);
            const bool want = press == 1 ? !before : before;
            EXPECT_EQ(f.*k.flag, want) << k.id << " press " << press;
            EXPECT_EQ(f.menuBar->IsChecked(k.id), want) << k.id << " press " << press;
        }
    }
    TypeKey('M');
    EXPECT_EQ(f.viewMask, 1);
    EXPECT_TRUE(f.menuBar->IsChecked(IdViewMask));
}

}  // namespace
