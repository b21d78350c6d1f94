#include "edit/graphic_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/undo.h"
#include "support/test_graphic.h"

namespace {

// An editor with graphics open as the main window opens them, the current
// one shown at a later frame, with mask view, a closed selection and undo
// steps, so that a close has all of it to put right.
struct OpenEditor {
    EditorState s;

    void Open(int width, int height, int frames, bool withMask, const std::string& name) {
        s.graphics[s.graphicCount++] = MakeGraphic(width, height, frames, withMask, name).release();
    }
    void ShowWithEverySideState(int slot) {
        SetCurrentSlot(s, slot);
        StartShowing(s);
        if (s.frameCount >= 2) {
            s.currentPlane = s.currentGraphic->Frame(2);
            s.currentFrameNumber = 2;
        }
        s.useMask = 1;
        s.viewMask = 1;
        s.selectionState = ClosedSelectionState;
        s.selX0 = 1, s.selY0 = 1, s.selX1 = 6, s.selY1 = 5;
        PushUndo(s, *s.currentPlane, s.planeWidth, s.planeHeight, false, true);
        PushUndo(s, *s.currentPlane, s.planeWidth, s.planeHeight, false, true);
        PushRedo(s, *s.currentPlane, s.planeWidth, s.planeHeight, false);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int slot = 0; slot < s.graphicCount; ++slot) names.push_back(s.graphics[slot]->name);
        return names;
    }
    ~OpenEditor() {
        for (int slot = 0; slot < s.graphicCount; ++slot) delete s.graphics[slot];
        ClearHistory(s);
    }
};

void ExpectNothingSelectedOrKept(const EditorState& s, const std::string& name) {
    EXPECT_EQ(s.selectionState, NoSelectionState) << name;
    EXPECT_EQ(s.selX0 | s.selY0 | s.selX1 | s.selY1, 0) << name;
    EXPECT_EQ(s.undoList, nullptr) << name;
    EXPECT_EQ(s.redoList, nullptr) << name;
    EXPECT_EQ(s.undoCount, 0) << name;
    EXPECT_EQ(s.redoCount, 0) << name;
}

// The state after the last close is that of an editor that never opened a
// graphic: no size in characters left from the closed one, and the graphic
// and its undo snapshots gone.
TEST(CloseCurrentGraphic, TheLastCloseLeavesTheStateOfAnEditorWithNoGraphic) {
    const int planesBefore = CellPlane::liveCount;
    {
        OpenEditor e;
        e.Open(40, 24, 3, true, "ONLY");
        e.ShowWithEverySideState(0);
        ASSERT_GT(CellPlane::liveCount, planesBefore);
        CloseCurrentGraphic(e.s);

        const EditorState never;
        const EditorState& s = e.s;
        EXPECT_EQ(s.graphicCount, 0);
        for (int slot = 0; slot < MaxOpenGraphics; ++slot) EXPECT_EQ(s.graphics[slot], nullptr) << slot;
        EXPECT_EQ(s.currentGraphic, nullptr);
        EXPECT_EQ(s.currentPlane, nullptr);
        EXPECT_EQ(s.currentSlot, never.currentSlot);
        EXPECT_EQ(s.currentFrameNumber, never.currentFrameNumber);
        EXPECT_EQ(s.frameCount, never.frameCount);
        EXPECT_EQ(s.planeWidth, never.planeWidth);
        EXPECT_EQ(s.planeHeight, never.planeHeight);
        EXPECT_EQ(s.planeWidthChars, never.planeWidthChars);
        EXPECT_EQ(s.planeHeightChars, never.planeHeightChars);
        EXPECT_EQ(s.viewMask, never.viewMask);
        EXPECT_EQ(s.useMask, never.useMask);
        ExpectNothingSelectedOrKept(s, "last");
        EXPECT_EQ(CellPlane::liveCount, planesBefore);
    }
    EXPECT_EQ(CellPlane::liveCount, planesBefore);
}

// With graphics left, the ones above the closed slot move down and the one
// now in its slot is shown from its first frame, with its own size and
// Use mask as its layers have it.
TEST(CloseCurrentGraphic, TheGraphicThatTakesTheSlotIsShownFromItsFirstFrame) {
    struct Case {
        int closed;
        std::vector<std::string> left;
        int current;
        int width, height, widthChars, heightChars, frames, useMask;
    };
    const Case cases[] = {
        {0, {"B", "C"}, 0, 21, 16, 3, 2, 1, 0},
        {1, {"A", "C"}, 1, 40, 32, 5, 4, 2, 1},
        {2, {"A", "B"}, 1, 21, 16, 3, 2, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string name = "closing slot " + std::to_string(c.closed);
        const int planesBefore = CellPlane::liveCount;
        OpenEditor e;
        e.Open(8, 8, 3, false, "A");
        e.Open(21, 16, 1, false, "B");
        e.Open(40, 32, 2, true, "C");
        e.ShowWithEverySideState(c.closed);
        CloseCurrentGraphic(e.s);

        const EditorState& s = e.s;
        EXPECT_EQ(e.Names(), c.left) << name;
        EXPECT_EQ(s.graphics[2], nullptr) << name;
        EXPECT_EQ(s.currentSlot, c.current) << name;
        ASSERT_EQ(s.currentGraphic, s.graphics[c.current]) << name;
        EXPECT_EQ(s.currentPlane, s.currentGraphic->firstFrame) << name;
        EXPECT_EQ(s.currentFrameNumber, 1) << name;
        EXPECT_EQ(s.frameCount, c.frames) << name;
        EXPECT_EQ(s.planeWidth, c.width) << name;
        EXPECT_EQ(s.planeHeight, c.height) << name;
        EXPECT_EQ(s.planeWidthChars, c.widthChars) << name;
        EXPECT_EQ(s.planeHeightChars, c.heightChars) << name;
        EXPECT_EQ(s.viewMask, 0) << name;
        EXPECT_EQ(s.useMask, c.useMask) << name;
        ExpectNothingSelectedOrKept(s, name);
        // The closed graphic's planes are gone with it.
        int planesLeft = 0;
        for (int slot = 0; slot < s.graphicCount; ++slot)
            for (const CellPlane* f = s.graphics[slot]->firstFrame; f; f = f->next)
                planesLeft += f->mask ? 2 : 1;
        EXPECT_EQ(CellPlane::liveCount - planesBefore, planesLeft) << name;
    }
}

}  // namespace
