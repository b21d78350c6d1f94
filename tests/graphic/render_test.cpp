/*
 * Checks the graphic renderer against one per-pixel colour rule: PixelColour gives each plane
 * pixel's colour from its attribute, the selection and the mask view, and every faster routine is
 * compared to it pixel for pixel. RenderPlaneCells and RenderPlanePixel fill a plane's three
 * cached bitmaps at factors 1 to 3; a frame's first render takes them through PrepareZoomBitmaps,
 * so only the shown frame and its mask hold them. PaintZoomedPixel and PaintZoomedRect paint
 * larger factors into a back buffer placed by the view origin. PlanZoomedPaint chooses between a
 * whole repaint and a band of newly exposed cells after scrolling.
 */
#include "graphic/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "support/random_fill.h"

namespace {

// Reads the first three bytes at (x, y) as one Rgb; rasters hold three bytes per pixel.
Rgb At(const Raster& r, int x, int y) {
    const uint8_t* p = r.At(x, y);
    return {p[0], p[1], p[2]};
}

// Sets all width × height × 3 bytes to value, a grey marker that later checks can tell apart from
// rendered pixels.
void Fill(Raster& r, uint8_t value) { std::memset(r.pixels.get(), value, size_t(r.width) * r.height * 3); }

// A plane with random pixels and attributes, optionally with a random mask.
std::unique_ptr<CellPlane> RandomPlane(int w, int h, bool withMask, unsigned seed) {
    auto p = std::make_unique<CellPlane>(w, h);
    // The mask is attached before the random fill, which receives the whole plane.
    if (withMask) p->mask = new CellPlane(w, h);
    FillRandomWithMask(*p, seed);
    return p;
}

// The selection covers columns x0 to x1 and rows y0 to y1, with the right and bottom ends
// exclusive; every other view field keeps its default.
RenderView ClosedSelection(int x0, int y0, int x1, int y1) {
    RenderView v;
    v.selectionState = ClosedSelectionState;
    v.selX0 = x0;
    v.selY0 = y0;
    v.selX1 = x1;
    v.selY1 = y1;
    return v;
}

// Every pixel of the three cached bitmaps of frame (and of its mask plane
// when asked) is the colour the pixel rule gives for the plane pixel under it.
void ExpectBitmapsFollowRule(const CellPlane& frame, const RenderView& view, bool checkMask) {
    // k is the zoom factor and bitmaps[k - 1] holds the plane at that factor, so bitmap pixel (X,
    // Y) shows plane pixel (X / k, Y / k); at k = 3, bitmap columns 6 to 8 all come from plane
    // column 2.
    for (int k = 1; k <= 3; ++k) {
        const Raster& b = *frame.bitmaps[k - 1];
        // The mask's bitmaps are read only when asked, since frame.mask may be null.
        const Raster* m = checkMask ? frame.mask->bitmaps[k - 1] : nullptr;
        for (int Y = 0; Y < frame.height * k; ++Y)
            for (int X = 0; X < frame.width * k; ++X) {
                // ASSERT leaves the helper at the first wrong pixel instead of reporting thousands
                // of them.
                ASSERT_EQ(At(b, X, Y), PixelColour(frame, view, X / k, Y / k, false))
                    << "zoom " << k << " at " << X << "," << Y;
                if (m) {
                    ASSERT_EQ(At(*m, X, Y), PixelColour(frame, view, X / k, Y / k, true))
                        << "mask zoom " << k << " at " << X << "," << Y;
                }
            }
    }
}

// Each case sets the attribute and the pixel and mask bits at (9, 10), then reads that one pixel's
// colour in the given view.
TEST(PixelColour, PaletteSelectionAndMaskView) {
    struct Case {
        const char* what;
        Attribute attr;
        bool pixel, mask, selected, maskView;
        Rgb expected;
    };
    const Case cases[] = {
        {"bright white ink", 0x47, true, false, false, false, {248, 246, 248}},
        {"black paper", 0x47, false, false, false, false, {0, 0, 0}},
        {"flash ignored, ink", 0xC7, true, false, false, false, {248, 246, 248}},
        {"flash ignored, paper", 0xC7, false, false, false, false, {0, 0, 0}},
        {"ink of a new cell", 0x38, true, false, false, false, {0, 0, 0}},
        {"paper of a new cell", 0x38, false, false, false, false, {200, 196, 200}},
        {"selected ink", 0x38, true, false, true, false, {64, 64, 64}},
        {"selected paper", 0x38, false, false, true, false, {220, 216, 220}},
        {"bright green paper", 0x61, false, false, false, false, {0, 246, 0}},
        {"mask view, both set", 0x47, true, true, false, true, {0, 196, 0}},
        {"mask view, mask only", 0x47, false, true, false, true, {0, 0, 0}},
        {"mask view, graphic only", 0x47, true, false, false, true, {200, 196, 0}},
        {"mask view, neither", 0x47, false, false, false, true, {200, 196, 200}},
        {"mask view, selected, both", 0x47, true, true, true, true, {64, 216, 64}},
    };
    for (const Case& c : cases) {
        CellPlane p(16, 16);
        p.mask = new CellPlane(16, 16);
        p.AttributeAt(9, 10) = c.attr;
        p.SetPixel(9, 10, c.pixel);
        p.mask->SetPixel(9, 10, c.mask);
        // The selection from (9, 10) to (10, 11) covers exactly the tested pixel, because its ends
        // are exclusive.
        const RenderView v = c.selected ? ClosedSelection(9, 10, 10, 11) : RenderView{};
        EXPECT_EQ(PixelColour(p, v, 9, 10, c.maskView), c.expected) << c.what;
    }
}

TEST(PixelColour, SelectionOnlyWhenClosedAndEndsExclusive) {
    CellPlane p(16, 16);  // paper white everywhere
    RenderView v = ClosedSelection(2, 3, 5, 6);
    const Rgb plain = normalPalette[7], selected = selectionPalette[7];
    // (2, 3) and (4, 5) lie inside; x = 5 and y = 6 are the exclusive ends, and x = 1 lies left of
    // the start.
    EXPECT_EQ(PixelColour(p, v, 2, 3, false), selected);
    EXPECT_EQ(PixelColour(p, v, 4, 5, false), selected);
    EXPECT_EQ(PixelColour(p, v, 5, 5, false), plain);
    EXPECT_EQ(PixelColour(p, v, 4, 6, false), plain);
    EXPECT_EQ(PixelColour(p, v, 1, 3, false), plain);
    v.selectionState = 1;  // a selection being drawn colours nothing
    EXPECT_EQ(PixelColour(p, v, 2, 3, false), plain);
}

// A whole random plane with its mask and a selection is rendered, then every bitmap pixel at
// factors 1 to 3 is checked against PixelColour.
TEST(RenderPlaneCells, BitmapsFollowThePixelRuleAtEveryZoom) {
    // 21 × 13: partial cells on both edges; the selection crosses cells.
    auto p = RandomPlane(21, 13, true, 7);
    // The mask plane needs bitmaps too, because useMask makes its bitmaps part of the check.
    p->CreateZoomBitmaps();
    p->mask->CreateZoomBitmaps();
    RenderView v = ClosedSelection(3, 2, 18, 11);
    v.useMask = 1;
    // The cell counts round up: 21 × 13 pixels are 3 × 2 cells, so the last cell column and row
    // lie only partly inside the plane.
    RenderPlaneCells(*p, v, 0, 0, p->widthChars, p->heightChars);
    ExpectBitmapsFollowRule(*p, v, true);

    // A large plane exercises the wide copies over whole rows.
    auto big = RandomPlane(200, 24, false, 8);
    big->CreateZoomBitmaps();
    // 200 pixels are 25 whole cells; the selection spans the full width over the first 9 rows.
    RenderPlaneCells(*big, ClosedSelection(0, 0, 200, 9), 0, 0, big->widthChars, big->heightChars);
    ExpectBitmapsFollowRule(*big, ClosedSelection(0, 0, 200, 9), false);
}

// One ink pixel at (2, 1) must be a single bitmap pixel at factor 1 and the 3 × 3 square from (6,
// 3) to (8, 5) at factor 3, with every other pixel paper.
TEST(RenderPlaneCells, PointAtZoomOneAndSquareAtZoomThree) {
    CellPlane p(16, 8);
    p.CreateZoomBitmaps();
    p.SetPixel(2, 1, true);
    // This first render takes the bitmaps, so the whole plane is drawn, whichever cells are named.
    RenderPlaneCells(p, RenderView{}, 0, 0, 2, 1);
    const Rgb ink = normalPalette[0], paper = normalPalette[7];
    const Raster& z1 = *p.bitmaps[0];
    const Raster& z3 = *p.bitmaps[2];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(At(z1, x, y), (x == 2 && y == 1) ? ink : paper) << x << "," << y;
    for (int Y = 0; Y < 24; ++Y)
        for (int X = 0; X < 48; ++X) {
            // X / 3 == 2 holds for X from 6 to 8, and Y / 3 == 1 for Y from 3 to 5.
            const bool inSquare = X >= 6 && X <= 8 && Y >= 3 && Y <= 5;
            EXPECT_EQ(At(z3, X, Y), inSquare ? ink : paper) << X << "," << Y;
        }
}

// Once the bitmaps are taken, a render of a cell range writes exactly the pixels of those cells
// and leaves the rest of each bitmap as it was.
TEST(RenderPlaneCells, RendersOnlyTheGivenCells) {
    auto p = RandomPlane(32, 24, false, 3);
    p->CreateZoomBitmaps();
    RenderPlaneCells(*p, RenderView{}, 0, 0, 1, 1);  // takes the bitmaps
    // 0x5A marks every byte, so any pixel written outside the requested cells shows up.
    for (Raster* b : p->bitmaps) Fill(*b, 0x5A);
    RenderPlaneCells(*p, RenderView{}, 1, 1, 3, 2);  // cells (1,1) and (2,1)
    for (int k = 1; k <= 3; ++k) {
        const Raster& b = *p->bitmaps[k - 1];
        for (int Y = 0; Y < b.height; ++Y)
            for (int X = 0; X < b.width; ++X) {
                const int x = X / k, y = Y / k;
                // Cells (1, 1) and (2, 1) cover plane columns 8 to 23 and rows 8 to 15.
                const bool inside = x >= 8 && x < 24 && y >= 8 && y < 16;
                const Rgb want = inside ? PixelColour(*p, RenderView{}, x, y, false) : Rgb{0x5A, 0x5A, 0x5A};
                ASSERT_EQ(At(b, X, Y), want) << "zoom " << k << " at " << X << "," << Y;
            }
    }
}

// Mask bitmaps are written only when the view sets useMask; without it the frame's own bitmaps are
// still drawn.
TEST(RenderPlaneCells, MaskBitmapsOnlyWithUseMask) {
    auto p = RandomPlane(16, 16, true, 4);
    p->CreateZoomBitmaps();
    p->mask->CreateZoomBitmaps();
    RenderView withMask;
    withMask.useMask = 1;
    RenderPlaneCells(*p, withMask, 0, 0, 1, 1);  // takes the bitmaps
    for (Raster* b : p->mask->bitmaps) Fill(*b, 0x11);
    // No useMask here, so the 0x11 bytes in the mask bitmaps must survive.
    RenderPlaneCells(*p, RenderView{}, 0, 0, 2, 2);
    for (Raster* b : p->mask->bitmaps)
        for (int i = 0; i < b->width * b->height * 3; ++i) ASSERT_EQ(b->pixels[size_t(i)], 0x11);
    ExpectBitmapsFollowRule(*p, RenderView{}, false);

    RenderView v;
    v.useMask = 1;
    // The same cells with useMask: now the mask bitmaps are redrawn as well.
    RenderPlaneCells(*p, v, 0, 0, 2, 2);
    ExpectBitmapsFollowRule(*p, v, true);
}

// The rasters are larger than the zoomed plane; their margin past 9k × 3k must keep its 0x77 fill.
TEST(RenderPlaneCells, PartialCellsAreCutOff) {
    // Rasters larger than the zoomed plane show whatever lands past its edge.
    auto p = RandomPlane(9, 3, false, 5);
    // Every cell byte, attributes included, is 0xFF, so the pixels of the partial cells past the
    // plane's edges are ink and would change the margin if drawn.
    for (uint8_t& b : p->cells) b = 0xFF;  // the hidden pixels are set too
    for (int k = 0; k < 3; ++k) {
        // Each raster is 10 pixels wider and 5 taller than the plane at factor k + 1, e.g. 37 × 14
        // at factor 3.
        p->bitmaps[k] = new Raster(9 * (k + 1) + 10, 3 * (k + 1) + 5);
        Fill(*p->bitmaps[k], 0x77);
    }
    RenderPlaneCells(*p, RenderView{}, 0, 0, p->widthChars, p->heightChars);
    RenderPlanePixel(*p, RenderView{}, 10, 2);  // outside the plane: no effect
    for (int k = 1; k <= 3; ++k) {
        const Raster& b = *p->bitmaps[k - 1];
        for (int Y = 0; Y < b.height; ++Y)
            for (int X = 0; X < b.width; ++X) {
                // Only the margin is checked here; the inside holds the plane's own picture.
                const bool inside = X < 9 * k && Y < 3 * k;
                if (inside) continue;
                ASSERT_EQ(At(b, X, Y), (Rgb{0x77, 0x77, 0x77})) << "zoom " << k << " at " << X << "," << Y;
            }
    }
}

// Pixel updates after a render must give the same bitmaps as a full render of the changed plane.
TEST(RenderPlanePixel, MatchesAFullRender) {
    auto p = RandomPlane(24, 16, true, 6);
    p->CreateZoomBitmaps();
    p->mask->CreateZoomBitmaps();
    RenderView v = ClosedSelection(4, 4, 12, 9);
    v.useMask = 1;
    // 3 × 2 cells are the whole 24 × 16 plane.
    RenderPlaneCells(*p, v, 0, 0, 3, 2);
    // The plane's first and last pixels, (5, 4) inside the selection, (11, 8) its last pixel
    // inside, and (12, 9) just past its exclusive ends.
    const struct { int x, y; } changes[] = {{0, 0}, {5, 4}, {11, 8}, {12, 9}, {23, 15}};
    for (const auto& c : changes) {
        // Each change flips both the pixel and its mask bit, then redraws only that pixel.
        p->SetPixel(c.x, c.y, !p->Pixel(c.x, c.y));
        p->mask->SetPixel(c.x, c.y, !p->mask->Pixel(c.x, c.y));
        RenderPlanePixel(*p, v, c.x, c.y);
    }
    ExpectBitmapsFollowRule(*p, v, true);
}

// A bitmap smaller than the zoomed plane is never written, by either routine.
TEST(RenderPlanePixel, LeavesBitmapsTooSmallForThePlaneAlone) {
    auto p = RandomPlane(8, 8, true, 12);
    for (CellPlane* plane : {p.get(), p->mask}) {
        for (int k = 0; k < 3; ++k) {
            // Each bitmap is 4(k + 1) pixels square, half the zoomed plane's 8(k + 1) at every
            // factor.
            plane->bitmaps[k] = new Raster(4 * (k + 1), 4 * (k + 1));
            Fill(*plane->bitmaps[k], 0x66);
        }
    }
    RenderView v;
    v.useMask = 1;
    // (5, 1) lies inside the plane but outside the 4-pixel-wide bitmap at factor 1.
    RenderPlanePixel(*p, v, 5, 1);
    RenderPlaneCells(*p, v, 0, 0, 1, 1);
    for (CellPlane* plane : {p.get(), p->mask})
        for (Raster* b : plane->bitmaps)
            for (int i = 0; i < b->width * b->height * 3; ++i) ASSERT_EQ(b->pixels[size_t(i)], 0x66) << i;
}

// Only the frame rendered last (the one shown) holds bitmaps; a frame that
// takes them is rendered whole, so it looks as a full render of its cells.
TEST(PrepareZoomBitmaps, TheFrameShownTakesThemAndIsRenderedWhole) {
    auto a = RandomPlane(24, 16, true, 21), b = RandomPlane(24, 16, true, 22);
    for (CellPlane* p : {a.get(), a->mask, b.get(), b->mask}) p->CreateZoomBitmaps();
    RenderView v = ClosedSelection(3, 2, 17, 11);
    v.useMask = 1;
    RenderPlaneCells(*a, v, 1, 1, 2, 2);  // one cell asked for: the whole plane is rendered
    ExpectBitmapsFollowRule(*a, v, true);
    // The shown frame and its mask are recorded in static holders shared by all planes.
    EXPECT_EQ(CellPlane::frameBitmapHolder, a.get());
    EXPECT_EQ(CellPlane::maskBitmapHolder, a->mask);

    // A pixel update on the other frame takes the bitmaps from a, so b must be drawn whole, not
    // only at (5, 5).
    RenderPlanePixel(*b, v, 5, 5);
    EXPECT_FALSE(a->HoldsZoomBitmaps());
    EXPECT_FALSE(a->mask->HoldsZoomBitmaps());
    ExpectBitmapsFollowRule(*b, v, true);

    // Shown again, with no mask in use: its own picture, and the other
    // frame's mask plane gives its bitmaps up.
    const TakenBitmaps taken = PrepareZoomBitmaps(*a, RenderView{}, false);
    // frame is true because a took its bitmaps back from b and redrew them; mask is false because
    // no mask bitmaps were taken.
    EXPECT_TRUE(taken.frame);
    EXPECT_FALSE(taken.mask);
    ExpectBitmapsFollowRule(*a, RenderView{}, false);
    EXPECT_FALSE(b->mask->HoldsZoomBitmaps());
    EXPECT_EQ(CellPlane::maskBitmapHolder, nullptr);
    // Nothing is taken, nor rendered, while it holds them.
    for (Raster* r : a->bitmaps) Fill(*r, 0x33);
    // A second call finds a already holding the bitmaps, so it reports nothing taken and leaves
    // the 0x33 bytes alone.
    EXPECT_FALSE(PrepareZoomBitmaps(*a, RenderView{}, false).frame);
    EXPECT_EQ(a->bitmaps[0]->pixels[0], 0x33);
}

// --- Zoomed pixels ------------------------------------------------------

struct ZoomedFixture : ::testing::Test {
    // A plane of new cells, so every pixel is paper; back is the 400 × 300 buffer that zoomed
    // squares are painted into.
    CellPlane plane{64, 64};
    Raster back{400, 300};
    RenderView view;

    // The colour at (X + i, Y + j) of the square painted for (x, y).
    Rgb SquarePixel(int x, int y, int i, int j) {
        // The view origin is turned into a plane column before being scaled, so squares stay on a
        // z grid even when viewX is not a multiple of z; with z = 8 and viewX = 100 the origin
        // column is 12, and pixel 13 lands at X = 8.
        const int z = zoomTable[view.zoomIndex];
        return At(back, (x - view.viewX / z) * z + i, (y - view.viewY / z) * z + j);
    }
};

TEST_F(ZoomedFixture, NoGridAtFactorFour) {
    view.zoomIndex = 3;
    view.pixelGrid = view.charGrid = true;
    PaintZoomedPixel(back, plane, view, 7, 7);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(SquarePixel(7, 7, i, j), normalPalette[7]) << i << "," << j;
}

TEST_F(ZoomedFixture, GridLinesAtFactorSix) {
    // Index 4 is factor 6, so each square is 6 × 6, and any grid lines are its last column (i ==
    // 5) and last row (j == 5).
    view.zoomIndex = 4;
    const Rgb fill = normalPalette[7], pix = normalPalette[PixelGridColour],
              chr = normalPalette[CharGridColour];
    struct Case {
        const char* what;
        bool pixelGrid, charGrid;
        int x, y;
        Rgb right, bottom, corner;  // the lines; the rest of the square is fill
    };
    // x = 7 and y = 7 are the last pixels of their cells, so they put a character line on the
    // right or bottom; where both grids meet, the character colour wins.
    const Case cases[] = {
        {"both, char column", true, true, 7, 3, chr, pix, chr},
        {"both, char row", true, true, 3, 7, pix, chr, chr},
        {"both, char corner", true, true, 7, 7, chr, chr, chr},
        {"both, inner", true, true, 3, 3, pix, pix, pix},
        {"pixel grid only", true, false, 7, 7, pix, pix, pix},
        {"char grid only, column", false, true, 7, 3, chr, fill, chr},
        {"char grid only, row", false, true, 3, 7, fill, chr, chr},
        {"char grid only, inner", false, true, 3, 3, fill, fill, fill},
        {"no grid", false, false, 7, 7, fill, fill, fill},
    };
    for (const Case& c : cases) {
        view.pixelGrid = c.pixelGrid;
        view.charGrid = c.charGrid;
        // The buffer is cleared, so no earlier case's square can pass for this one.
        Fill(back, 0);
        PaintZoomedPixel(back, plane, view, c.x, c.y);
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 6; ++i) {
                const Rgb want = (i == 5 && j == 5) ? c.corner : i == 5 ? c.right : j == 5 ? c.bottom : fill;
                EXPECT_EQ(SquarePixel(c.x, c.y, i, j), want) << c.what << " at " << i << "," << j;
            }
    }
}

TEST_F(ZoomedFixture, GridColoursFollowSelectionAndMaskView) {
    plane.mask = new CellPlane(64, 64);
    // Factor 8; pixel (7, 2) sits at its cell's right edge but not its bottom, so column 7 of the
    // square is character grid and row 7 is pixel grid.
    view.zoomIndex = 5;
    view.pixelGrid = view.charGrid = true;
    // With the mask in view, the grid lines take the mask grid colours while the paper keeps
    // normalPalette[7].
    view.useMask = view.viewMask = 1;
    PaintZoomedPixel(back, plane, view, 7, 2);
    EXPECT_EQ(SquarePixel(7, 2, 0, 0), normalPalette[7]);
    EXPECT_EQ(SquarePixel(7, 2, 7, 0), normalPalette[MaskCharGridColour]);
    EXPECT_EQ(SquarePixel(7, 2, 0, 7), normalPalette[MaskPixelGridColour]);

    view.viewMask = 0;
    view.selectionState = ClosedSelectionState;
    // Ends at 64 put pixel (7, 2) inside the selection, which moves the fill and both grid colours
    // to the selection palette.
    view.selX1 = view.selY1 = 64;
    PaintZoomedPixel(back, plane, view, 7, 2);
    EXPECT_EQ(SquarePixel(7, 2, 0, 0), selectionPalette[7]);
    EXPECT_EQ(SquarePixel(7, 2, 7, 0), selectionPalette[CharGridColour]);
    EXPECT_EQ(SquarePixel(7, 2, 0, 7), selectionPalette[PixelGridColour]);
}

TEST_F(ZoomedFixture, BackBufferOriginFollowsTheView) {
    view.zoomIndex = 5;  // x8
    // 100 / 8 makes column 12 the buffer's left edge, so pixel 12 covers X 0 to 7 and pixel 13
    // covers X 8 to 15.
    view.viewX = 100;
    plane.SetPixel(12, 0, true);
    Fill(back, 0x33);
    PaintZoomedPixel(back, plane, view, 12, 0);
    PaintZoomedPixel(back, plane, view, 13, 0);
    for (int X = 0; X < 8; ++X) EXPECT_EQ(At(back, X, 0), normalPalette[0]) << X;
    for (int X = 8; X < 16; ++X) EXPECT_EQ(At(back, X, 0), normalPalette[7]) << X;
    // Nothing else is painted: X = 16 on row 0 and the row below, Y = 8, keep 0x33.
    EXPECT_EQ(At(back, 16, 0), (Rgb{0x33, 0x33, 0x33}));
    EXPECT_EQ(At(back, 0, 8), (Rgb{0x33, 0x33, 0x33}));
    // For an 80 × 40 view at (100, 0) and factor 8: x0 = 100 / 8 = 12, x1 = (100 + 80) / 8 + 1 =
    // 23, y1 = 40 / 8 + 1 = 6.
    EXPECT_EQ(VisiblePlaneRect({100, 0, 80, 40}, 8, 64, 64), (PlaneRect{12, 0, 23, 6}));
}

TEST_F(ZoomedFixture, PixelsLeftOfTheViewOrPastTheBufferAreCutOff) {
    view.zoomIndex = 7;  // x16
    view.viewX = 160;    // origin column 10
    Fill(back, 0x44);
    PaintZoomedPixel(back, plane, view, 9, 0);   // would lie at X = -16
    PaintZoomedPixel(back, plane, view, 35, 0);  // X = 400: past the buffer
    PaintZoomedPixel(back, plane, view, 34, 0);  // X = 384, the last square that fits
    // Only the square of pixel 34, X 384 to 399, may change, so the two squares that do not fit
    // leave no trace on row 0.
    for (int X = 0; X < 384; ++X) ASSERT_EQ(At(back, X, 0), (Rgb{0x44, 0x44, 0x44})) << X;
    // (399, 15) is the bottom-right pixel of that last square.
    EXPECT_EQ(At(back, 399, 15), normalPalette[7]);
}

// The row painter must give the very pixels of the per-pixel routine,
// including grid lines, selection, mask view and the cut at every edge.
TEST(PaintZoomedRect, SameAsPaintingEachPixel) {
    auto p = RandomPlane(61, 45, true, 9);  // partial cells on both edges
    std::mt19937 rng(11);
    // Covers every back-buffer zoom with all eight mixes of pixel grid, character grid and mask
    // view (bits 0, 1 and 2 of variant), each at a random view origin.
    for (int zoomIndex = FirstBackBufferZoomIndex; zoomIndex < ZoomLevels; ++zoomIndex)
        for (int variant = 0; variant < 8; ++variant) {
            RenderView v = ClosedSelection(5, 3, 40, 30);
            v.zoomIndex = zoomIndex;
            v.pixelGrid = variant & 1;
            v.charGrid = variant & 2;
            v.useMask = v.viewMask = (variant & 4) ? 1 : 0;
            const int z = zoomTable[zoomIndex];
            // The fixed seed keeps these origins the same on every run.
            v.viewX = int(rng() % uint32_t(30 * z));
            v.viewY = int(rng() % uint32_t(20 * z));
            Raster fast(233, 171), slow(233, 171);
            Fill(fast, 0x99);
            Fill(slow, 0x99);
            // The ends 70 and 50 lie past the plane's 61 × 45 pixels, and the starts lie left of
            // and above the view's origin column and row.
            const PlaneRect rect{v.viewX / z - 2, v.viewY / z - 1, 70, 50};  // reaches past all sides
            PaintZoomedRect(fast, *p, v, rect);
            for (int y = rect.y0; y < rect.y1; ++y)
                for (int x = rect.x0; x < rect.x1; ++x) PaintZoomedPixel(slow, *p, v, x, y);
            // The buffers are compared byte for byte, including the 0x99 left outside the painted
            // squares.
            ASSERT_EQ(std::memcmp(fast.pixels.get(), slow.pixels.get(), size_t(233) * 171 * 3), 0)
                << "zoom " << z << " variant " << variant;
        }
}

// --- Paint planning -------------------------------------------------------

TEST(PlanZoomedPaint, WholeViewOrBand) {
    // View origin (120, 60) and a 300 × 200 client, in the order x, y, width, height.
    const ViewGeometry last{120, 60, 300, 200};
    struct Case {
        const char* what;
        ViewGeometry now;
        bool force;
        bool full, clearForce;
        PlaneRect band;
    };
    // A forced paint or a resize repaints the whole view, and only the resize keeps the force flag
    // set; otherwise the band is the newly exposed cells, e.g. "down" gives rows 260 / 6 = 43 to
    // 290 / 6 + 1 = 49 over columns 120 / 6 = 20 to 420 / 6 + 1 = 71, and a diagonal move reports
    // only the horizontal band.
    const Case cases[] = {
        {"view did not move", {120, 60, 300, 200}, true, true, true, {}},
        {"client resized", {150, 60, 320, 200}, true, true, false, {}},
        {"after activation", {150, 60, 300, 200}, true, true, true, {}},
        // right by 30: columns from (120 + 300) / 6 = 70 to (150 + 300) / 6 + 1 = 76
        {"right", {150, 60, 300, 200}, false, false, false, {70, 10, 76, 44}},
        {"left", {90, 60, 300, 200}, false, false, false, {15, 10, 21, 44}},
        {"down", {120, 90, 300, 200}, false, false, false, {20, 43, 71, 49}},
        {"up", {120, 30, 300, 200}, false, false, false, {20, 5, 71, 11}},
        {"both moved: horizontal band", {150, 90, 300, 200}, false, false, false, {70, 15, 76, 49}},
    };
    for (const Case& c : cases) {
        // Factor 6 on a 1000 × 1000 plane, large enough that no band is cut.
        const PaintPlan plan = PlanZoomedPaint(c.now, last, c.force, 6, 1000, 1000);
        EXPECT_EQ(plan.full, c.full) << c.what;
        EXPECT_EQ(plan.clearForce, c.clearForce) << c.what;
        if (!c.full) {
            EXPECT_EQ(plan.band, c.band) << c.what;
        }
    }
}

TEST(PlanZoomedPaint, BandsAreCutAtThePlaneEdge) {
    // A 40 × 30 plane at x8 is 320 × 240 canvas pixels; the view is 200 × 150.
    struct Case {
        const char* what;
        ViewGeometry last, now;
        PlaneRect band;
    };
    // "right to the edge" gives columns 300 / 8 = 37 to 320 / 8 + 1 = 41, cut to the plane's 40;
    // "down to the edge" gives rows 220 / 8 = 27 to 240 / 8 + 1 = 31, cut to 30.
    const Case cases[] = {
        {"right to the edge", {100, 90, 200, 150}, {120, 90, 200, 150}, {37, 11, 40, 30}},
        {"left next to the edge", {120, 90, 200, 150}, {110, 90, 200, 150}, {13, 11, 16, 30}},
        {"down to the edge", {120, 70, 200, 150}, {120, 90, 200, 150}, {15, 27, 40, 30}},
        {"up next to the edge", {120, 90, 200, 150}, {120, 85, 200, 150}, {15, 10, 40, 12}},
    };
    for (const Case& c : cases) {
        const PaintPlan plan = PlanZoomedPaint(c.now, c.last, false, 8, 40, 30);
        ASSERT_FALSE(plan.full) << c.what;
        EXPECT_EQ(plan.band, c.band) << c.what;
        EXPECT_LE(plan.band.x1, 40) << c.what;
        EXPECT_LE(plan.band.y1, 30) << c.what;
    }
}

}  // namespace
