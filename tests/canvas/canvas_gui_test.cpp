// The canvas and the redraw routines in a real main window: what each redraw
// paints into the back buffer and which rectangles it copies to the canvas.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "frame/the_frame.h"
#include "graphic/render.h"
#include "support/canvas_screen.h"
#include "support/gui_harness.h"
#include "support/random_fill.h"
#include "support/temp_dir.h"

namespace {

Rgb At(const Raster& r, int x, int y) {
    const uint8_t* p = r.At(x, y);
    return {p[0], p[1], p[2]};
}

struct CanvasTest : ::testing::Test {
    TempDir dir;
    FrameArgs args{dir.Path()};
    TheFrame* frame = nullptr;
    std::vector<CanvasCopy> copies;

    void SetUp() override {
        frame = new TheFrame(0, 0, 900, 700, args.argc(), args.argv());
        frame->Show();
        AwaitShown(*frame);
        canvasCopyObserver = [this](const CanvasCopy& c) { copies.push_back(c); };
    }
    void TearDown() override {
        canvasCopyObserver = nullptr;
        frame->Destroy();
        AwaitGone(frame);
    }

    // Opens a w × h graphic whose attribute differs from cell to cell, shown
    // at zoomIndex.
    void Open(int w, int h, int zoomIndex) {
        auto* g = new Graphic(w, h, false, 1);
        CellPlane& p = *g->firstFrame;
        FillRandom(p, 5);
        frame->zoomIndex = zoomIndex;
        frame->pixelGrid = frame->charGrid = false;
        frame->RegisterGraphic(g, false);
        frame->ShowCurrentGraphic();
        AwaitPaintsDone(*frame->canvas);
    }
    void ScrollTo(int x, int y) {
        copies.clear();
        frame->scroller->Scroll(x, y);
        AwaitPaintsDone(*frame->canvas);
    }
    void Repaint() {
        copies.clear();
        frame->canvas->Refresh();
        AwaitPaintsDone(*frame->canvas);
    }
    wxSize Client() const { return frame->scroller->GetClientSize(); }

    // The visible part of the canvas on the screen is the plane (grids are off).
    ::testing::AssertionResult ScreenShowsThePlane() const { return ScreenShowsCanvas(*frame); }
};

TEST_F(CanvasTest, NothingIsDrawnWithoutAGraphic) {
    lastViewX = 77;
    lastViewY = 66;
    lastClientWidth = 55;
    lastClientHeight = 44;
    for (int zoomIndex : {0, 5}) {
        frame->zoomIndex = zoomIndex;
        Repaint();
        wxClientDC dc(frame->canvas);
        frame->RedrawCanvas(dc, true);
        EXPECT_TRUE(copies.empty()) << zoomIndex;
        EXPECT_EQ(lastViewX, 77);
        EXPECT_EQ(lastViewY, 66);
        EXPECT_EQ(lastClientWidth, 55);
        EXPECT_EQ(lastClientHeight, 44);
    }
}

TEST_F(CanvasTest, CachedBitmapCopiedAtTheSmallFactors) {
    Open(400, 300, 1);  // x2: an 800 × 600 canvas, wider than the window holding every tool
    ScrollTo(50, 40);
    Repaint();
    ASSERT_FALSE(copies.empty());
    const CanvasCopy& c = copies.back();
    EXPECT_EQ(c.source, frame->currentPlane->bitmaps[1]);
    EXPECT_EQ(c.destX, 50);
    EXPECT_EQ(c.destY, 40);
    EXPECT_EQ(c.srcX, 50);
    EXPECT_EQ(c.srcY, 40);
    EXPECT_EQ(c.width, std::min(Client().x, 800 - 50));
    EXPECT_EQ(c.height, std::min(Client().y, 600 - 40));
    EXPECT_EQ(lastViewX, 50);
    EXPECT_EQ(lastViewY, 40);
}

TEST_F(CanvasTest, FullRedrawPaintsFromThePixelUnderTheViewCorner) {
    Open(200, 100, 5);  // x8
    ScrollTo(100, 0);
    copies.clear();
    wxClientDC dc(frame->canvas);
    frame->RedrawCanvas(dc, true);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].source, &frame->backBuffer);
    EXPECT_EQ(copies[0].srcX, 4);  // 100 mod 8
    EXPECT_EQ(copies[0].destX, 100);
    const CellPlane& p = *frame->currentPlane;
    const RenderView v = RenderViewOf(*frame);
    for (int X = 0; X < 16; ++X)  // plane pixel 12 at X 0, pixel 13 at X 8
        EXPECT_EQ(At(frame->backBuffer, X, 3), PixelColour(p, v, 12 + X / 8, 0, false)) << X;
    // the last visible column of the plane is painted as well
    const int last = std::min((100 + Client().x) / 8, 199);
    EXPECT_EQ(At(frame->backBuffer, (last - 12) * 8, 0), PixelColour(p, v, last, 0, false));
}

// The plane band that a scroll brought into view lies inside the rectangle
// the paint drew, and that rectangle never leaves the plane.
void ExpectBandPainted(const PlaneRect& band, int planeWidth, int planeHeight) {
    EXPECT_LE(dirtyRect.x0, band.x0);
    EXPECT_LE(dirtyRect.y0, band.y0);
    EXPECT_GE(dirtyRect.x1, band.x1);
    EXPECT_GE(dirtyRect.y1, band.y1);
    EXPECT_GE(dirtyRect.x0, 0);
    EXPECT_GE(dirtyRect.y0, 0);
    EXPECT_LE(dirtyRect.x1, planeWidth);
    EXPECT_LE(dirtyRect.y1, planeHeight);
}

TEST_F(CanvasTest, ScrollPaintsTheBandThatCameIntoView) {
    Open(400, 300, 4);  // x6: a 2400 × 1800 canvas
    ScrollTo(60, 30);
    const int cw = Client().x, ch = Client().y;
    ASSERT_EQ(lastViewX, 60);

    ScrollTo(90, 30);  // right by 30
    ASSERT_FALSE(copies.empty());
    ExpectBandPainted(
        {(60 + cw) / 6, 30 / 6, std::min((90 + cw) / 6 + 1, 400), std::min((30 + ch) / 6 + 1, 300)}, 400,
        300);
    EXPECT_EQ(copies[0].source, &frame->backBuffer);
    EXPECT_EQ(lastViewX, 90);
    EXPECT_TRUE(ScreenShowsThePlane());

    ScrollTo(90, 66);  // down by 36
    ASSERT_FALSE(copies.empty());
    ExpectBandPainted({15, (30 + ch) / 6, std::min((90 + cw) / 6 + 1, 400), std::min((66 + ch) / 6 + 1, 300)},
                      400, 300);
    EXPECT_EQ(lastViewY, 66);
    EXPECT_TRUE(ScreenShowsThePlane());

    ScrollTo(50, 20);  // back left and up at once
    EXPECT_TRUE(ScreenShowsThePlane());
}

TEST_F(CanvasTest, BandsStopAtThePlaneEdge) {
    Open(120, 90, 5);  // x8: a 960 × 720 canvas, larger than the view
    const int cw = Client().x, ch = Client().y;
    ASSERT_LT(cw, 960);
    ASSERT_LT(ch, 720);
    ScrollTo(960, 720);  // as far as the scroller goes
    const int vx = lastViewX, vy = lastViewY;
    ASSERT_GE(vy + ch, 720);  // the view reaches the bottom edge
    ASSERT_GE(vx + cw, 960);
    ScrollTo(vx - 9, vy);  // left, along the bottom edge
    ASSERT_FALSE(copies.empty());
    // (viewY + clientHeight) div 8 + 1 is lowered to the plane's height.
    ExpectBandPainted({(vx - 9) / 8, vy / 8, vx / 8 + 1, 90}, 120, 90);
    EXPECT_TRUE(ScreenShowsThePlane());
    ScrollTo(vx, vy);
    ScrollTo(vx, vy - 5);  // up, along the right edge
    ASSERT_FALSE(copies.empty());
    ExpectBandPainted({vx / 8, (vy - 5) / 8, 120, vy / 8 + 1}, 120, 90);
    EXPECT_TRUE(ScreenShowsThePlane());
}

TEST_F(CanvasTest, ActivationMakesTheNextScrollRedrawEverything) {
    Open(400, 300, 3);  // x4
    ScrollTo(40, 40);
    forceFullRedraw = 1;
    ScrollTo(80, 40);
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies[0].destX, 80);  // the whole view, not the band
    EXPECT_EQ(copies[0].width, Client().x);
    EXPECT_EQ(forceFullRedraw, 0);
    ScrollTo(120, 40);  // the next scroll paints its band again
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(forceFullRedraw, 0);
    EXPECT_TRUE(ScreenShowsThePlane());

    frame->zoomIndex = 2;  // x3: the flag plays no part
    frame->ResizeCanvas();
    AwaitPaintsDone(*frame->canvas);
    forceFullRedraw = 1;
    ScrollTo(30, 30);
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies[0].source, frame->currentPlane->bitmaps[2]);
    EXPECT_EQ(forceFullRedraw, 1);
    forceFullRedraw = 0;
}

TEST_F(CanvasTest, PaintDuringACanvasResizeDrawsNothing) {
    Open(200, 150, 4);
    resizingCanvas = 1;
    Repaint();
    EXPECT_TRUE(copies.empty());
    resizingCanvas = 0;
    Repaint();
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies.back().source, &frame->backBuffer);
}

TEST_F(CanvasTest, EffectAtLargeFactorsCopiesOnlyItsCells) {
    Open(400, 300, 5);  // x8
    ScrollTo(50, 20);
    ScrollTo(90, 20);          // a band: the rest of the back buffer is laid out for the old origin
    dirtyRect = {2, 1, 4, 3};  // cells
    copies.clear();
    wxClientDC dc(frame->canvas);
    frame->RedrawAfterEffect(dc);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].destX, 2 * 64 > 90 ? 2 * 64 : 90);
    EXPECT_EQ(copies[0].destY, 64);
    EXPECT_EQ(copies[0].destX + copies[0].width, 4 * 64);
    EXPECT_EQ(copies[0].destY + copies[0].height, 3 * 64);
    // the source is where those cells now lie in the back buffer
    EXPECT_EQ(copies[0].srcX, copies[0].destX - 90 + 90 % 8);
    const Rgb want = PixelColour(*frame->currentPlane, RenderViewOf(*frame), 16, 8, false);
    EXPECT_EQ(At(frame->backBuffer, 16 * 8 - 88, 8 * 8 - 16), want);
}

TEST_F(CanvasTest, ClosedSelectionShowsAtOnceAtFactorTwo) {
    Open(200, 150, 1);
    frame->selectionState = ClosedSelectionState;
    frame->selX0 = 10;
    frame->selY0 = 12;
    frame->selX1 = 30;
    frame->selY1 = 20;
    frame->RenderCells(1, 1, 4, 3);
    dirtyRect = {10, 12, 30, 20};
    copies.clear();
    wxClientDC dc(frame->canvas);
    frame->RedrawPixelRect(dc, true);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].source, frame->currentPlane->bitmaps[1]);
    EXPECT_EQ(copies[0].destX, 20);
    EXPECT_EQ(copies[0].destY, 24);
    EXPECT_EQ(copies[0].width, 40);
    EXPECT_EQ(copies[0].height, 16);
    const Attribute a = frame->currentPlane->AttributeAt(10, 12);
    EXPECT_EQ(At(*copies[0].source, 20, 24),
              selectionPalette[PixelColourIndex(a, frame->currentPlane->Pixel(10, 12))]);

    copies.clear();
    const int lastX = lastViewX;
    frame->RedrawPixelRect(dc, false);  // no copy, last values kept
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(lastViewX, lastX);
}

// A cell and a pixel drawn outside a paint reach the canvas through the next
// paint, which copies their areas from the back buffer (GTK gives the paint
// the box around them) and paints nothing again.
TEST_F(CanvasTest, CellAndPixelAreasAreCopiedByTheNextPaint) {
    Open(100, 80, 7);  // x16
    ScrollTo(0, 0);
    copies.clear();
    wxClientDC dc(frame->canvas);
    frame->DrawCharCell(dc, 1, 2);
    frame->DrawPixel(dc, 3, 4);
    EXPECT_TRUE(copies.empty());  // nothing is drawn on a client context
    frame->canvas->Update();
    ASSERT_FALSE(copies.empty());
    const wxRect cell(128, 256, std::min(128, Client().x - 128), std::min(128, Client().y - 256));
    const wxRect pixel(48, 64, 16, 16);
    wxRegion copied;
    for (const CanvasCopy& c : copies) {
        EXPECT_EQ(c.source, &frame->backBuffer);
        EXPECT_EQ(c.srcX, c.destX);  // the view starts at the canvas corner
        copied.Union(wxRect(c.destX, c.destY, c.width, c.height));
    }
    wxRegion want(cell);
    want.Union(pixel);
    wxRegion extra(copied), missing(want);
    extra.Subtract(want.GetBox());
    missing.Subtract(copied);
    EXPECT_TRUE(extra.IsEmpty()) << "the paint copied more than the box of what was drawn";
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(At(frame->backBuffer, 48, 64),
              PixelColour(*frame->currentPlane, RenderViewOf(*frame), 3, 4, false));
    EXPECT_TRUE(ScreenShowsThePlane());
}

// A paint that covers more than the routines asked for (an expose, a
// scroll) is not a mere copy: it runs the paint cases, which draw from the
// cells. A cell changed without a redraw shows then.
TEST_F(CanvasTest, APaintBeyondWhatWasDrawnDrawsFromTheCells) {
    Open(200, 150, 5);  // x8
    ScrollTo(40, 40);
    CellPlane& p = *frame->currentPlane;
    auto flip = [&](int x, int y) { p.SetPixel(x, y, !p.Pixel(x, y)); };
    wxClientDC dc(frame->canvas);

    flip(10, 10);  // not drawn
    flip(20, 12);
    frame->DrawPixel(dc, 20, 12);
    frame->canvas->Refresh();
    frame->canvas->Update();
    EXPECT_TRUE(ScreenShowsThePlane());

    flip(12, 14);  // not drawn
    flip(22, 9);
    frame->DrawPixel(dc, 22, 9);
    ScrollTo(56, 40);
    EXPECT_TRUE(ScreenShowsThePlane());
}

TEST(RasterToBitmap, KeepsEveryPixel) {
    Raster r(50, 40);
    std::mt19937 rng(3);
    for (int i = 0; i < 50 * 40 * 3; ++i) r.pixels[size_t(i)] = uint8_t(rng());
    const wxImage image = RasterToBitmap(r, 7, 5, 31, 22).ConvertToImage();
    ASSERT_EQ(image.GetWidth(), 31);
    ASSERT_EQ(image.GetHeight(), 22);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 31; ++x) {
            const Rgb want = At(r, x + 7, y + 5);
            ASSERT_EQ((Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}), want)
                << x << "," << y;
        }
}

}  // namespace
