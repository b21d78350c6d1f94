// The output-options dialog, shown for real and answered from inside its
// modal loop, and the Assembler output submenu.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "frame/modal_answer.h"
#include "frame/output_options_dialog.h"
#include "support/modal_watch.h"

namespace {

// Fixture for driving the real modal dialog. Show registers the answer before opening it, and the
// helpers act through the simulated pointer and keyboard, so they are called from inside the act
// callback while the dialog's modal loop runs.
class OutputOptionsDialog : public FrameTest {
protected:
    // Opens the dialog and runs act on it once it is on the screen.
    void Show(TheFrame& f, std::function<void(wxDialog&)> act) {
        // The answer is constructed before ShowOutputOptions, so its callback is already waiting
        // when the modal loop starts and lives for the whole call.
        ModalAnswer answer({[act](wxDialog& d) {
            PointInto(d);
            act(d);
            // Each act is expected to close the dialog itself; if it did not, the test fails and
            // the dialog is ended here so ShowOutputOptions returns instead of leaving the test
            // stuck in the modal loop.
            if (d.IsModal()) {
                ADD_FAILURE() << "the dialog is still open";
                d.EndModal(wxID_CANCEL);
            }
        }});
        // Blocks in the dialog's modal loop until the callback above has closed it.
        f.ShowOutputOptions();
    }

    // Without a window manager the keys go to the window under the pointer.
    static void PointInto(wxDialog& d) {
        AwaitShown(d);
        // The screen rectangle is read only after AwaitShown, and the pointer goes 2 px inside the
        // top-left corner, so it lies on the dialog whatever its size.
        MovePointer(d.GetScreenRect().GetPosition() + wxPoint(2, 2));
        AwaitKeysReach(d);
    }
    static void Click(wxWindow* button) {
        // Aims 4 px inside the button's top-left corner rather than at its centre, which is enough
        // for any button larger than that.
        MovePointer(button->GetScreenRect().GetPosition() + wxPoint(4, 4));
        ClickButton(wxMOUSE_BTN_LEFT);
    }
    // A key that may close the dialog, whose release then reaches none of
    // the program's windows.
    static void Press(int key) {
        // The watch exists before the key is sent, so its release cannot be missed. The wait ends
        // on either outcome: the release was seen, or no modal dialog remains open.
        const EventWatch released(wxEVT_KEY_UP);
        wxUIActionSimulator sim;
        sim.Char(key);
        WaitUntil("the key " + std::to_string(key) + " handled", [&] {
            wxDialog* open = OpenModalDialog();
            return released.Seen() > 0 || !open || !open->IsModal();
        });
    }
    template <class T>
    static T* Control(wxDialog& d, int id) {
        // A missing control, or one of another class, gives null and a non-fatal failure that
        // names the id; the caller decides whether to stop.
        T* control = dynamic_cast<T*>(d.FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static std::vector<std::string> Rows(const wxListBox& list) {
        std::vector<std::string> rows;
        // Rows come back as UTF-8 in list order, so a failed comparison prints both orders.
        for (unsigned i = 0; i < list.GetCount(); ++i) rows.push_back(list.GetString(i).utf8_string());
        return rows;
    }
};

// One check box of the dialog: its id, its exact label and the OutputOptions field it stores into,
// read and written through o.*field.
struct CheckControl {
    int id;
    const char* label;
    int32_t OutputOptions::*field;
};
// The order matters to the first test, which stores i % 2 in each field. For example, Append Data
// at index 1 gets 1 and must show ticked, while its neighbours get 0. A box wired to an adjacent
// field therefore shows the wrong value. The leading spaces are part of the expected labels.
const CheckControl checks[] = {
    {2089, "Mask Before Graph", &OutputOptions::maskFirst},
    {2090, "Append Data", &OutputOptions::appendFile},
    {2092, "Horizontal Zig Zag", &OutputOptions::zigZag},
    {2093, "Attribute Mask", &OutputOptions::attrMask},
    {2094, "   Ink", &OutputOptions::attrMaskInk},
    {2095, "   Paper", &OutputOptions::attrMaskPaper},
    {2096, "   Bright", &OutputOptions::attrMaskBright},
    {2097, "   Flash", &OutputOptions::attrMaskFlash},
    {2098, "Add z88dk extra info", &OutputOptions::z88dkSize},
    {2099, "No ASM Label", &OutputOptions::noLabel},
};

TEST_F(OutputOptionsDialog, OpensWithTheControlsAndTheStoredValues) {
    TheFrame& f = Start("\n");
    OutputOptions& o = f.outputOptions;
    o.dataOutputted = AttrOnly;
    o.interleave = InterleaveFrames;
    const int32_t order[] = {KeyFrameNumber, KeyXChar, KeyMask, KeyYChar, KeyCharLine};
    std::copy(std::begin(order), std::end(order), o.sortPriorities);
    // Alternating 0 and 1 down the table, so no two neighbouring boxes hold the same value.
    for (size_t i = 0; i < std::size(checks); ++i) o.*checks[i].field = int32_t(i % 2);

    Show(f, [&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Set Output Options");
        EXPECT_TRUE(d.GetWindowStyleFlag() & wxCAPTION);
        // Without wxWS_EX_BLOCK_EVENTS, the Move button clicks propagate up to the frame, whose
        // handlers do the reordering.
        EXPECT_FALSE(d.GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
        auto* data = Control<wxRadioBox>(d, 2085);
        auto* interleave = Control<wxRadioBox>(d, 2091);
        auto* list = Control<wxListBox>(d, 2086);
        ASSERT_TRUE(data && interleave && list);
        EXPECT_EQ(data, f.dataOutputtedRadio);
        EXPECT_EQ(list, f.sortList);
        EXPECT_EQ(data->GetLabel(), "Data Outputted");
        EXPECT_EQ(interleave->GetLabel(), "Interleave");
        const char* dataNames[] = {"Gfx+Attr", "Attr+Gfx", "Gfx", "Attr"};
        ASSERT_EQ(data->GetCount(), 4u);
        for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(data->GetString(i), dataNames[i]);
        const char* interleaveNames[] = {"Line", "Character", "Column", "Frames", "Sprite"};
        ASSERT_EQ(interleave->GetCount(), 5u);
        for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(interleave->GetString(i), interleaveNames[i]);
        // AttrOnly is shown as index 3, "Attr".
        EXPECT_EQ(data->GetSelection(), 3);
        EXPECT_EQ(interleave->GetSelection(), 3);  // stored 4 is "Frames"
        EXPECT_EQ(Rows(*list),
                  (std::vector<std::string>{"Frame number", "X char", "Mask", "Y char", "Char line"}));
        // No row starts selected, so the Move buttons do nothing until a row is picked.
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        for (size_t i = 0; i < std::size(checks); ++i) {
            auto* box = Control<wxCheckBox>(d, checks[i].id);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetLabel(), checks[i].label);
            EXPECT_EQ(box->GetValue(), i % 2 == 1) << checks[i].label;
        }
        EXPECT_EQ(Control<wxButton>(d, 2087)->GetLabel(), "Move up");
        EXPECT_EQ(Control<wxButton>(d, 2088)->GetLabel(), "Move Down");
        EXPECT_EQ(Control<wxButton>(d, wxID_OK)->GetLabel(), "OK");
        EXPECT_EQ(Control<wxButton>(d, wxID_CANCEL)->GetLabel(), "Cancel");
        // The keyboard starts in the first field.
        wxWindow* focus = wxWindow::FindFocus();
        // The focus may be on the radio box itself or on one of its child windows.
        EXPECT_TRUE(focus == data || (focus && focus->GetParent() == data));
        // The rows of the layout, top to bottom: output choice, sort group, four checks, buttons.
        EXPECT_LT(data->GetScreenRect().GetBottom(), list->GetScreenRect().GetTop());
        EXPECT_LT(list->GetScreenRect().GetRight(), interleave->GetScreenRect().GetLeft());
        EXPECT_LT(interleave->GetScreenRect().GetBottom(),
                  Control<wxCheckBox>(d, 2090)->GetScreenRect().GetTop());
        EXPECT_LT(Control<wxCheckBox>(d, 2099)->GetScreenRect().GetBottom(),
                  Control<wxButton>(d, wxID_OK)->GetScreenRect().GetTop());
        // Escape cancels, so the stored values set above are left as they were.
        Press(WXK_ESCAPE);
    });
    EXPECT_EQ(f.sortList, nullptr);
}

TEST_F(OutputOptionsDialog, EnterStoresEveryControl) {
    TheFrame& f = Start("\n");
    struct Case {
        int data, interleaveChoice, storedInterleave;
    };
    // The stored interleave value differs from the radio index: index 4 stores InterleaveSprite, 2
    // stores InterleaveColumn and 3 stores InterleaveFrames.
    const Case cases[] = {{1, 4, InterleaveSprite}, {2, 2, InterleaveColumn}, {0, 3, InterleaveFrames}};
    int round = 0;
    for (const Case& c : cases) {
        // Rounds 1, 2 and 3 give true, false, true, so every box is stored both ticked and clear,
        // and each dialog opens holding the previous round's values.
        const bool set = ++round % 2 == 1;
        Show(f, [&](wxDialog& d) {
            Control<wxRadioBox>(d, 2085)->SetSelection(c.data);
            Control<wxRadioBox>(d, 2091)->SetSelection(c.interleaveChoice);
            for (const CheckControl& check : checks) Control<wxCheckBox>(d, check.id)->SetValue(set);
            // Return activates the default button, OK, which stores every control.
            Press(WXK_RETURN);
        });
        const OutputOptions& o = f.outputOptions;
        // The data choice is stored as its radio index unchanged.
        EXPECT_EQ(o.dataOutputted, c.data);
        EXPECT_EQ(o.interleave, c.storedInterleave);
        for (const CheckControl& check : checks) EXPECT_EQ(o.*check.field, set ? 1 : 0) << check.label;
    }
}

TEST_F(OutputOptionsDialog, CancelForgetsChangesAndMovedRows) {
    TheFrame& f = Start("\n");
    const OutputOptions before = f.outputOptions;
    Show(f, [&](wxDialog& d) {
        Control<wxRadioBox>(d, 2085)->SetSelection(2);
        Control<wxCheckBox>(d, 2093)->SetValue(true);
        f.sortList->SetSelection(0);
        Click(d.FindWindow(2088));
        EXPECT_EQ(editedSortPriorities[1], before.sortPriorities[0]);
        Click(d.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(f.outputOptions.dataOutputted, before.dataOutputted);
    EXPECT_EQ(f.outputOptions.attrMask, before.attrMask);
    EXPECT_TRUE(std::equal(std::begin(before.sortPriorities), std::end(before.sortPriorities),
                           f.outputOptions.sortPriorities));
    // Reopening shows the rows as Start left them, not with the first two swapped, so Cancel also
    // reset the list's source.
    Show(f, [&](wxDialog&) {
        EXPECT_EQ(Rows(*f.sortList),
                  (std::vector<std::string>{"X char", "Char line", "Y char", "Mask", "Frame number"}));
        Press(WXK_ESCAPE);
    });
}

// The Move clicks reach the main window's handlers, which swap rows and
// priorities and carry the selection along; at the ends and without a
// selection nothing moves.
TEST_F(OutputOptionsDialog, MoveButtonsReorderTheSortPriorities) {
    TheFrame& f = Start("\n");
    Show(f, [&](wxDialog& d) {
        wxWindow* up = d.FindWindow(2087);
        wxWindow* down = d.FindWindow(2088);
        const std::vector<std::string> start = Rows(*f.sortList);
        // With no row selected, both clicks must leave the rows and the empty selection alone.
        Click(down);
        Click(up);
        EXPECT_EQ(Rows(*f.sortList), start);
        EXPECT_EQ(f.sortList->GetSelection(), wxNOT_FOUND);

        f.sortList->SetSelection(0);
        // Up on the top row does nothing and keeps row 0 selected.
        Click(up);
        EXPECT_EQ(Rows(*f.sortList), start);
        EXPECT_EQ(f.sortList->GetSelection(), 0);
        // X char moves from row 0 to 1 and then to 2, and the selection follows it: Char line, X
        // char, Y char, then Char line, Y char, X char.
        Click(down);
        Click(down);
        EXPECT_EQ(f.sortList->GetSelection(), 2);
        EXPECT_EQ(Rows(*f.sortList),
                  (std::vector<std::string>{"Char line", "Y char", "X char", "Mask", "Frame number"}));
        // Down on the last row does nothing; Up then swaps Frame number with Mask and selects row
        // 3.
        f.sortList->SetSelection(4);
        Click(down);
        EXPECT_EQ(f.sortList->GetSelection(), 4);
        Click(up);
        EXPECT_EQ(f.sortList->GetSelection(), 3);
        EXPECT_EQ(Rows(*f.sortList),
                  (std::vector<std::string>{"Char line", "Y char", "X char", "Frame number", "Mask"}));
        Click(d.FindWindow(wxID_OK));
    });
    // OK stores the rows as Key values in their displayed order.
    const int32_t expected[] = {KeyCharLine, KeyYChar, KeyXChar, KeyFrameNumber, KeyMask};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), f.outputOptions.sortPriorities));
}

TEST_F(OutputOptionsDialog, AttributePartsAreStoredWhileAttributeMaskIsOff) {
    TheFrame& f = Start("\n");
    Show(f, [&](wxDialog& d) {
        // Ink and Bright are enabled and can be ticked while Attribute Mask, checked at 234, stays
        // clear.
        for (int id : {2094, 2096}) {
            auto* box = Control<wxCheckBox>(d, id);
            EXPECT_TRUE(box->IsEnabled());
            Click(box);
        }
        EXPECT_FALSE(Control<wxCheckBox>(d, 2093)->GetValue());
        Click(d.FindWindow(wxID_OK));
    });
    const OutputOptions& o = f.outputOptions;
    EXPECT_EQ(o.attrMask, 0);
    EXPECT_EQ(o.attrMaskInk, 1);
    EXPECT_EQ(o.attrMaskPaper, 0);
    EXPECT_EQ(o.attrMaskBright, 1);
    // The byte is checked with Ink and Bright set, Paper and Flash clear, and the mask itself off.
    EXPECT_EQ(o.AttrMaskByte(), 0x47);
}

TEST_F(OutputOptionsDialog, AltOOverTheCanvasOpensTheDialog) {
    TheFrame& f = Start("\n");
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    ModalAnswer answer({[](wxDialog& d) {
        PointInto(d);
        EXPECT_EQ(d.GetTitle(), "Set Output Options");
        Press(WXK_ESCAPE);
        // Closes the dialog only if Escape did not, so the wait below can end either way.
        if (d.IsModal()) d.EndModal(wxID_CANCEL);
    }});
    wxUIActionSimulator sim;
    sim.Char('O', wxMOD_ALT);
    // shown == 1 requires exactly one opening for the single Alt+O.
    WaitUntil("the dialog shown and closed", [&] { return answer.shown == 1 && !OpenModalDialog(); });
}

TEST_F(OutputOptionsDialog, AssemblerItemsKeepOneCheckMarkAndShowTheirStatus) {
    TheFrame& f = Start("\n");
    const char* status[] = {"Generic assembler, dec",
                            "TASM, dec",
                            "The E-Z80 Way",
                            "tniASM, dec",
                            "Generic assembler, hex using $",
                            "Generic assembler, hex using 0x",
                            "TASM, hex",
                            "tniASM, hex"};
    // Each in turn, and the last one chosen again: a click first toggles
    // the item's own mark, the handler sets it again.
    for (int type : {3, 0, 7, 1, 4, 2, 6, 5, 5}) {
        SCOPED_TRACE(type);
        // Assembler item ids run contiguously from IdAsmFirst to IdAsmLast, one per type.
        const int id = IdAsmFirst + type;
        f.asmMenu->Check(id, !f.asmMenu->IsChecked(id));
        Command(f, id);
        EXPECT_EQ(f.outputOptions.asmType, type);
        EXPECT_EQ(f.GetStatusBar()->GetStatusText(0), status[type]);
        // After each command, exactly one item, the chosen one, is ticked.
        for (int other = IdAsmFirst; other <= IdAsmLast; ++other)
            EXPECT_EQ(f.asmMenu->IsChecked(other), other == id) << other;
    }
}

}  // namespace
