/*
 * Tests the ink, paper, bright and flash button rows, where the chosen button of each group is the
 * only disabled one and so shows its marked bitmap. ExpectMarks checks the frame's four values
 * and, through DisabledIn, that exactly that one button per group is disabled. The choice is
 * driven by the settings given to Start, by button events sent through Click, by the Select
 * operations, and by real pointer clicks and keys. Further tests check the sizer layout, ids and
 * bitmaps, and the pixels the screen shows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "edit/mouse_actions.h"
#include "frame/frame_fixture.h"
#include "frame/resources.h"
#include "support/modal_watch.h"
#include "support/screen_shot.h"

namespace {
using ColourButtons = FrameTest;

// The index of every disabled button of a group.
std::vector<int> DisabledIn(wxBitmapButton* const* buttons, int count) {
    // Indexes go in ascending order, so comparing the result with a one-element vector checks both
    // which buttons are disabled and how many.
    std::vector<int> disabled;
    for (int i = 0; i < count; ++i)
        if (!buttons[i]->IsEnabled()) disabled.push_back(i);
    return disabled;
}

// Fails when a group has no disabled button or more than one, not only when the value fields
// differ.
void ExpectMarks(TheFrame& f, int ink, int paper, int bright, int flash) {
    EXPECT_EQ(f.ink, ink);
    EXPECT_EQ(f.paper, paper);
    EXPECT_EQ(f.bright, bright);
    EXPECT_EQ(f.flash, flash);
    EXPECT_EQ(DisabledIn(f.inkButtons, ColourChoices), std::vector<int>{ink});
    EXPECT_EQ(DisabledIn(f.paperButtons, ColourChoices), std::vector<int>{paper});
    EXPECT_EQ(DisabledIn(f.brightButtons, LevelChoices), std::vector<int>{bright});
    EXPECT_EQ(DisabledIn(f.flashButtons, LevelChoices), std::vector<int>{flash});
}

// A click as the button sends it: it travels from the button to the frame.
void Click(wxBitmapButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    // Processing starts at the button, and a command event it leaves unhandled travels up to the
    // frame, as a real click's would.
    button->ProcessWindowEvent(event);
}

TEST_F(ColourButtons, StartMarksFollowTheSettings) {
    {
        SCOPED_TRACE("defaults: all transparent");
        // With nothing set, ink and paper are 8 and bright and flash are 2: the last button of
        // each group, the "transp" entries in the row test.
        ExpectMarks(Start("\n"), 8, 8, 2, 2);
        // The first frame is destroyed before the second Start, so the second check sees only the
        // new settings.
        DestroyFrame();
    }
    SCOPED_TRACE("Ink 2, Bright 1");
    TheFrame& f = Start("\nInk=2;\nBright=1;\n");
    ExpectMarks(f, 2, 8, 1, 2);
    // Ids are the group's first id plus the index: ink starts at 2106, so ink 2 is 2108; bright
    // starts at 2124, so bright 1 is 2125.
    EXPECT_FALSE(f.FindWindow(2108)->IsEnabled());
    EXPECT_FALSE(f.FindWindow(2125)->IsEnabled());
}

TEST_F(ColourButtons, ClicksMoveTheMarkOfTheirGroupOnly) {
    // Flash starts at 0, not the default 2, so the later click on flash 2 visibly moves that mark.
    TheFrame& f = Start("\nFlash=0;\n");
    Click(f.paperButtons[5]);  // id 2120
    ExpectMarks(f, 8, 5, 2, 0);
    Click(f.flashButtons[2]);  // id 2129
    ExpectMarks(f, 8, 5, 2, 2);
    Click(f.inkButtons[0]);
    Click(f.brightButtons[1]);
    ExpectMarks(f, 0, 5, 1, 2);
    // Choosing the current value again must leave every group with its one disabled button
    // unchanged.
    Click(f.inkButtons[0]);  // the current choice again
    ExpectMarks(f, 0, 5, 1, 2);
}

// Getting a cell's attributes selects through the same operations.
TEST_F(ColourButtons, SelectOperationsMoveTheMarks) {
    TheFrame& f = Start("\n");
    f.SelectPaper(3);
    f.SelectInk(6);
    f.SelectBright(1);
    f.SelectFlash(0);
    ExpectMarks(f, 6, 3, 1, 0);
}

TEST_F(ColourButtons, RowsHoldLabelsAndButtonsInOrder) {
    TheFrame& f = Start("\n");
    // An entry with a label stands for a text item; one without stands for a button with the given
    // bitmap.
    struct Expected {
        const char* label;  // null for a button
        int id;
        const char* bitmap;
        bool border;
    };
    auto group = [](int firstId, std::vector<const char*> bitmaps) {
        std::vector<Expected> items;
        for (size_t i = 0; i < bitmaps.size(); ++i)
            items.push_back({nullptr, firstId + int(i), bitmaps[i], i + 1 == bitmaps.size()});
        return items;
    };
    const std::vector<const char*> colours = {"color0", "color1", "color2", "color3", "color4",
                                              "color5", "color6", "color7", "transp"};
    const std::vector<const char*> brights = {"bright0", "bright1", "transp"};
    auto row = [&](const char* first, int firstIds, const char* second, int secondIds) {
        // Both labels of a row are expected to carry id 2083.
        std::vector<Expected> items{{first, 2083, nullptr, true}};
        for (const Expected& e : group(firstIds, colours)) items.push_back(e);
        items.push_back({second, 2083, nullptr, true});
        for (const Expected& e : group(secondIds, brights)) items.push_back(e);
        return items;
    };
    // The resulting id ranges are 2106–2114 for ink, 2124–2126 for bright, 2115–2123 for paper and
    // 2127–2129 for flash.
    const std::pair<wxBoxSizer*, std::vector<Expected>> rows[] = {
        {f.inkRow, row("INK:    ", 2106, " BRIGHT: ", 2124)},
        {f.paperRow, row("PAPER:", 2115, "  FLASH:", 2127)},
    };
    for (const auto& [sizer, expected] : rows) {
        ASSERT_EQ(sizer->GetOrientation(), wxHORIZONTAL);
        // Each row holds 1 + 9 + 1 + 3 = 14 items: a label, nine colours, a label, three levels.
        ASSERT_EQ(sizer->GetItemCount(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const Expected& e = expected[i];
            SCOPED_TRACE(testing::Message() << "item " << i << " id " << e.id);
            const wxSizerItem* item = sizer->GetItem(i);
            wxWindow* window = item->GetWindow();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->GetId(), e.id);
            EXPECT_EQ(window->GetParent(), &f);
            EXPECT_EQ(item->GetProportion(), 0);
            EXPECT_EQ(item->GetFlag() & wxALIGN_CENTER, wxALIGN_CENTER);
            // A bordered item has wxALL set and a border of 2; every other item has no border flag
            // at all.
            EXPECT_EQ(item->GetFlag() & wxALL, e.border ? wxALL : 0);
            if (e.border) {
                EXPECT_EQ(item->GetBorder(), 2);
            }
            if (e.label) {
                auto* text = dynamic_cast<wxStaticText*>(window);
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->GetLabel().utf8_string(), e.label);
                EXPECT_EQ(text->GetName(), "staticText");
                continue;
            }
            auto* button = dynamic_cast<wxBitmapButton*>(window);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetName(), "button");
            // The disabled bitmap is the label bitmap's name with "d" added, e.g. "color0" and
            // "color0d".
            EXPECT_TRUE(SamePicture(button->GetBitmapLabel(), ResourceBitmap(e.bitmap)));
            EXPECT_TRUE(SamePicture(button->GetBitmapDisabled(),
                                    ResourceBitmap((std::string(e.bitmap) + "d").c_str())));
        }
    }
    // The comparison tells a swatch from its marked variant.
    EXPECT_FALSE(SamePicture(ResourceBitmap("color0"), ResourceBitmap("color0d")));
    EXPECT_EQ(f.inkLabel->GetLabel(), "INK:    ");
    EXPECT_EQ(f.brightLabel->GetLabel(), " BRIGHT: ");
    EXPECT_EQ(f.paperLabel->GetLabel(), "PAPER:");
    EXPECT_EQ(f.flashLabel->GetLabel(), "  FLASH:");
    // The button arrays follow the same numbering: ink index 4 is 2106 + 4.
    EXPECT_EQ(f.inkButtons[4]->GetId(), 2110);
    EXPECT_EQ(f.flashButtons[0]->GetId(), 2127);
}
// The screen shows each button's picture exactly: the chosen one's marked
// picture at full strength (GTK would draw it half transparent), the others
// their swatches.
TEST_F(ColourButtons, ScreenShowsTheMarkedPictureAtFullStrength) {
    TheFrame& f = Start("\nInk=2;\nBright=1;\n");
    f.Show();
    // Screen shots are only meaningful once the window is really shown.
    AwaitShown(f);
    auto shows = [](wxBitmapButton* button, const char* bitmap) {
        return ContainsPicture(ScreenShot(button->GetScreenRect()), ResourceBitmap(bitmap).ConvertToImage());
    };
    EXPECT_TRUE(shows(f.inkButtons[2], "color2d"));
    // The chosen ink button must show its marked picture and not the plain swatch.
    EXPECT_FALSE(shows(f.inkButtons[2], "color2"));
    EXPECT_TRUE(shows(f.inkButtons[3], "color3"));
    EXPECT_TRUE(shows(f.brightButtons[1], "bright1d"));
    // Paper was left at its default 8, so its transparent button is the marked one.
    EXPECT_TRUE(shows(f.paperButtons[8], "transpd"));
    // The red ink itself, as the swatch's upper half holds it.
    wxImage red(1, 1);
    red.SetRGB(0, 0, 200, 0, 0);
    EXPECT_TRUE(ContainsPicture(ScreenShot(f.inkButtons[2]->GetScreenRect()), red));

    // The mark moves with a choice.
    f.SelectInk(5);
    // Waiting for the repaint keeps the following screen shots from catching the old marks.
    AwaitPaintsDone(f);
    EXPECT_TRUE(shows(f.inkButtons[2], "color2"));
    EXPECT_TRUE(shows(f.inkButtons[5], "color5d"));
}
// Real clicks and keys: a click chooses and leaves the keyboard where it was
// (the canvas, so its keys go on working); Tab still reaches the buttons,
// and Space or Enter on the focused one chooses it.
TEST_F(ColourButtons, AClickLeavesTheKeyboardWithTheCanvasAndTabStillReachesTheButtons) {
    TheFrame& f = Start("\n");
    // A graphic is registered and shown so that the canvas can take the keyboard focus.
    f.RegisterGraphic(new Graphic(16, 16, false, 1), false);
    f.ShowCurrentGraphic();
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    wxUIActionSimulator sim;
    const struct {
        wxBitmapButton* button;
        std::function<bool()> chosen;
    } clicks[] = {{f.inkButtons[2], [&] { return f.ink == 2; }},
                  {f.paperButtons[6], [&] { return f.paper == 6; }},
                  {f.brightButtons[1], [&] { return f.bright == 1; }},
                  {f.flashButtons[0], [&] { return f.flash == 0; }}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.button->GetId());
        const wxRect box = click.button->GetScreenRect();
        // Aims at the centre of the button's screen rectangle.
        MovePointer(box.GetPosition() + wxPoint(box.width / 2, box.height / 2));
        sim.MouseClick();
        EXPECT_TRUE(PumpUntil(click.chosen, 2000)) << "the click chose nothing";
        // Focus staying on the canvas is what lets the key '3' below reach it.
        EXPECT_EQ(wxWindow::FindFocus(), f.canvas) << "the button took the keyboard";
    }
    sim.Char('3');
    // The canvas switching to attribute mode proves that it still gets the keys after the clicks.
    EXPECT_TRUE(PumpUntil([&] { return f.cursorMode == AttributeMode; }, 2000));

    // The colour button that Tab brings the keyboard to, if any.
    auto tabToAButton = [&]() -> std::pair<wxBitmapButton* const*, int> {
        // Only an enabled ink or paper button counts; the chosen one is disabled. The search gives
        // up after 60 presses.
        for (int presses = 0; presses < 60; ++presses) {
            TypeKey(WXK_TAB);
            for (wxBitmapButton* const* group : {f.inkButtons, f.paperButtons})
                for (int i = 0; i < ColourChoices; ++i)
                    if (wxWindow::FindFocus() == group[i] && group[i]->IsEnabled()) return {group, i};
        }
        return {nullptr, -1};
    };
    // Each key makes its own Tab search and checks the index found by that search.
    for (const int key : {WXK_SPACE, WXK_RETURN}) {
        SCOPED_TRACE(key);
        const auto [group, index] = tabToAButton();
        ASSERT_NE(group, nullptr) << "Tab never reached an ink or paper button";
        sim.Char(key);
        // A reference to the matching field, so each poll reads its current value.
        const int32_t& value = group == f.inkButtons ? f.ink : f.paper;
        EXPECT_TRUE(PumpUntil([&] { return value == index; }, 2000)) << "the key did not choose";
    }
}
}  // namespace
