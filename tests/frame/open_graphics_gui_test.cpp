// The list of open graphics: registering and presenting a graphic, the title,
// the zoom fit and the accelerators of the File-menu entries.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "graphic/palette.h"
#include "graphic/render.h"

namespace {
using OpenGraphics = FrameTest;

Rgb At(const Raster& r, int x, int y) {
    const uint8_t* p = r.At(x, y);
    return {p[0], p[1], p[2]};
}

TEST_F(OpenGraphics, TitleIsTheNameWithFrameNumberAndCount) {
    struct Case {
        int frameNumber, frames;
        const char* title;
    };
    const Case cases[] = {
        {1, 1, "ship"}, {1, 2, "ship - [1/2]"}, {2, 5, "ship - [2/5]"}, {12, 999, "ship - [12/999]"}};
    TheFrame& f = Start("\n");
    auto* g = new Graphic(16, 16, false, 1);
    g->name = "ship";
    f.RegisterGraphic(g, false);
    f.ShowCurrentGraphic();
    for (const Case& c : cases) {
        f.currentFrameNumber = c.frameNumber;
        f.frameCount = c.frames;
        f.UpdateTitle();
        EXPECT_EQ(f.GetTitle(), c.title);
    }
}

// The largest factor at which the plane is smaller than the visible area
// in both directions; equal is too large.
TEST_F(OpenGraphics, AutoZoomPicksTheLargestStrictlyFittingFactor) {
    TheFrame& f = Start("\nAutoZoom=1;\nZoom=5;\n");
    const wxSize client = f.scroller->GetClientSize();
    // A height that fills the area exactly at some factor k of 2 or more.
    int exact = 0;
    for (int z = ZoomLevels - 1; z >= 1 && !exact; --z)
        if (client.y % zoomTable[z] == 0) exact = z;
    ASSERT_GT(exact, 0) << "visible height " << client.y;
    struct Case {
        const char* what;
        int width, height;
        bool fitZoom;
        int zoomIndex;  // expected afterwards
    };
    const Case cases[] = {
        {"height equal at the next factor", 1, client.y / zoomTable[exact], true, exact - 1},
        {"wider than the area at x1: zoom kept", client.x, 8, true, exact - 1},
        {"a new graphic is never fitted", 4, 4, false, exact - 1},
        {"tiny: the largest factor", 1, 1, true, ZoomLevels - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.RegisterGraphic(new Graphic(c.width, c.height, false, 1), c.fitZoom);
        EXPECT_EQ(f.zoomIndex, c.zoomIndex);
        for (int z = 0; z < ZoomLevels; ++z)
            EXPECT_EQ(f.menuBar->IsChecked(IdZoomFirst + z), z == c.zoomIndex);
        EXPECT_EQ(f.canvasWidth, c.width * zoomTable[c.zoomIndex]);
        EXPECT_EQ(f.canvasHeight, c.height * zoomTable[c.zoomIndex]);
    }
    // At the largest factor zoom in is disabled; leaving it enables it again
    // and a fit down to x1 disables zoom out.
    EXPECT_FALSE(f.toolBar->GetToolEnabled(IdZoomIn));
    EXPECT_TRUE(f.toolBar->GetToolEnabled(IdZoomOut));
    f.RegisterGraphic(new Graphic(client.x / 2, client.y / 2, false, 1), true);
    EXPECT_EQ(f.zoomIndex, 0);
    EXPECT_TRUE(f.toolBar->GetToolEnabled(IdZoomIn));
    EXPECT_FALSE(f.toolBar->GetToolEnabled(IdZoomOut));
    f.RegisterGraphic(new Graphic(2, 2, false, 1), true);
    EXPECT_TRUE(f.toolBar->GetToolEnabled(IdZoomOut));
}

// Adding a graphic takes a closed selection's highlight off the previous
// frame's cached bitmaps; presenting it resets the view and the history.
TEST_F(OpenGraphics, AddingClearsTheSelectionMaskViewAndUndoHistory) {
    TheFrame& f = Start("\nZoom=1;\n");
    f.RegisterGraphic(new Graphic(32, 24, true, 1), false);
    f.ShowCurrentGraphic();
    CellPlane* first = f.currentPlane;
    ASSERT_TRUE(first->HoldsZoomBitmaps());
    const Raster& zoom1 = *first->bitmaps[0];
    f.selectionState = ClosedSelectionState;
    f.selX0 = 3;
    f.selY0 = 2;
    f.selX1 = 13;
    f.selY1 = 10;
    f.RenderCells(0, 0, 2, 2);
    ASSERT_EQ(At(zoom1, 5, 5), selectionPalette[7]);
    f.viewMask = 1;
    f.maskMenu->Check(IdViewMask, true);
    f.undoList = new CellPlane(32, 24);
    f.undoList->next = new CellPlane(32, 24);
    f.undoCount = 2;
    f.redoList = new CellPlane(32, 24);
    f.redoCount = 1;
    // The new graphic's frame takes the cached bitmaps; the old frame, shown
    // again, is rendered whole and without the highlight.
    f.RegisterGraphic(new Graphic(40, 16, false, 2), false);
    EXPECT_EQ(f.selectionState, NoSelectionState);
    EXPECT_FALSE(first->HoldsZoomBitmaps());
    EXPECT_TRUE(f.currentPlane->HoldsZoomBitmaps());
    PrepareZoomBitmaps(*first, RenderViewOf(f), false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(At(*first->bitmaps[0], x, y), normalPalette[7]) << x << "," << y;

    const int planesBefore = CellPlane::liveCount;
    f.ShowCurrentGraphic();
    EXPECT_EQ(f.viewMask, 0);
    EXPECT_FALSE(f.maskMenu->IsChecked(IdViewMask));
    EXPECT_EQ(f.useMask, 0);
    EXPECT_FALSE(f.maskMenu->IsChecked(IdUseMask));
    EXPECT_EQ(f.undoList, nullptr);
    EXPECT_EQ(f.redoList, nullptr);
    EXPECT_EQ(f.undoCount, 0);
    EXPECT_EQ(f.redoCount, 0);
    EXPECT_EQ(CellPlane::liveCount, planesBefore - 3);
    EXPECT_EQ(f.selX0 | f.selY0 | f.selX1 | f.selY1, 0);
    EXPECT_EQ(f.currentFrameNumber, 1);
    EXPECT_EQ(f.canvas->GetSize(), wxSize(80, 32));
}

// A registered graphic's mask planes are rendered too, whatever the graphic
// shown before it did with masks: the mask view at x1 to x3 shows them as
// they are.
TEST_F(OpenGraphics, MaskPlaneOfARegisteredGraphicIsRendered) {
    TheFrame& f = Start("\nZoom=0;\n");
    f.RegisterGraphic(new Graphic(8, 8, false, 1), false);
    f.ShowCurrentGraphic();
    ASSERT_EQ(f.useMask, 0);
    auto* g = new Graphic(24, 16, true, 2);
    CellPlane& frame = *g->firstFrame;
    frame.SetPixel(3, 2, true);
    frame.mask->SetPixel(3, 2, true);
    frame.mask->SetPixel(20, 9, true);
    f.RegisterGraphic(g, false);
    ASSERT_TRUE(frame.mask->HoldsZoomBitmaps());
    const RenderView plain;
    for (int k = 1; k <= 3; ++k) {
        const Raster& b = *frame.mask->bitmaps[k - 1];
        for (int Y = 0; Y < b.height; ++Y)
            for (int X = 0; X < b.width; ++X)
                ASSERT_EQ(At(b, X, Y), PixelColour(frame, plain, X / k, Y / k, true))
                    << "zoom " << k << " at " << X << "," << Y;
    }
    EXPECT_EQ(At(*frame.mask->bitmaps[0], 3, 2), normalPalette[4]);   // graphic and mask
    EXPECT_EQ(At(*frame.mask->bitmaps[0], 20, 9), normalPalette[0]);  // mask only
}

// The keys written in the entries' labels select over the focused canvas,
// Ctrl+F1 included (GTK binds it to its help otherwise).
TEST_F(OpenGraphics, EntryAcceleratorsReachTheFrameOverTheCanvas) {
    TheFrame& f = Start("\n");
    for (int i = 0; i < MaxOpenGraphics; ++i) f.RegisterGraphic(new Graphic(16, 16, false, i), false);
    f.ShowCurrentGraphic();
    std::vector<int> received;
    f.Bind(
        wxEVT_MENU, [&received](wxCommandEvent& e) { received.push_back(e.GetId()); }, IdFirstGraphicEntry,
        IdFirstGraphicEntry + MaxOpenGraphics - 1);
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    for (int key : {WXK_F1, WXK_F2, WXK_F10, WXK_F12}) {
        SCOPED_TRACE(key - WXK_F1 + 1);
        received.clear();
        TypeKey(key, wxMOD_CONTROL);
        EXPECT_EQ(received, std::vector<int>{IdFirstGraphicEntry + key - WXK_F1});
    }
}

// Every command that resizes the canvas keeps the paint handler off until
// the canvas and its scroll bars are done, and lets it draw again after.
TEST_F(OpenGraphics, EveryCanvasResizeHoldsPaintsOffUntilItEnds) {
    TheFrame& f = Start("\nZoom=1;\nAutoZoom=0;\n");
    std::vector<int32_t> seen;  // resizingCanvas as each size event of the canvas found it
    f.canvas->Bind(wxEVT_SIZE, [&seen](wxSizeEvent& e) {
        seen.push_back(resizingCanvas);
        e.Skip();
    });
    f.Show();
    AwaitShown(f);
    struct Step {
        const char* what;
        std::function<void()> run;
        wxSize canvasSize;
    };
    const Step steps[] = {
        {"a graphic added", [&] { f.AddGraphic(new Graphic(40, 16, false, 1), false); }, {80, 32}},
        {"a second one added", [&] { f.AddGraphic(new Graphic(24, 8, false, 2), false); }, {48, 16}},
        {"zoom x4", [&] { Command(f, IdZoomFirst + 3); }, {96, 32}},
        {"the first selected", [&] { Command(f, IdFirstGraphicEntry); }, {160, 64}},
        {"the current one closed", [&] { Command(f, IdCloseGraphic); }, {96, 32}},
        {"the last one closed", [&] { Command(f, IdCloseGraphic); }, {1, 1}},
        {"zoom x2 with none open", [&] { Command(f, IdZoomFirst + 1); }, {2, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        seen.clear();
        step.run();
        EXPECT_EQ(f.canvas->GetSize(), step.canvasSize);
        ASSERT_FALSE(seen.empty());
        for (int32_t flag : seen) EXPECT_EQ(flag, 1);
        EXPECT_EQ(resizingCanvas, 0);
    }
}
}  // namespace
