/*
 * Tests copying a plane into the clipboard and pasting it back. A copy takes the closed selection,
 * or the whole plane when there is none, widened left and up to the 8-pixel character grid. The
 * clipboard remembers how far the selection sat inside its first character, and pixels outside the
 * selection stay clear. Paste writes the pixels from a given point, cut at the plane edges, and
 * returns the character cells it touched. Attributes go with the pixels only for a frame copy
 * pasted in normal view at the same grid offset.
 */
#include "edit/clipboard.h"

#include <gtest/gtest.h>

#include "support/random_fill.h"

namespace {

uint8_t AttributeOf(const CellPlane& p, int col, int row) { return p.Cell(col, row)[CellAttributeOffset]; }

// A 40 × 30 frame and mask of random pixels and attributes.
struct ClipboardTest : ::testing::Test {
    CellPlane frame{40, 30};
    ClipboardState clipboard;
    Selection selection;
    ClipboardTest() {
        // The frame and the mask get different seeds, so a mask copy can be told apart from a
        // frame copy.
        frame.mask = new CellPlane(40, 30);
        FillRandom(frame, 1);
        FillRandom(*frame.mask, 2);
    }
    void Copy(const CellPlane& source, bool fromMask) {
        // The frame is always passed as the second plane, and a mask copy takes its attributes
        // from there.
        CopyToClipboard(clipboard, source, frame, selection, 40, 30, fromMask);
    }
    void Select(int x0, int y0, int x1, int y1) { selection = {ClosedSelectionState, x0, y0, x1, y1}; }
};

TEST_F(ClipboardTest, WithoutAClosedSelectionTheWholePlaneIsCopied) {
    selection = {FirstCornerSetState, 7, 9, 0, 0};
    Copy(frame, false);
    const CellPlane& c = *clipboard.clipboardPlane;
    EXPECT_EQ(clipboard.clipboardValid, 1);
    EXPECT_EQ(c.width, 40);
    EXPECT_EQ(c.height, 30);
    EXPECT_EQ(clipboard.clipboardOffsetX(), 0);
    EXPECT_EQ(clipboard.clipboardOffsetY(), 0);
    EXPECT_EQ(selection.selectionState, NoSelectionState);
    EXPECT_EQ((PlaneRect{selection.selX0, selection.selY0, selection.selX1, selection.selY1}),
              (PlaneRect{0, 0, 40, 30}));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(c.Pixel(x, y), frame.Pixel(x, y));
    EXPECT_EQ(c.mask, nullptr);
    EXPECT_EQ(c.bitmaps[0], nullptr);
}

TEST_F(ClipboardTest, ASelectionIsWidenedLeftAndUpToTheCharacterGrid) {
    // The widened copy starts at column 0, so x 3 to 11 gives width 11, two characters and offset
    // 3; likewise y 5 to 13 gives height 13 and offset 5.
    Select(3, 5, 11, 13);
    Copy(frame, false);
    const CellPlane& c = *clipboard.clipboardPlane;
    EXPECT_EQ(c.width, 11);
    EXPECT_EQ(c.height, 13);
    EXPECT_EQ(c.widthChars, 2);
    EXPECT_EQ(c.heightChars, 2);
    EXPECT_EQ(clipboard.clipboardOffsetX(), 3);
    EXPECT_EQ(clipboard.clipboardOffsetY(), 5);
    // All of the copy's 16 × 16 pixels are checked: those left of, above or beyond the selection
    // must read clear.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool copied = x >= 3 && x < 11 && y >= 5 && y < 13;
            ASSERT_EQ(c.Pixel(x, y), copied && frame.Pixel(x, y)) << x << "," << y;
        }
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col) EXPECT_EQ(AttributeOf(c, col, r), AttributeOf(frame, col, r));
    EXPECT_EQ(selection.selectionState, ClosedSelectionState);  // kept
}

TEST_F(ClipboardTest, ASelectionOnTheGridHasNoOffsets) {
    Select(8, 16, 21, 19);
    Copy(frame, false);
    EXPECT_EQ(clipboard.clipboardPlane->width, 13);
    EXPECT_EQ(clipboard.clipboardPlane->height, 3);
    EXPECT_EQ(clipboard.clipboardOffsetX(), 0);
    EXPECT_EQ(clipboard.clipboardOffsetY(), 0);
    // Clipboard column 1, row 0 is frame column 8 / 8 + 1 = 2, row 16 / 8 = 2.
    EXPECT_EQ(AttributeOf(*clipboard.clipboardPlane, 1, 0), AttributeOf(frame, 2, 2));
}

TEST_F(ClipboardTest, MaskCopyTakesMaskPixelsAndFrameAttributes) {
    Select(0, 0, 16, 8);
    Copy(*frame.mask, true);
    EXPECT_EQ(clipboard.clipboardFromMask, 1);
    for (int x = 0; x < 16; ++x) ASSERT_EQ(clipboard.clipboardPlane->Pixel(x, 3), frame.mask->Pixel(x, 3));
    EXPECT_EQ(AttributeOf(*clipboard.clipboardPlane, 1, 0), AttributeOf(frame, 1, 0));
    Copy(frame, false);
    EXPECT_EQ(clipboard.clipboardFromMask, 0);
}

TEST_F(ClipboardTest, PasteAtTheSameOffsetCopiesPixelsAndAttributes) {
    Select(3, 5, 11, 13);
    Copy(frame, false);
    // At x = 11, y = 13 the point sits 3 and 5 pixels into its character, the same offsets as the
    // copy, so attributes are copied; at x = 12 the offsets differ and they are not.
    for (const auto& [x, y, attributes] : {std::tuple{11, 13, true}, std::tuple{12, 13, false}}) {
        CellPlane t(40, 30);
        FillRandom(t, 9);
        CellPlane before(40, 30);
        before.cells = t.cells;
        const PlaneRect cells = PasteClipboard(clipboard, t, t, x, y, 40, 30, true);
        // For x = 11 the eight pixels 11 to 18 touch columns 1 and 2, and rows 13 to 20 touch rows
        // 1 and 2; x = 12 gives the same cells.
        EXPECT_EQ(cells, (PlaneRect{x / 8, 1, (x + 7) / 8 + 1, 3})) << x;
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 40; ++i) {
                const bool pasted = i >= x && i < x + 8 && j >= y && j < y + 8;
                ASSERT_EQ(t.Pixel(i, j), pasted ? frame.Pixel(3 + i - x, 5 + j - y) : before.Pixel(i, j))
                    << x << ": " << i << "," << j;
            }
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 5; ++col) {
                // The clipboard's attribute cells 0 and 1 land one column and one row over, at
                // columns and rows 1 and 2.
                const bool copied = attributes && col >= 1 && col <= 2 && r >= 1 && r <= 2;
                EXPECT_EQ(AttributeOf(t, col, r),
                          copied ? AttributeOf(frame, col - 1, r - 1) : AttributeOf(before, col, r))
                    << x << ": " << col << "," << r;
            }
    }
}

TEST_F(ClipboardTest, PasteIsCutAtThePlaneEdgesAndNeverWraps) {
    Copy(frame, false);  // the whole 40 × 30 plane
    CellPlane t(40, 30);
    // Only a 5 × 3 corner of the 40 × 30 copy fits, all of it in cell column 4, row 3; nothing
    // wraps round to the left or top.
    const PlaneRect cells = PasteClipboard(clipboard, t, t, 35, 27, 40, 30, true);
    EXPECT_EQ(cells, (PlaneRect{4, 3, 5, 4}));
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(t.Pixel(i, j), i >= 35 && j >= 27 && frame.Pixel(i - 35, j - 27)) << i << "," << j;
    // A fresh plane's attributes are NewCellAttribute, so this shows that no attribute was written
    // at the opposite corner.
    EXPECT_EQ(AttributeOf(t, 0, 0), NewCellAttribute);
}

TEST_F(ClipboardTest, EightPixelsAtXThreeTouchTwoCellColumns) {
    Select(0, 0, 8, 1);
    Copy(frame, false);
    CellPlane t(40, 30);
    // Pixels 3 to 10 cross the character boundary at 8.
    EXPECT_EQ(PasteClipboard(clipboard, t, t, 3, 0, 40, 30, true), (PlaneRect{0, 0, 2, 1}));
}

TEST_F(ClipboardTest, NoAttributesFromAMaskCopyOrInMaskView) {
    Select(0, 0, 8, 8);
    Copy(*frame.mask, true);
    CellPlane t(40, 30);
    // The offsets match at (0, 0), yet a mask copy brings only pixels.
    PasteClipboard(clipboard, t, t, 0, 0, 40, 30, true);
    EXPECT_EQ(AttributeOf(t, 0, 0), NewCellAttribute);
    EXPECT_TRUE(t.Pixel(0, 0) == frame.mask->Pixel(0, 0));
    Copy(frame, false);
    // With the last argument false, even a frame copy leaves the attributes alone.
    PasteClipboard(clipboard, t, t, 0, 0, 40, 30, false);  // mask view
    EXPECT_EQ(AttributeOf(t, 0, 0), NewCellAttribute);
}

}  // namespace
