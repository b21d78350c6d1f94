// What the canvas puts on the real screen: a graphic opened from the command
// line, and each redraw routine after a change of cells, at the factors
// copied from the cached bitmaps and at those drawn through the back
// buffer. Runs under X11 and under Wayland (see support/canvas_screen.h).
#include <gtest/gtest.h>
#include <wx/dcclient.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "frame/the_frame.h"
#include "graphic/render.h"
#include "support/canvas_screen.h"
#include "support/gui_harness.h"
#include "support/random_fill.h"
#include "support/temp_dir.h"

namespace {

// A native file of w × h pixels whose cells are random, and so every
// attribute and pixel differs from its neighbours'.
std::string RandomNative(const TempDir& dir, const std::string& name, int w, int h, unsigned seed) {
    Graphic g(w, h, false, 0);
    FillRandom(*g.firstFrame, seed);
    const std::string path = dir.File(name);
    EXPECT_TRUE(g.SaveToFile(path));
    return path;
}

class CanvasOnScreen : public ::testing::Test {
protected:
    TempDir dir;
    TheFrame* frame = nullptr;

    TheFrame& Start(const std::string& settings, const std::vector<std::string>& files) {
        dir.Write("Brixelo.ini", settings);
        FrameArgs args(dir.Path(), files);
        frame = new TheFrame(0, 0, 900, 700, args.argc(), args.argv());
        frame->Show();
        AwaitShown(*frame);
        PrepareScreenReading(*frame);
        return *frame;
    }
    void TearDown() override {
        if (frame) {
            frame->Destroy();
            AwaitGone(frame);
        }
    }
};

TEST_F(CanvasOnScreen, AGraphicOpenedFromTheCommandLineShows) {
    // x3 and x8 (Zoom is the zoom index); AutoZoom off keeps it.
    for (const char* zoom : {"2", "5"}) {
        SCOPED_TRACE(zoom);
        TheFrame& f = Start(std::string("; settings\nZoom=") + zoom + ";\nAutoZoom=0;\n",
                            {RandomNative(dir, "shown.brx", 72, 40, 9)});
        ASSERT_EQ(f.graphicCount, 1);
        ASSERT_EQ(f.zoomIndex, std::stoi(zoom));
        EXPECT_TRUE(ScreenShowsCanvas(f));
        f.Destroy();
        AwaitGone(&f);
        frame = nullptr;
    }
}

// One redraw routine as a command calls it: a change of the cells, the
// render into the cached bitmaps, then the routine on a client context.
struct Redraw {
    const char* name;
    std::function<void(TheFrame&, wxDC&)> run;
};

// Sets pixel (x, y) to ink and its cell's attribute to bright cyan on red.
void ChangeCell(TheFrame& f, int x, int y) {
    CellPlane& p = *f.currentPlane;
    p.SetPixel(x, y, !p.Pixel(x, y));
    p.AttributeAt(x, y) = MakeAttribute(5, 2, 1);
    f.RenderCells(x / 8, y / 8, x / 8 + 1, y / 8 + 1);
}

TEST_F(CanvasOnScreen, EachRedrawRoutineShowsTheChangedCells) {
    const Redraw redraws[] = {
        {"RedrawCanvas", [](TheFrame& f, wxDC& dc) { f.RedrawCanvas(dc, true); }},
        {"RedrawPixelRect",
         [](TheFrame& f, wxDC& dc) {
             dirtyRect = {8, 8, 16, 16};
             f.RedrawPixelRect(dc, true);
         }},
        {"RedrawAfterEffect",
         [](TheFrame& f, wxDC& dc) {
             dirtyRect = {1, 1, 2, 2};
             f.RedrawAfterEffect(dc);
         }},
        {"DrawCharCell", [](TheFrame& f, wxDC& dc) { f.DrawCharCell(dc, 1, 1); }},
    };
    TheFrame& f = Start("; settings\nZoom=0;\nAutoZoom=0;\n", {RandomNative(dir, "cells.brx", 64, 48, 4)});
    ASSERT_EQ(f.graphicCount, 1);
    for (int zoomIndex : {0, 1, 2, 3, 4, 6}) {
        f.zoomIndex = zoomIndex;
        f.ResizeCanvas();
        {
            wxClientDC dc(f.canvas);
            f.RedrawCanvas(dc, true);
        }
        ASSERT_TRUE(ScreenShowsCanvas(f)) << "zoom index " << zoomIndex;
        int n = 0;
        for (const Redraw& r : redraws) {
            // A pixel of cell (1, 1), another one each time.
            ChangeCell(f, 8 + n, 9 + n);
            ++n;
            wxClientDC dc(f.canvas);
            r.run(f, dc);
            EXPECT_TRUE(ScreenShowsCanvas(f)) << r.name << " at zoom index " << zoomIndex;
        }
    }
}

// A pixel set by a mouse action is drawn alone; the next paint shows it,
// and nothing else is painted again.
TEST_F(CanvasOnScreen, DrawPixelShowsThePixel) {
    TheFrame& f = Start("; settings\nZoom=0;\nAutoZoom=0;\n", {RandomNative(dir, "pixel.brx", 40, 32, 8)});
    for (int zoomIndex : {0, 2, 3, 7}) {
        f.zoomIndex = zoomIndex;
        f.ResizeCanvas();
        {
            wxClientDC dc(f.canvas);
            f.RedrawCanvas(dc, true);
        }
        for (const auto& p : {wxPoint(0, 0), wxPoint(13, 10), wxPoint(39, 31)}) {
            CellPlane& plane = *f.currentPlane;
            plane.SetPixel(p.x, p.y, !plane.Pixel(p.x, p.y));
            f.RenderPixel(p.x, p.y);
            wxClientDC dc(f.canvas);
            f.DrawPixel(dc, p.x, p.y);
        }
        EXPECT_TRUE(ScreenShowsCanvas(f)) << "zoom index " << zoomIndex;
    }
}

// The pixels of a raster, for comparing it with itself later.
std::vector<uint8_t> Pixels(const Raster& r) {
    return std::vector<uint8_t>(r.pixels.get(), r.pixels.get() + r.Stride() * r.height);
}

// Only the frame shown holds cached bitmaps; switching back to a graphic
// rebuilds them, and it looks exactly as when it was last shown, its mask
// plane's mask-view picture included.
TEST_F(CanvasOnScreen, AGraphicShownAgainLooksAsWhenLastShown) {
    TheFrame& f = Start("; settings\nZoom=1;\nAutoZoom=0;\n", {});
    auto* first = new Graphic(48, 32, true, 1);
    FillRandomWithMask(*first->firstFrame, 3);
    f.RegisterGraphic(first, false);
    f.ShowCurrentGraphic();
    ChangeCell(f, 20, 12);  // an edit after it was shown
    {
        wxClientDC dc(f.canvas);
        f.DrawCharCell(dc, 2, 1);
    }
    ASSERT_TRUE(ScreenShowsCanvas(f));
    CellPlane& shown = *first->firstFrame;
    std::vector<uint8_t> before[2][ZoomBitmapCount];
    for (int k = 0; k < ZoomBitmapCount; ++k) {
        before[0][k] = Pixels(*shown.bitmaps[k]);
        before[1][k] = Pixels(*shown.mask->bitmaps[k]);
    }

    f.RegisterGraphic(new Graphic(40, 24, false, 2), false);
    f.ShowCurrentGraphic();
    EXPECT_FALSE(shown.HoldsZoomBitmaps());
    EXPECT_FALSE(shown.mask->HoldsZoomBitmaps());

    // Back to the first graphic, as selecting it does: nothing rendered by
    // the caller, the canvas resized and redrawn.
    f.currentSlot = 0;
    f.currentGraphic = first;
    f.currentPlane = &shown;
    f.useMask = first->layers - 1;
    f.ResizeCanvas();
    {
        wxClientDC dc(f.canvas);
        f.RedrawCanvas(dc, true);
    }
    EXPECT_TRUE(ScreenShowsCanvas(f));
    ASSERT_TRUE(shown.HoldsZoomBitmaps());
    ASSERT_TRUE(shown.mask->HoldsZoomBitmaps());
    for (int k = 0; k < ZoomBitmapCount; ++k) {
        EXPECT_TRUE(Pixels(*shown.bitmaps[k]) == before[0][k]) << "zoom " << k + 1;
        EXPECT_TRUE(Pixels(*shown.mask->bitmaps[k]) == before[1][k]) << "mask, zoom " << k + 1;
    }
}

}  // namespace
