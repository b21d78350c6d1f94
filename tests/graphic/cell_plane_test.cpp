/*
 * Tests the character-cell plane and the graphic built from such planes. A requested size is
 * clamped to 2048 and rounded up to whole 8-pixel cells of CellBytes bytes each, so pixels and
 * attributes have fixed places in the cells array. Each plane's three zoom bitmaps are created
 * lazily and passed from plane to plane through one holder pointer. The liveCount statics of
 * CellPlane and Raster let the tests count allocations and see that deleting a graphic frees
 * everything.
 */
#include "graphic/cell_plane.h"

#include <gtest/gtest.h>

#include "graphic/graphic.h"
#include "graphic/raster.h"
#include "graphic/render.h"
#include "support/test_graphic.h"

namespace {

TEST(CellPlane, SizesRoundUpToWholeCells) {
    struct Case {
        int w, h, storedW, storedH, wChars, hChars;
    };
    // Width 9 needs two cells and height 1 needs one, so 2 × 1 × CellBytes bytes are stored; 3000
    // and 2049 are lowered to 2048, which is 256 cells.
    const Case cases[] = {
        {9, 1, 9, 1, 2, 1},            // partial cells in both directions
        {3000, 16, 2048, 16, 256, 2},  // over-size width lowered to 2048
        {8, 8, 8, 8, 1, 1},           {2048, 2049, 2048, 2048, 256, 256},
        {0, 0, 0, 0, 0, 0},  // the loader's placeholder frame
    };
    for (const Case& c : cases) {
        CellPlane p(c.w, c.h);
        EXPECT_EQ(p.width, c.storedW) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.storedH) << c.w << "x" << c.h;
        EXPECT_EQ(p.widthChars, c.wChars) << c.w << "x" << c.h;
        EXPECT_EQ(p.heightChars, c.hChars) << c.w << "x" << c.h;
        EXPECT_EQ(p.cells.size(), size_t(c.wChars) * c.hChars * CellBytes);
        EXPECT_EQ(p.loadedLayers, 1);
        EXPECT_EQ(p.loadedLastIndex, 0);
        EXPECT_EQ(p.mask, nullptr);
        EXPECT_EQ(p.next, nullptr);
        for (Raster* b : p.bitmaps) EXPECT_EQ(b, nullptr);
    }
}

TEST(CellPlane, NewCellsAreBlankWithWhitePaper) {
    CellPlane p(9, 1);
    ASSERT_EQ(p.cells.size(), 18u);
    // Each 9-byte cell holds eight pixel rows and then the attribute at offset 8; a new cell has
    // blank rows and attribute 0x38, which is paper 7 and ink 0.
    for (size_t i = 0; i < p.cells.size(); ++i)
        EXPECT_EQ(p.cells[i], i % CellBytes == 8 ? 0x38 : 0x00) << "byte " << i;
    // the pixels beyond the plane's edge exist in the last cells
    p.SetPixel(15, 7, true);
    // x 15 is the last pixel of the second cell, so it is the lowest bit of row 7 of that cell:
    // byte 9 + 7 = 16.
    EXPECT_EQ(p.cells[9 + 7], 0x01);
}

TEST(CellPlane, PixelAddressing) {
    CellPlane p(32, 16);  // widthChars 4
    p.SetPixel(13, 10, true);
    // Pixel (13, 10) is in cell column 1 and cell row 1, which is cell 1 × 4 + 1 = 5 at byte 45;
    // row 10 % 8 = 2 gives byte 47, and bit 7 − 13 % 8 = 2 gives 1 << 2; the attribute is byte 45
    // + 8 = 53.
    EXPECT_EQ(p.cells[47], 1 << 2);
    EXPECT_TRUE(p.Pixel(13, 10));
    EXPECT_EQ(&p.AttributeAt(13, 10), &p.cells[53]);
    p.SetPixel(13, 10, false);
    EXPECT_EQ(p.cells[47], 0);
}

TEST(CellPlane, ZoomBitmapsAreOneTwoAndThreeTimesTheSize) {
    CellPlane p(10, 7);
    CellPlane* holder = nullptr;
    EXPECT_FALSE(p.TakeZoomBitmaps(holder));  // a plane that wants none gets none
    EXPECT_EQ(holder, nullptr);
    // Creating only marks the plane as wanting bitmaps; the rasters come with TakeZoomBitmaps,
    // which records the plane in the holder and returns true when there is something to render.
    p.CreateZoomBitmaps();
    EXPECT_TRUE(p.WantsZoomBitmaps());
    EXPECT_FALSE(p.HoldsZoomBitmaps());
    ASSERT_TRUE(p.TakeZoomBitmaps(holder));
    EXPECT_EQ(holder, &p);
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(p.bitmaps[k], nullptr);
        EXPECT_EQ(p.bitmaps[k]->width, 10 * (k + 1));
        EXPECT_EQ(p.bitmaps[k]->height, 7 * (k + 1));
    }
    EXPECT_FALSE(p.TakeZoomBitmaps(holder));  // already held: nothing to render
    // Release works through the holder alone: it frees that plane's rasters and clears the holder.
    CellPlane::ReleaseZoomBitmaps(holder);
    EXPECT_FALSE(p.HoldsZoomBitmaps());
    EXPECT_EQ(holder, nullptr);
}

// One set of bitmaps moves from plane to plane; rasters of the right size
// are handed on, not allocated again.
TEST(CellPlane, ZoomBitmapsMoveToThePlaneThatTakesThem) {
    const int rastersBefore = Raster::liveCount;
    CellPlane a(16, 8), b(16, 8), c(24, 8);
    for (CellPlane* p : {&a, &b, &c}) p->CreateZoomBitmaps();
    CellPlane* holder = nullptr;
    ASSERT_TRUE(a.TakeZoomBitmaps(holder));
    Raster* const first[3] = {a.bitmaps[0], a.bitmaps[1], a.bitmaps[2]};
    ASSERT_TRUE(b.TakeZoomBitmaps(holder));
    EXPECT_FALSE(a.HoldsZoomBitmaps());
    EXPECT_EQ(holder, &b);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b.bitmaps[k], first[k]);
    ASSERT_TRUE(c.TakeZoomBitmaps(holder));  // another size
    EXPECT_FALSE(b.HoldsZoomBitmaps());
    EXPECT_EQ(c.bitmaps[2]->width, 72);
    // a hands its rasters on to b unchanged, and c's other size replaces them, so only three
    // rasters exist in all; 72 is c's width of 24 times 3.
    EXPECT_EQ(Raster::liveCount - rastersBefore, 3);
    CellPlane::ReleaseZoomBitmaps(holder);
    EXPECT_EQ(Raster::liveCount, rastersBefore);
}

TEST(Graphic, NewGraphicIsNamedAfterTheCounter) {
    // The name is NEW followed by the counter in two digits.
    for (auto [counter, expected] : {std::pair{7, "NEW07"}, {0, "NEW00"}, {99, "NEW99"}}) {
        Graphic g(24, 16, false, counter);
        EXPECT_EQ(g.name, expected);
        EXPECT_TRUE(g.path.empty());
        EXPECT_EQ(g.layers, 1);
        EXPECT_EQ(g.frameCount, 1);
        EXPECT_EQ(g.modified, 0);
        ASSERT_NE(g.firstFrame, nullptr);
        EXPECT_EQ(g.firstFrame->mask, nullptr);
        EXPECT_EQ(g.firstFrame->next, nullptr);
        for (size_t i = 0; i < g.firstFrame->cells.size(); ++i)
            ASSERT_EQ(g.firstFrame->cells[i], i % CellBytes == 8 ? 0x38 : 0);
        EXPECT_TRUE(g.firstFrame->WantsZoomBitmaps());
        EXPECT_FALSE(g.firstFrame->HoldsZoomBitmaps());
    }
}

TEST(Graphic, NewGraphicWithMaskHasABlankMaskPlaneWithBitmaps) {
    Graphic g(20, 12, true, 1);
    EXPECT_EQ(g.layers, 2);
    ASSERT_NE(g.firstFrame->mask, nullptr);
    const CellPlane& m = *g.firstFrame->mask;
    EXPECT_EQ(m.width, 20);
    EXPECT_EQ(m.height, 12);
    EXPECT_TRUE(m.WantsZoomBitmaps());
    for (size_t i = 0; i < m.cells.size(); ++i) ASSERT_EQ(m.cells[i], i % CellBytes == 8 ? 0x38 : 0);
}

TEST(Graphic, DestroyingAGraphicDestroysEveryPlaneAndBitmap) {
    const int planesBefore = CellPlane::liveCount;
    const int rastersBefore = Raster::liveCount;
    {
        Graphic* g = MakeGraphic(16, 16, 3, true).release();
        CellPlane* last = g->Frame(3);
        // Three frames, each with a mask plane, make six planes.
        EXPECT_EQ(CellPlane::liveCount - planesBefore, 6);
        EXPECT_EQ(Raster::liveCount, rastersBefore);  // none until a frame is shown
        RenderView view;
        view.useMask = 1;
        // Showing the last frame with useMask set makes three rasters for the frame and three for
        // its mask.
        RenderPlaneCells(*last, view, 0, 0, 2, 2);  // the frame shown
        EXPECT_EQ(Raster::liveCount - rastersBefore, 6);
        EXPECT_EQ(g->Frame(3), last);
        EXPECT_EQ(g->Frame(4), nullptr);
        delete g;
    }
    // After the delete, both static holders must be cleared, or they would point at freed planes.
    EXPECT_EQ(CellPlane::liveCount, planesBefore);
    EXPECT_EQ(Raster::liveCount, rastersBefore);
    EXPECT_EQ(CellPlane::frameBitmapHolder, nullptr);
    EXPECT_EQ(CellPlane::maskBitmapHolder, nullptr);
}

}  // namespace
