// The Sprite menu's frame commands and Use mask, through their handlers and
// through their keys over the focused canvas.
#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "frame/modal_answer.h"
#include "graphic/palette.h"
#include "graphic/render.h"
#include "support/test_graphic.h"

namespace {

// Each test builds its graphic with Open, reads the frame chain back with Order, and checks with
// ExpectConsistent that the frame's counters still match the chain after a command.
class FrameCommands : public FrameTest {
protected:
    // A graphic of frames frames, frame i with the byte i in its first cell,
    // shown as a fresh graphic is.
    TheFrame& Open(const char* settings, int width, int height, bool mask, int frames) {
        TheFrame& f = Start(settings);
        // release() hands the raw pointer on, so the smart pointer does not delete the graphic
        // when Open returns.
        Graphic* g = MakeGraphic(width, height, frames, mask, "ship").release();
        // Frames are numbered from 1, so a fresh three-frame graphic reads {1, 2, 3} in Order, and
        // a 0 there marks a frame a command inserted.
        for (int i = 1; i <= frames; ++i) g->Frame(i)->cells[0] = uint8_t(i);
        f.RegisterGraphic(g, false);
        f.ShowCurrentGraphic();
        return f;
    }

    // An undo step and a redo step, to see which commands empty the lists.
    void FillHistory(TheFrame& f) {
        f.SaveUndo(true);
        f.SaveRedo();
        ASSERT_EQ(f.undoCount, 1);
        ASSERT_EQ(f.redoCount, 1);
    }

    // The first cell byte of every frame, in chain order (0 for a new frame).
    static std::vector<int> Order(const TheFrame& f) {
        std::vector<int> order;
        for (const CellPlane* p = f.currentGraphic->firstFrame; p; p = p->next) order.push_back(p->cells[0]);
        return order;
    }

    // The frame commands keep these in step with the chain.
    static void ExpectConsistent(const TheFrame& f) {
        int n = 0;
        for (const CellPlane* p = f.currentGraphic->firstFrame; p; p = p->next) ++n;
        EXPECT_EQ(n, f.currentGraphic->frameCount);
        EXPECT_EQ(f.frameCount, f.currentGraphic->frameCount);
        EXPECT_EQ(f.currentPlane, f.currentGraphic->Frame(f.currentFrameNumber));
    }
};

// Answers a number dialog by typing the number into its field and pressing
// Enter, or Escape when number is -1; checks the prompt and caption.
ModalAnswer::Action TypeNumber(int number, const char* caption, const char* prompt) {
    // The action is captured by value because it runs later, inside the command's modal loop,
    // after TypeNumber has returned.
    return [=](wxDialog& d) {
        AwaitShown(d);
        EXPECT_EQ(d.GetTitle(), caption);
        bool promptShown = false;
        // Only the dialog's direct children are searched, and the label must match the prompt
        // exactly.
        for (wxWindow* w : d.GetChildren())
            promptShown = promptShown || (dynamic_cast<wxStaticText*>(w) && w->GetLabel() == prompt);
        EXPECT_TRUE(promptShown) << prompt;
        auto* spin = FindChild<wxSpinCtrl>(d);
        ASSERT_NE(spin, nullptr);
        // Both number dialogs are expected to open with 1 in their field.
        EXPECT_EQ(spin->GetValue(), 1);
        wxUIActionSimulator sim;
        // Without a window manager the keys go to the window under the pointer.
        const wxRect box = d.GetScreenRect();
        MovePointer(box.GetPosition() + wxPoint(box.width / 2, box.height / 2));
        if (number == -1) {
            sim.Char(WXK_ESCAPE);
        } else {
            spin->SetFocus();
            AwaitFocus(*spin);
            // Ctrl+A selects the 1 already in the field, so the typed digits replace it: typing 3
            // leaves "3", not "13" or "31".
            TypeKey('A', wxMOD_CONTROL);
            for (char digit : std::to_string(number)) TypeKey(digit);
            sim.Char(WXK_RETURN);
        }
        WaitUntil("the dialog closed by its key", [&] { return !d.IsModal(); });
        // Ending the dialog by hand lets the command's modal loop return, so a key that went
        // astray fails the test instead of hanging it.
        if (d.IsModal()) {
            ADD_FAILURE() << "the key did not close the dialog";
            d.EndModal(wxID_CANCEL);
        }
    };
}

TEST_F(FrameCommands, InsertNextAndPreviousAddBlankFramesAroundTheCurrentOne) {
    TheFrame& f = Open("\n", 16, 16, false, 1);
    const int modified = f.currentGraphic->modified;
    FillHistory(f);
    // The frame inserted before frame 1 becomes the new frame 1 and stays current, so Order reads
    // {0, 1} and the title shows [1/2].
    Command(f, IdInsertPrevFrame);  // before frame 1 of one: the new frame is first
    EXPECT_EQ(Order(f), (std::vector<int>{0, 1}));
    EXPECT_EQ(f.currentFrameNumber, 1);
    EXPECT_EQ(f.GetTitle(), "ship - [1/2]");
    EXPECT_EQ(f.undoCount + f.redoCount, 0);
    ExpectConsistent(f);

    // Marking the current frame with 7 tells it apart from the older one: inserting after it gives
    // {7, 0, 1}, with the new frame current at number 2.
    f.currentGraphic->Frame(1)->cells[0] = 7;
    Command(f, IdInsertNextFrame);
    EXPECT_EQ(Order(f), (std::vector<int>{7, 0, 1}));
    EXPECT_EQ(f.currentFrameNumber, 2);
    EXPECT_EQ(f.GetTitle(), "ship - [2/3]");
    ExpectConsistent(f);
    // A blank frame without a mask, rendered before it is shown.
    const CellPlane& added = *f.currentPlane;
    EXPECT_EQ(added.mask, nullptr);
    // The blank frame's cells come in groups of nine bytes whose last byte holds NewCellAttribute
    // and whose other bytes are zero.
    for (size_t i = 0; i < added.cells.size(); ++i)
        ASSERT_EQ(added.cells[i], i % 9 == 8 ? NewCellAttribute : 0) << i;
    // The new frame's first bitmap already exists, so it was rendered on insertion; pixel 3,3 must
    // match entry 7 of the palette.
    const uint8_t* p = added.bitmaps[0]->At(3, 3);
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), normalPalette[7]);
    // Inserting a frame leaves the graphic's modified value unchanged.
    EXPECT_EQ(f.currentGraphic->modified, modified);
}

TEST_F(FrameCommands, InsertedFramesGetAMaskWhileTheGraphicUsesOne) {
    TheFrame& f = Open("\n", 16, 8, true, 1);
    Command(f, IdInsertNextFrame);
    ASSERT_NE(f.currentPlane->mask, nullptr);
    // The inserted mask gets its bitmaps too, checked here at index 2.
    EXPECT_NE(f.currentPlane->mask->bitmaps[2], nullptr);
    // Use mask toggles; here it turns the mask off, so the next inserted frame gets no mask.
    Command(f, IdUseMask);  // off
    Command(f, IdInsertPrevFrame);
    EXPECT_EQ(f.currentPlane->mask, nullptr);
}

TEST_F(FrameCommands, InsertStopsAtTheFrameLimits) {
    struct Case {
        int width, height, most;
    };
    // 32 × 24 cells: 4 × 768 × 17 = 52224 passes 41984; 2 × 2 cells: 618 × 68
    // = 42024 does; a single cell stops at 999 frames.
    const Case cases[] = {{256, 192, 3}, {16, 16, 617}, {8, 8, 999}, {9, 9, 617}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Only the single-cell case uses a mask.
        TheFrame& f = Open("\n", c.width, c.height, c.width == 8, 1);
        reports.messages.clear();
        // Starting from one frame, c.most - 1 inserts that alternate between next and previous
        // reach exactly c.most frames, with no message on the way.
        for (int i = 1; i < c.most; ++i) Command(f, i % 2 ? IdInsertNextFrame : IdInsertPrevFrame);
        ASSERT_EQ(f.frameCount, c.most);
        EXPECT_TRUE(reports.messages.empty());
        const int number = f.currentFrameNumber;
        // At the limit both directions report the same message and change neither the count nor
        // the current frame.
        for (int id : {IdInsertNextFrame, IdInsertPrevFrame}) {
            Command(f, id);
            EXPECT_EQ(reports.messages,
                      (std::vector<ReportedMessage>{{"Max number of frames reached", "Brixelo_QX"}}));
            reports.messages.clear();
        }
        EXPECT_EQ(f.frameCount, c.most);
        EXPECT_EQ(f.currentFrameNumber, number);
        ExpectConsistent(f);
        // The frame is destroyed at the end of each case so that the next case starts on a fresh
        // one.
        DestroyFrame();
    }
}

TEST_F(FrameCommands, RemoveSelectsTheFollowingFrameOrThePreviousOneAtTheEnd) {
    // Warn_spriteremove=0 turns the question off, so ModalAnswer with no actions expects no dialog
    // at all.
    TheFrame& f = Open("\nWarn_spriteremove=0;\n", 16, 16, true, 4);
    // Frame 2, holding byte 2, becomes the current frame and is the one removed.
    Command(f, IdNextFrame);
    const int planes = CellPlane::liveCount;
    FillHistory(f);
    {
        ModalAnswer none({});  // no question without the warning
        Command(f, IdRemoveFrame);
    }
    EXPECT_EQ(Order(f), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(f.currentFrameNumber, 2);
    EXPECT_EQ(f.currentPlane->cells[0], 3);
    EXPECT_EQ(f.GetTitle(), "ship - [2/3]");
    EXPECT_EQ(f.undoCount + f.redoCount, 0);
    EXPECT_EQ(CellPlane::liveCount, planes - 2);  // the frame and its mask; the snapshots too
    ExpectConsistent(f);

    // Stepping to frame 3 (byte 4), the last one, and removing it selects the previous frame:
    // number 2, byte 3.
    Command(f, IdNextFrame);
    Command(f, IdRemoveFrame);
    EXPECT_EQ(Order(f), (std::vector<int>{1, 3}));
    EXPECT_EQ(f.currentFrameNumber, 2);
    EXPECT_EQ(f.currentPlane->cells[0], 3);
    // Frame 1 (byte 1) is removed, leaving one frame, and the title drops its [n/m] suffix.
    Command(f, IdPrevFrame);
    Command(f, IdRemoveFrame);
    EXPECT_EQ(Order(f), (std::vector<int>{3}));
    EXPECT_EQ(f.GetTitle(), "ship");
    ExpectConsistent(f);
    Command(f, IdRemoveFrame);  // the last frame stays
    EXPECT_EQ(Order(f), (std::vector<int>{3}));
}

TEST_F(FrameCommands, RemoveAsksFirstWhenTheWarningIsOn) {
    TheFrame& f = Open("\n", 16, 16, false, 3);
    // With default settings the warning is on: Cancel keeps all three frames, OK removes frame 1,
    // and the following frame (byte 2) becomes current.
    wxTEST_DIALOG(Command(f, IdRemoveFrame), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_EQ(Order(f), (std::vector<int>{1, 2, 3}));
    wxTEST_DIALOG(Command(f, IdRemoveFrame), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(Order(f), (std::vector<int>{2, 3}));
    EXPECT_EQ(f.currentPlane->cells[0], 2);
}

TEST_F(FrameCommands, PreviousAndNextWrapAroundAndEmptyTheUndoLists) {
    TheFrame& f = Open("\n", 24, 8, false, 3);
    struct Step {
        int id, number;
    };
    // Starting at frame 1 of 3: previous wraps to 3, previous gives 2, next gives 3, next wraps to
    // 1.
    const Step steps[] = {{IdPrevFrame, 3}, {IdPrevFrame, 2}, {IdNextFrame, 3}, {IdNextFrame, 1}};
    for (const Step& s : steps) {
        FillHistory(f);
        Command(f, s.id);
        EXPECT_EQ(f.currentFrameNumber, s.number);
        EXPECT_EQ(f.currentPlane->cells[0], s.number);
        EXPECT_EQ(f.undoCount + f.redoCount, 0);
        EXPECT_EQ(f.GetTitle(), wxString::Format("ship - [%d/3]", s.number));
    }
    // The frame shown is the one selected, rendered from its own cells.
    f.currentPlane->SetPixel(5, 2, true);
    Command(f, IdNextFrame);
    Command(f, IdPrevFrame);
    const uint8_t* ink = f.currentPlane->bitmaps[0]->At(5, 2);
    EXPECT_EQ((Rgb{ink[0], ink[1], ink[2]}), normalPalette[0]);
}

TEST_F(FrameCommands, SingleFrameStaysButTheUndoListsEmpty) {
    TheFrame& f = Open("\n", 8, 8, false, 1);
    // With one frame, previous and next stay on frame 1 but still empty both undo lists.
    for (int id : {IdPrevFrame, IdNextFrame}) {
        FillHistory(f);
        Command(f, id);
        EXPECT_EQ(f.currentFrameNumber, 1);
        EXPECT_EQ(f.undoCount + f.redoCount, 0);
        EXPECT_EQ(f.GetTitle(), "ship");
    }
}

TEST_F(FrameCommands, MoveFrameKeepsTheSamePlaneCurrentAndTheUndoLists) {
    TheFrame& f = Open("\n", 16, 16, false, 3);
    CellPlane* first = f.currentPlane;
    FillHistory(f);
    {
        // Moving frame 1 to position 3 gives {2, 3, 1}; the moved plane stays current at number 3,
        // and the undo and redo steps survive.
        ModalAnswer answer({TypeNumber(3, "Move frame", "New frame position:")});
        Command(f, IdMoveFrame);
    }
    EXPECT_EQ(Order(f), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(f.currentPlane, first);
    EXPECT_EQ(f.currentFrameNumber, 3);
    EXPECT_EQ(f.GetTitle(), "ship - [3/3]");
    EXPECT_EQ(f.undoCount, 1);
    EXPECT_EQ(f.redoCount, 1);
    ExpectConsistent(f);
    {
        // Escape cancels the move, so the order and the current number stay as they were.
        ModalAnswer answer({TypeNumber(-1, "Move frame", "New frame position:")});
        Command(f, IdMoveFrame);
    }
    EXPECT_EQ(Order(f), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(f.currentFrameNumber, 3);
}

TEST_F(FrameCommands, SelectFrameNumberGoesThereAndEmptiesTheUndoLists) {
    TheFrame& f = Open("\n", 16, 16, false, 4);
    {
        ModalAnswer answer({TypeNumber(3, "Select frame", "Go to frame:")});
        Command(f, IdGoToFrame);
    }
    EXPECT_EQ(f.currentFrameNumber, 3);
    EXPECT_EQ(f.currentPlane->cells[0], 3);
    EXPECT_EQ(f.GetTitle(), "ship - [3/4]");
    // The history is filled after the jump, so the undoCount of 1 below shows that a cancelled
    // Select frame leaves the lists alone.
    FillHistory(f);
    {
        ModalAnswer answer({TypeNumber(-1, "Select frame", "Go to frame:")});
        Command(f, IdGoToFrame);
    }
    EXPECT_EQ(f.currentFrameNumber, 3);
    EXPECT_EQ(f.undoCount, 1);
}

TEST_F(FrameCommands, CommandsThatNeedTwoFramesAskNothingWithOne) {
    TheFrame& f = Open("\n", 16, 16, false, 1);
    {
        // With one frame, neither Move, Select nor Remove opens a dialog, even though the remove
        // warning is on by default.
        ModalAnswer none({});
        Command(f, IdMoveFrame);
        Command(f, IdGoToFrame);
        Command(f, IdRemoveFrame);
    }
    EXPECT_EQ(f.frameCount, 1);
}

TEST_F(FrameCommands, WithoutAGraphicTheCommandsDoNothing) {
    TheFrame& f = Start("\n");
    // The check mark is set by hand while there is no graphic, and Use mask must still leave it
    // unchecked with useMask at 0.
    f.maskMenu->Check(IdUseMask, true);
    {
        ModalAnswer none({});
        for (int id : {IdInsertNextFrame, IdInsertPrevFrame, IdMoveFrame, IdRemoveFrame, IdPrevFrame,
                       IdNextFrame, IdGoToFrame, IdUseMask})
            Command(f, id);
    }
    EXPECT_EQ(f.currentGraphic, nullptr);
    EXPECT_EQ(f.useMask, 0);
    EXPECT_FALSE(f.maskMenu->IsChecked(IdUseMask));
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(FrameCommands, UseMaskOffKeepsTheMaskPlanesForTheNextTimeOn) {
    TheFrame& f = Open("\n", 16, 16, true, 2);
    CellPlane* const firstMask = f.currentGraphic->firstFrame->mask;
    // A pixel is set on the first mask so that its contents can be checked to survive the
    // off-and-on cycle.
    firstMask->SetPixel(4, 4, true);
    // View mask is turned on first so that the test can see Use mask off clear it as well.
    f.viewMask = 1;
    f.maskMenu->Check(IdViewMask, true);
    FillHistory(f);
    const int modified = f.currentGraphic->modified;

    Command(f, IdUseMask);
    EXPECT_EQ(f.useMask, 0);
    EXPECT_EQ(f.viewMask, 0);
    EXPECT_EQ(f.currentGraphic->layers, 1);
    EXPECT_FALSE(f.maskMenu->IsChecked(IdUseMask));
    EXPECT_FALSE(f.maskMenu->IsChecked(IdViewMask));
    EXPECT_EQ(f.currentGraphic->firstFrame->mask, firstMask);
    EXPECT_EQ(f.undoCount, 1);  // Use mask leaves the history alone

    // A frame added without the mask gets one when the mask comes back; the
    // kept ones stay as they were.
    Command(f, IdInsertNextFrame);
    ASSERT_EQ(f.currentPlane->mask, nullptr);
    Command(f, IdUseMask);
    EXPECT_EQ(f.useMask, 1);
    EXPECT_EQ(f.currentGraphic->layers, 2);
    EXPECT_TRUE(f.maskMenu->IsChecked(IdUseMask));
    EXPECT_EQ(f.currentGraphic->firstFrame->mask, firstMask);
    EXPECT_TRUE(firstMask->Pixel(4, 4));
    ASSERT_NE(f.currentPlane->mask, nullptr);
    EXPECT_NE(f.currentPlane->mask->bitmaps[0], nullptr);
    // The current frame is still the inserted frame 2, which got its mask only when Use mask came
    // back on.
    EXPECT_EQ(f.currentPlane, f.currentGraphic->Frame(2));
    EXPECT_EQ(f.GetTitle(), "ship - [2/3]");
    EXPECT_EQ(f.currentGraphic->modified, modified);
}

TEST_F(FrameCommands, UseMaskOnGivesEveryFrameARenderedBlankMask) {
    TheFrame& f = Open("\nZoom=0;\n", 16, 8, false, 2);
    f.currentGraphic->Frame(2)->SetPixel(3, 3, true);
    Command(f, IdUseMask);
    // A default RenderView gives the reference colours that PixelColour computes for each mask
    // pixel.
    const RenderView plain;
    for (const CellPlane* p = f.currentGraphic->firstFrame; p; p = p->next) {
        ASSERT_NE(p->mask, nullptr);
        EXPECT_EQ(p->mask->width, 16);
        EXPECT_TRUE(p->mask->WantsZoomBitmaps());
        // Only the frame shown holds cached bitmaps; the others get theirs,
        // freshly rendered, when they are shown.
        if (p != f.currentPlane) Command(f, IdNextFrame);
        ASSERT_EQ(p, f.currentPlane);
        for (int k = 0; k < ZoomBitmapCount; ++k) {
            ASSERT_NE(p->mask->bitmaps[k], nullptr) << k;
            const Raster& b = *p->mask->bitmaps[k];
            // Bitmap k is k + 1 times the mask's width, and each of its pixels maps back to source
            // pixel X / (k + 1): for k = 1, X = 5 reads source pixel 2.
            ASSERT_EQ(b.width, 16 * (k + 1));
            for (int Y = 0; Y < b.height; ++Y)
                for (int X = 0; X < b.width; ++X) {
                    const uint8_t* px = b.At(X, Y);
                    ASSERT_EQ((Rgb{px[0], px[1], px[2]}),
                              PixelColour(*p, plain, X / (k + 1), Y / (k + 1), true))
                        << k << " " << X << "," << Y;
                }
        }
    }
}

// The keys of the labels reach the commands while the canvas has the focus,
// and the Use mask check mark follows the state, as after a click.
TEST_F(FrameCommands, KeysOverTheCanvasRunTheFrameCommands) {
    TheFrame& f = Open("\n", 16, 16, false, 1);
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    // N inserts after the current frame (2 frames, current 2); P then inserts before it (3 frames,
    // current still 2, the new one).
    TypeKey('N');
    EXPECT_EQ(f.frameCount, 2);
    EXPECT_EQ(f.currentFrameNumber, 2);
    TypeKey('P');
    EXPECT_EQ(f.frameCount, 3);
    EXPECT_EQ(f.currentFrameNumber, 2);
    // Left goes from 2 to 1, then wraps to 3; Right wraps from 3 back to 1.
    TypeKey(WXK_LEFT);
    EXPECT_EQ(f.currentFrameNumber, 1);
    TypeKey(WXK_LEFT);
    EXPECT_EQ(f.currentFrameNumber, 3);
    TypeKey(WXK_RIGHT);
    EXPECT_EQ(f.currentFrameNumber, 1);
    EXPECT_EQ(f.GetTitle(), "ship - [1/3]");

    // Ctrl+M toggles the mask each time, and the check mark follows: on, off, on.
    for (int expected : {1, 0, 1}) {
        TypeKey('M', wxMOD_CONTROL);
        EXPECT_EQ(f.useMask, expected);
        EXPECT_EQ(f.maskMenu->IsChecked(IdUseMask), expected == 1);
    }
    // A click toggles the mark before the command runs; the result is the same.
    f.maskMenu->Check(IdUseMask, !f.maskMenu->IsChecked(IdUseMask));
    // Although the mark was already flipped to unchecked, the command turns useMask from 1 to 0
    // and leaves the mark unchecked rather than toggling it back.
    Command(f, IdUseMask);
    EXPECT_EQ(f.useMask, 0);
    EXPECT_FALSE(f.maskMenu->IsChecked(IdUseMask));
}

TEST_F(FrameCommands, FrameToolsStepThroughTheFrames) {
    TheFrame& f = Open("\n", 16, 16, false, 3);
    // The tool events are processed by the toolbar, with the toolbar as their source, and reach
    // the frame's handlers from there, as a real tool click would.
    wxCommandEvent next(wxEVT_TOOL, IdNextFrame);
    next.SetEventObject(f.toolBar);
    f.toolBar->ProcessWindowEvent(next);
    EXPECT_EQ(f.currentFrameNumber, 2);
    wxCommandEvent prev(wxEVT_TOOL, IdPrevFrame);
    prev.SetEventObject(f.toolBar);
    f.toolBar->ProcessWindowEvent(prev);
    // From frame 2, two steps back give 1 and then wrap to 3.
    f.toolBar->ProcessWindowEvent(prev);
    EXPECT_EQ(f.currentFrameNumber, 3);
}

}  // namespace
