// The effect commands: menu items, tools and keys over the canvas reach the
// edits with the steps every effect shares, and the effects options dialog.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <optional>

#include "edit/effects.h"
#include "edit/moves.h"
#include "edit/rotations.h"
#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "graphic/render.h"
#include "support/modal_watch.h"
#include "support/random_fill.h"

namespace {

// Builds a fresh frame holding one random graphic, and works out what an edit should give by
// running that edit on a copy of the frame's current plane, not on the frame itself.
class Effects : public FrameTest {
protected:
    // A 40 × 24 graphic with a mask, pixels, mask and attributes random.
    TheFrame& StartWithGraphic(const std::string& settings = "\n") {
        TheFrame& f = Start(settings);
        f.RegisterGraphic(new Graphic(40, 24, true, 1), false);
        f.ShowCurrentGraphic();
        FillRandomWithMask(*f.currentPlane, 11);
        // Renders every character of the plane so that the cached bitmaps match the random cells
        // before any effect runs; the bitmap check in the first test depends on this.
        f.RenderCells(0, 0, f.planeWidthChars, f.planeHeightChars);
        return f;
    }

    // What the edit itself gives on a copy of the current frame.
    static std::vector<uint8_t> Expected(TheFrame& f,
                                         const std::function<PlaneRect(const EffectTarget&)>& edit,
                                         bool mask = false) {
        // Copies both the cells and the mask into a separate plane, so the expected result can be
        // computed while the frame's own plane stays as it was.
        CellPlane copy(f.currentPlane->width, f.currentPlane->height);
        copy.cells = f.currentPlane->cells;
        copy.mask = new CellPlane(copy.width, copy.height);
        copy.mask->cells = f.currentPlane->mask->cells;
        // The target is chosen with the frame's own settings, so the copy gets the same plane as
        // the command would: with mask view on, the mask is edited and the frame's cells are left
        // alone.
        edit(ChooseEffectTarget(copy, f, f));
        // With mask set, the mask's cells are returned; the mask-view test compares against these.
        return mask ? copy.mask->cells : copy.cells;
    }
};

// Pairs a command id with the name used in traces and the edit the command should perform on a
// target and region.
struct EffectCase {
    int id;
    const char* name;
    std::function<PlaneRect(const EffectTarget&, const PlaneRect&)> edit;
};

// The options are captured by reference, so each move reads them as they are when it runs, not as
// they were when the table was built.
std::vector<EffectCase> EffectCases(const EffectOptions& options) {
    auto move = [&options](MoveDirection d) {
        return
            [d, &options](const EffectTarget& t, const PlaneRect& r) { return MoveRegion(t, r, d, options); };
    };
    auto turn = [](bool clockwise) {
        return [clockwise](const EffectTarget& t, const PlaneRect& r) { return TurnRegion(t, r, clockwise); };
    };
    // Invert, the flips and Erase already take a target and a region; the moves and turns are
    // wrapped so that they do too.
    return {{IdInvert, "Invert", Invert},
            {IdXFlip, "X Flip", XFlip},
            {IdYFlip, "Y Flip", YFlip},
            {IdMoveLeft, "Left", move(MoveDirection::Left)},
            {IdMoveRight, "Right", move(MoveDirection::Right)},
            {IdMoveUp, "Up", move(MoveDirection::Up)},
            {IdMoveDown, "Down", move(MoveDirection::Down)},
            {IdRotateClockwise, "Clock", turn(true)},
            {IdRotateAnticlockwise, "Anticlock", turn(false)},
            {IdErase, "Erase", Erase}};
}

// Each command, from the menu and from its tool: the edit on the whole plane,
// modified, one undo step, the redo list emptied, the selection spanning the
// plane, and the cached bitmap showing the result.
TEST_F(Effects, MenuItemsAndToolsRunTheEditWithItsSteps) {
    TheFrame& f = StartWithGraphic("\nEff_arr_char=1;\n");
    // Each command runs twice, first from the menu and then from its tool, on the plane the run
    // before it left behind.
    for (const EffectCase& c : EffectCases(f))
        for (bool fromTool : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (fromTool ? " tool" : " menu"));
            f.currentGraphic->modified = 0;
            // Only the first corner is set, so there is no region yet: the effect must cover the
            // whole plane and clear this state, as checked below.
            f.selectionState = FirstCornerSetState;
            f.selX0 = f.selY0 = 3;
            f.SaveUndo(true);
            // SaveUndo followed by SaveRedo leaves one redo step, which the effect has to discard.
            f.SaveRedo();  // a redo step that the effect must drop
            const int undoBefore = f.undoCount;
            const PlaneRect whole{0, 0, 40, 24};
            // Worked out before the command, from the same cells the command will edit.
            const std::vector<uint8_t> expected =
                Expected(f, [&](const EffectTarget& t) { return c.edit(t, whole); });
            if (fromTool) {
                ASSERT_NE(f.toolBar->FindById(c.id), nullptr);
                f.toolBar->OnLeftClick(c.id, false);
            } else {
                Command(f, c.id);
            }
            EXPECT_EQ(f.currentPlane->cells, expected);
            EXPECT_EQ(f.currentGraphic->modified, 1);
            // The undo count is capped at 4; once it has reached 4, undoBefore + 1 = 5 is clamped
            // back to 4.
            EXPECT_EQ(f.undoCount, std::min(undoBefore + 1, 4));
            EXPECT_EQ(f.redoCount, 0);
            EXPECT_EQ(f.selectionState, NoSelectionState);
            EXPECT_EQ((PlaneRect{f.selX0, f.selY0, f.selX1, f.selY1}), whole);
            const RenderView view{};
            // Samples every fifth row and every third column of the first cached bitmap against
            // the colour the renderer gives for that pixel with a default view.
            for (int y = 0; y < 24; y += 5)
                for (int x = 0; x < 40; x += 3) {
                    const uint8_t* p = f.currentPlane->bitmaps[0]->At(x, y);
                    ASSERT_EQ((Rgb{p[0], p[1], p[2]}), PixelColour(*f.currentPlane, view, x, y, false))
                        << x << "," << y;
                }
        }
}

TEST_F(Effects, ClosedSelectionIsTheRegionAndStays) {
    TheFrame& f = StartWithGraphic();
    f.selectionState = ClosedSelectionState;
    f.selX0 = 4;
    f.selY0 = 2;
    f.selX1 = 21;
    f.selY1 = 15;
    const std::vector<uint8_t> expected = Expected(f, [](const EffectTarget& t) {
        return XFlip(t, {4, 2, 21, 15});
    });
    Command(f, IdXFlip);
    EXPECT_EQ(f.currentPlane->cells, expected);
    EXPECT_EQ(f.selectionState, ClosedSelectionState);
    EXPECT_EQ((PlaneRect{f.selX0, f.selY0, f.selX1, f.selY1}), (PlaneRect{4, 2, 21, 15}));
    // With 8-pixel characters, pixels 4 to 21 lie in columns 0 to 2 and pixels 2 to 15 in rows 0
    // to 1, which gives the end-exclusive character rectangle 0,0,3,2.
    EXPECT_EQ((PlaneRect{dirtyRect.x0, dirtyRect.y0, dirtyRect.x1, dirtyRect.y1}), (PlaneRect{0, 0, 3, 2}));
}

TEST_F(Effects, RotationRedrawsOnlyTheSquaresCharacters) {
    TheFrame& f = StartWithGraphic();
    Command(f, IdRotateClockwise);
    // With no selection, a 40 × 24 plane turns as a 24 × 24 square, which is 3 × 3 characters, so
    // only that square is redrawn.
    EXPECT_EQ((PlaneRect{dirtyRect.x0, dirtyRect.y0, dirtyRect.x1, dirtyRect.y1}), (PlaneRect{0, 0, 3, 3}));
}

TEST_F(Effects, InMaskViewTheMaskPlaneChanges) {
    TheFrame& f = StartWithGraphic();
    f.viewMask = 1;
    const std::vector<uint8_t> frameBefore = f.currentPlane->cells;
    const std::vector<uint8_t> expected = Expected(
        f,
        [](const EffectTarget& t) {
            return Invert(t, {0, 0, 40, 24});
        },
        true);
    Command(f, IdInvert);
    EXPECT_EQ(f.currentPlane->cells, frameBefore);
    EXPECT_EQ(f.currentPlane->mask->cells, expected);
}

// There is no graphic, so every command must leave the undo count and the selection exactly as
// they were.
TEST_F(Effects, WithoutAGraphicNothingHappens) {
    TheFrame& f = Start("\n");
    for (const EffectCase& c : EffectCases(f)) {
        Command(f, c.id);
        EXPECT_EQ(f.undoCount, 0) << c.name;
        EXPECT_EQ(f.selX1, 0) << c.name;
    }
}

// The selection is 8 pixels wide and spans the full height. Moving it left changes no cells, yet
// it still marks the graphic as modified and saves one undo step.
TEST_F(Effects, MoveBelowItsMinimumStillCountsAsAnEdit) {
    TheFrame& f = StartWithGraphic("\nEff_arr_char=1;\n");
    f.selectionState = ClosedSelectionState;
    f.selX0 = 8;
    f.selY0 = 0;
    f.selX1 = 16;
    f.selY1 = 24;
    f.currentGraphic->modified = 0;
    const std::vector<uint8_t> before = f.currentPlane->cells;
    Command(f, IdMoveLeft);
    EXPECT_EQ(f.currentPlane->cells, before);
    EXPECT_EQ(f.currentGraphic->modified, 1);
    EXPECT_EQ(f.undoCount, 1);
}

// In select mode, Erase with a closed selection leaves the status text alone; with only the first
// corner set, it shows the help text instead.
TEST_F(Effects, EraseInSelectModeWithoutSelectionShowsTheSelectHelp) {
    TheFrame& f = StartWithGraphic("\nCursor_Mode=1;\n");
    ASSERT_EQ(f.cursorMode, 1);
    f.SetStatusText("before", 0);
    f.selectionState = ClosedSelectionState;
    f.selX0 = 0;
    f.selY0 = 0;
    f.selX1 = 8;
    f.selY1 = 8;
    Command(f, IdErase);
    EXPECT_EQ(f.GetStatusBar()->GetStatusText(0), "before");
    f.selectionState = FirstCornerSetState;
    Command(f, IdErase);
    EXPECT_EQ(f.GetStatusBar()->GetStatusText(0), "Toggle Pixel/Select zone");
    // Another effect leaves the text alone.
    f.SetStatusText("before", 0);
    Command(f, IdInvert);
    EXPECT_EQ(f.GetStatusBar()->GetStatusText(0), "before");
}

TEST_F(Effects, KeysOverTheFocusedCanvasRunTheEffects) {
    TheFrame& f = StartWithGraphic();
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    wxUIActionSimulator sim;
    const PlaneRect whole{0, 0, 40, 24};
    struct Key {
        int key;
        std::function<PlaneRect(const EffectTarget&)> edit;
    };
    const Key keys[] = {
        {'R', [&](const EffectTarget& t) { return Invert(t, whole); }},
        {'X', [&](const EffectTarget& t) { return XFlip(t, whole); }},
        {'Y', [&](const EffectTarget& t) { return YFlip(t, whole); }},
        {'B', [&](const EffectTarget& t) { return TurnRegion(t, whole, true); }},
        {'V', [&](const EffectTarget& t) { return TurnRegion(t, whole, false); }},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(char(k.key));
        const std::vector<uint8_t> expected = Expected(f, k.edit);
        // Each key must change the cells; otherwise a key that did nothing would pass. Because the
        // expected cells are taken from the current plane, the effects build on one another.
        ASSERT_NE(expected, f.currentPlane->cells);
        TypeKey(k.key);
        EXPECT_EQ(f.currentPlane->cells, expected);
    }
}

// --- The effects options dialog -------------------------------------------

// Answers the dialog by setting its controls, then pressing OK or Cancel.
class EffectsDialogAnswer : public wxExpectModalBase<wxDialog, EffectsDialogAnswer> {
public:
    // wxTEST_DIALOG calls OnInvoked on the shown dialog, and its return value becomes the dialog's
    // modal result.
    EffectsDialogAnswer(int target, bool shift, bool byChar, int button)
        : target_(target), shift_(shift), byChar_(byChar), button_(button) {}

    // These are mutable because OnInvoked is const; they hold what the dialog showed before it was
    // answered.
    mutable int shownTarget = -1;
    mutable bool shownShift = false, shownByChar = false;
    mutable wxString title;

protected:
    int OnInvoked(wxDialog* dialog) const override {
        title = dialog->GetTitle();
        // Looks up the three controls by id. If any is missing or of another type, the test fails
        // and the dialog is cancelled rather than left open.
        auto* box = dynamic_cast<wxRadioBox*>(dialog->FindWindow(IdEffectsTargetBox));
        auto* shift = dynamic_cast<wxCheckBox*>(dialog->FindWindow(IdEffectsShiftBox));
        auto* byChar = dynamic_cast<wxCheckBox*>(dialog->FindWindow(IdEffectsByCharBox));
        EXPECT_TRUE(box && shift && byChar);
        if (!box || !shift || !byChar) return wxID_CANCEL;
        // The shown values are read before the controls are set, so they reflect the frame's
        // options as they stood when the dialog opened.
        shownTarget = box->GetSelection();
        shownShift = shift->GetValue();
        shownByChar = byChar->GetValue();
        box->SetSelection(target_);
        shift->SetValue(shift_);
        byChar->SetValue(byChar_);
        return button_;
    }

private:
    int target_;
    bool shift_, byChar_;
    int button_;
};

// Copies out just the frame's effect options, so they can be compared before and after.
EffectOptions OptionsOf(const TheFrame& f) { return f; }

// Compares all five option fields, including the pixel and attribute flags that SetEffectsTarget
// derives from the target.
bool SameOptions(const EffectOptions& a, const EffectOptions& b) {
    return a.effectsTarget == b.effectsTarget && a.effectsOnPixels == b.effectsOnPixels &&
           a.effectsOnAttributes == b.effectsOnAttributes && a.effectsShift == b.effectsShift &&
           a.effectsByChar == b.effectsByChar;
}

TEST_F(Effects, DialogStoresOnOkKeepsOnCancelAndShowsTheCurrentOptions) {
    TheFrame& f = Start("\n");  // no graphic: the dialog works all the same
    struct Case {
        int target;
        bool shift, byChar;
        int button;
    };
    // The cancelled second case must keep the first case's options. The third case then applies
    // the same values with OK, so its dialog has to show the options from the first case.
    const Case cases[] = {{2, true, false, wxID_OK},
                          {1, false, true, wxID_CANCEL},
                          {1, false, true, wxID_OK},
                          {0, true, true, wxID_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << c.shift << c.byChar << " button " << c.button);
        const EffectOptions before = OptionsOf(f);
        EffectsDialogAnswer answer(c.target, c.shift, c.byChar, c.button);
        wxTEST_DIALOG(Command(f, IdEffectsOptions), answer);
        EXPECT_EQ(answer.title, "Set Effects Options");
        EXPECT_EQ(answer.shownTarget, before.effectsTarget);
        EXPECT_EQ(answer.shownShift, before.effectsShift);
        EXPECT_EQ(answer.shownByChar, before.effectsByChar);
        EffectOptions expected = before;
        if (c.button == wxID_OK) {
            // SetEffectsTarget sets the derived flags as well; for example, target 1 turns pixels
            // on and attributes off, as the next test checks.
            SetEffectsTarget(expected, c.target);
            expected.effectsShift = c.shift;
            expected.effectsByChar = c.byChar;
        }
        EXPECT_TRUE(SameOptions(OptionsOf(f), expected));
        // Once the dialog has closed, the frame no longer points at its sizer or its radio box.
        EXPECT_EQ(f.effectsTopSizer, nullptr);
        EXPECT_EQ(f.effectsTargetBox, nullptr);
    }
}

TEST_F(Effects, PixelsOnlyFromTheDialogLeavesAttributesToInvert) {
    TheFrame& f = StartWithGraphic();
    EffectsDialogAnswer answer(1, false, false, wxID_OK);
    wxTEST_DIALOG(Command(f, IdEffectsOptions), answer);
    EXPECT_EQ(f.effectsTarget, 1);
    EXPECT_TRUE(f.effectsOnPixels);
    EXPECT_FALSE(f.effectsOnAttributes);
    const std::vector<uint8_t> before = f.currentPlane->cells;
    Command(f, IdInvert);
    // Only the attribute byte of each cell must stay the same; the pixel bytes are still inverted.
    for (size_t i = 0; i < before.size(); ++i)
        if (i % CellBytes == CellAttributeOffset) {
            ASSERT_EQ(f.currentPlane->cells[i], before[i]) << i;
        }
    EXPECT_NE(f.currentPlane->cells, before);
}

// Once the first modal dialog has the keyboard focus, from inside its event
// loop: calls look on it, then presses the keys one at a time, each once
// the one before has reached the dialog (the pointer is
// moved onto the dialog first: without a window manager the keys go where
// the pointer is). A dialog that never
// takes the focus is cancelled.
class TypeIntoDialog : public wxTimer {
public:
    TypeIntoDialog(std::function<void(wxDialog&)> look, std::vector<int> keys)
        : look_(std::move(look)), keys_(std::move(keys)) {
        // Polls every 20 ms, so the dialog is found and typed into from inside its own modal loop.
        Start(20);
    }

    // There are two phases: until a dialog is found, the loop looks for one; after that, each tick
    // may send the next key.
    void Notify() override {
        if (dialog_) {
            if (!dialog_->IsModal()) {
                Stop();  // cancelled
                return;
            }
            // The first key once the keys reach the dialog, each other once
            // the one before has been released there.
            if (next_ == 0 ? !KeysReach(*dialog_) : released_->Seen() < long(next_)) return;
            if (next_ < keys_.size())
                wxUIActionSimulator().Char(keys_[next_++]);
            else
                Stop();
            return;
        }
        // Only the first modal dialog found is considered on each tick. If it does not yet have
        // the focus, the tick counts as one wait.
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(w);
            if (!dialog || !dialog->IsModal()) continue;
            wxWindow* focus = wxWindow::FindFocus();
            if (focus && wxGetTopLevelParent(focus) == dialog) {
                dialog_ = dialog;
                released_.emplace(wxEVT_KEY_UP);
                look_(*dialog);
                wxUIActionSimulator().MouseMove(dialog->GetScreenRect().GetPosition() + wxPoint(3, 3));
            } else if (++waited_ > 250) {
                Stop();
                ADD_FAILURE() << "the dialog never took the focus";
                dialog->EndModal(wxID_CANCEL);
            }
            return;
        }
    }

private:
    std::function<void(wxDialog&)> look_;
    std::vector<int> keys_;
    size_t next_ = 0;
    wxDialog* dialog_ = nullptr;
    std::optional<EventWatch> released_;
    int waited_ = 0;
};

TEST_F(Effects, AltEOpensTheDialogWhereverTheFocusIs) {
    // Each pass starts a new frame and destroys it afterwards, so the focus always starts from the
    // same state.
    for (int focusOn = 0; focusOn < 3; ++focusOn) {
        SCOPED_TRACE(focusOn);
        TheFrame& f = StartWithGraphic();
        FocusCanvas(f);
        if (focusOn == 1) f.paperButtons[2]->SetFocus();
        if (focusOn == 2) f.toolBar->SetFocus();
        if (focusOn == 1) AwaitFocus(*f.paperButtons[2]);
        if (focusOn == 2) AwaitEventsHandled(f);  // the tool bar takes no focus of its own in GTK
        bool opened = false;
        // The timer is started before Alt+E is pressed, so that it is already running once the
        // modal loop starts.
        TypeIntoDialog answer([&](wxDialog&) { opened = true; }, {WXK_ESCAPE});
        wxUIActionSimulator().Char('E', wxMOD_ALT);
        WaitUntil("the effects dialog opened and closed", [&] { return opened && !OpenModalDialog(); });
        EXPECT_TRUE(opened);
        DestroyFrame();
    }
}

TEST_F(Effects, AltEOpensTheDialogWhichWorksFromTheKeyboard) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        EffectOptions expected;
    };
    // A fresh frame's options are expected to equal target 0 with shift and by-char off, and these
    // remain the result when Escape cancels.
    EffectOptions attributesOnly;
    SetEffectsTarget(attributesOnly, 2);
    EffectOptions unchanged;
    SetEffectsTarget(unchanged, 0);
    // Down twice and Space in the radio box choose "Attributes", Tab and
    // Space tick the shift box, Enter presses OK; Escape cancels whatever
    // was chosen.
    EffectOptions attributesShifting = attributesOnly;
    attributesShifting.effectsShift = true;
    const Case cases[] = {
        {"enter", {WXK_DOWN, WXK_DOWN, WXK_SPACE, WXK_TAB, WXK_SPACE, WXK_RETURN}, attributesShifting},
        {"escape", {WXK_DOWN, WXK_DOWN, WXK_SPACE, WXK_ESCAPE}, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheFrame& f = StartWithGraphic();
        FocusCanvas(f);
        // The canvas must have the focus before Alt+E is typed; the cases rely on focus starting
        // there.
        ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
        bool opened = false;
        TypeIntoDialog answer(
            [&](wxDialog& dialog) {
                opened = true;
                EXPECT_EQ(dialog.GetTitle(), "Set Effects Options");
                // Captured once the dialog holds the keyboard, so it shows which control the
                // dialog focused first.
                wxWindow* focus = wxWindow::FindFocus();
                // The first control has the focus: the radio box or one of its buttons.
                EXPECT_TRUE(focus == f.effectsTargetBox ||
                            (focus && focus->GetParent() == f.effectsTargetBox));
            },
            c.keys);
        wxUIActionSimulator sim;
        sim.Char('E', wxMOD_ALT);
        WaitUntil("the effects dialog opened and closed", [&] { return opened && !OpenModalDialog(); });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(SameOptions(OptionsOf(f), c.expected))
            << "target " << f.effectsTarget << " shift " << f.effectsShift << " char " << f.effectsByChar;
        DestroyFrame();
    }
}

}  // namespace
