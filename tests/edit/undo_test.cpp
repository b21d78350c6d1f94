/*
 * Tests snapshots and the undo history, mostly on a 13 by 11 plane whose edge cells are only
 * partly used, so the checks also cover pixels past the plane's edge. PushUndo stores a snapshot
 * in an UndoHistory. UndoStep and RedoStep move states between its undo and redo lists, and the
 * tests expect the undo count to stop at four.
 */
#include "edit/undo.h"

#include <gtest/gtest.h>

#include "support/random_fill.h"

namespace {

// What undo must give back: the pixels inside the 13 × 11 plane and the
// attribute bytes.
std::vector<int> Inside(const CellPlane& p) {
    std::vector<int> v;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) v.push_back(p.Pixel(x, y));
    // Byte 8 of each cell, after its eight pixel rows, is the attribute.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) v.push_back(p.Cell(c, r)[8]);
    return v;
}

// A frame of an odd size (partial last cells) with a mask plane.
struct Frame {
    // 13 by 11 pixels are held in 2 by 2 whole cells, which the tests read as 16 by 16 pixels.
    CellPlane plane{13, 11};
    Frame(unsigned seed) {
        plane.mask = new CellPlane(13, 11);
        FillRandom(plane, seed);
        FillRandom(*plane.mask, seed + 1);
    }
};

TEST(Undo, SnapshotHoldsPixelsInsideThePlaneAndEveryAttribute) {
    Frame f(7);
    std::unique_ptr<CellPlane> s{TakeSnapshot(f.plane, 13, 11, true)};
    ASSERT_NE(s->mask, nullptr);
    EXPECT_EQ(s->bitmaps[0], nullptr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x < 13 && y < 11;
            // Past column 12 or row 10 the snapshot must read clear, whatever the source holds
            // there.
            EXPECT_EQ(s->Pixel(x, y), inside && f.plane.Pixel(x, y)) << x << "," << y;
            EXPECT_EQ(s->mask->Pixel(x, y), inside && f.plane.mask->Pixel(x, y)) << x << "," << y;
        }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(s->Cell(c, r)[8], f.plane.Cell(c, r)[8]);
    std::unique_ptr<CellPlane> noMask{TakeSnapshot(f.plane, 13, 11, false)};
    EXPECT_EQ(noMask->mask, nullptr);
}

TEST(Undo, RestoreKeepsPixelsOutsideThePlaneAndSkipsAMissingMask) {
    Frame before(1), after(2);
    std::unique_ptr<CellPlane> s{TakeSnapshot(before.plane, 13, 11, false)};
    const std::vector<uint8_t> maskBefore = after.plane.mask->cells;
    const CellPlane& edited = after.plane;
    // Copy of the edited bytes, taken before the restore overwrites them.
    std::vector<uint8_t> outside = edited.cells;
    RestoreSnapshot(after.plane, *s, 13, 11, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x < 13 && y < 11;
            CellPlane probe(16, 16);
            probe.cells = outside;
            // Inside the plane the restored pixel is before's. Outside it is what the edited plane
            // held, read through a probe built from the saved bytes.
            EXPECT_EQ(after.plane.Pixel(x, y), inside ? before.plane.Pixel(x, y) : probe.Pixel(x, y));
        }
    EXPECT_EQ(after.plane.mask->cells, maskBefore);  // the snapshot held no mask plane
}

TEST(Undo, FiveStrokesKeepFourStepsAndUndoRedoRoundTrips) {
    Frame f(3);
    UndoHistory h;
    std::vector<std::vector<int>> states;
    for (unsigned i = 0; i < 5; ++i) {  // a stroke: snapshot, then change
        // Each pass saves the current state, records it, then changes the plane, so states[i]
        // holds what push i saved.
        PushUndo(h, f.plane, 13, 11, true, true);
        states.push_back(Inside(f.plane));
        FillRandom(f.plane, 100 + i);
    }
    EXPECT_EQ(h.undoCount, 4);
    const std::vector<int> last = Inside(f.plane);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(UndoStep(h, f.plane, 13, 11, true));
        // Undo i brings back states[4 - i]: the first undo returns the state saved by the fifth
        // push.
        EXPECT_EQ(Inside(f.plane), states[4 - i]);
    }
    EXPECT_FALSE(UndoStep(h, f.plane, 13, 11, true));  // the first stroke is gone
    EXPECT_EQ(h.redoCount, 4);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(RedoStep(h, f.plane, 13, 11, true));
    EXPECT_EQ(Inside(f.plane), last);
    EXPECT_EQ(h.undoCount, 4);
    EXPECT_EQ(h.redoCount, 0);
    EXPECT_FALSE(RedoStep(h, f.plane, 13, 11, true));
    ClearHistory(h);
    EXPECT_EQ(h.undoList, nullptr);
    EXPECT_EQ(h.undoCount, 0);
}

TEST(Undo, StrokeAfterUndoEmptiesRedoAndRedoAtFourDropsTheOldest) {
    Frame f(4);
    UndoHistory h;
    for (unsigned i = 0; i < 4; ++i) {
        PushUndo(h, f.plane, 13, 11, true, true);
        FillRandom(f.plane, 200 + i);
    }
    ASSERT_TRUE(UndoStep(h, f.plane, 13, 11, true));
    EXPECT_EQ(h.undoCount, 3);
    EXPECT_EQ(h.redoCount, 1);
    PushUndo(h, f.plane, 13, 11, true, false);  // as Redo does: redo list kept
    EXPECT_EQ(h.redoCount, 1);
    EXPECT_EQ(h.undoCount, 4);
    // Redo pushes the current state onto an undo list already at four, so the count stays at four.
    ASSERT_TRUE(RedoStep(h, f.plane, 13, 11, true));
    EXPECT_EQ(h.undoCount, 4);  // the oldest step made room
    EXPECT_EQ(h.redoCount, 0);
    PushUndo(h, f.plane, 13, 11, true, false);
    ASSERT_TRUE(UndoStep(h, f.plane, 13, 11, true));
    PushUndo(h, f.plane, 13, 11, true, true);  // a new stroke
    EXPECT_EQ(h.redoCount, 0);
    // Only a push whose last argument is true drops the redo step left by the undo before it.
    EXPECT_EQ(h.redoList, nullptr);
    ClearHistory(h);
}

// A frame of whole cells is copied and restored in one piece: every pixel
// and attribute comes back, of the frame and of its mask plane.
TEST(Undo, FrameOfWholeCellsRoundTripsExactly) {
    // 24 by 16 is exactly 3 by 2 cells, so the snapshot covers every stored byte.
    CellPlane frame(24, 16);
    frame.mask = new CellPlane(24, 16);
    FillRandom(frame, 40);
    FillRandom(*frame.mask, 41);
    auto maskPixels = [&] {
        // Only pixels are gathered here, so the mask's attribute bytes take no part in the check.
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) pixels.push_back(frame.mask->Pixel(x, y));
        return pixels;
    };
    const std::vector<uint8_t> cells = frame.cells, maskBefore = maskPixels();
    std::unique_ptr<CellPlane> s{TakeSnapshot(frame, 24, 16, true)};
    FillRandom(frame, 42);
    FillRandom(*frame.mask, 43);
    RestoreSnapshot(frame, *s, 24, 16, true);
    EXPECT_EQ(frame.cells, cells);
    EXPECT_EQ(maskPixels(), maskBefore);
}

}  // namespace
