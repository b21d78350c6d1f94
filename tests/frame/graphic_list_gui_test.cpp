// Selecting and closing open graphics: the slots, the File-menu entries and
// their keys, the warning, and the window after the last one is closed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "frame/command_ids.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"
#include "graphic/palette.h"
#include "support/modal_watch.h"
#include "support/test_graphic.h"
#include "support/wx_print.h"

namespace {

class GraphicList : public FrameTest {
protected:
    // Registers graphics named g0, g1, ... and shows the last.
    void Open(TheFrame& f, int count, int frames = 1) {
        for (int i = 0; i < count; ++i) {
            Graphic* g = MakeGraphic(16, 16, frames, true, "g" + std::to_string(i)).release();
            f.RegisterGraphic(g, false);
        }
        f.ShowCurrentGraphic();
    }

    std::vector<wxString> EntryLabels() const {
        std::vector<wxString> labels;
        for (int id = IdFirstGraphicEntry; id < IdFirstGraphicEntry + MaxOpenGraphics; ++id)
            if (wxMenuItem* item = frame->fileMenu->FindItem(id)) labels.push_back(item->GetItemLabel());
        return labels;
    }
};

TEST_F(GraphicList, SelectingAGraphicPresentsItFromItsFirstFrame) {
    TheFrame& f = Start("\n");
    Open(f, 3, 2);
    ASSERT_EQ(f.currentSlot, 2);
    // On the second frame in mask view with a history: selecting the current
    // graphic again starts it afresh.
    f.currentPlane = f.currentGraphic->Frame(2);
    f.currentFrameNumber = 2;
    f.viewMask = 1;
    f.SaveUndo(true);
    Command(IdFirstGraphicEntry + 2);
    EXPECT_EQ(f.currentPlane, f.graphics[2]->firstFrame);
    EXPECT_EQ(f.currentFrameNumber, 1);
    EXPECT_EQ(f.viewMask, 0);
    EXPECT_EQ(f.undoCount, 0);
    EXPECT_EQ(f.GetTitle(), "g2 - [1/2]");

    Command(IdFirstGraphicEntry);
    EXPECT_EQ(f.currentSlot, 0);
    EXPECT_EQ(f.currentGraphic, f.graphics[0]);
    EXPECT_EQ(f.GetTitle(), "g0 - [1/2]");
    // An id past the open graphics keeps the current one and presents it.
    Command(IdFirstGraphicEntry + 7);
    EXPECT_EQ(f.currentSlot, 0);
}

// A closed selection's highlight leaves the cached bitmaps of the frame it
// was on before another graphic is shown.
TEST_F(GraphicList, SelectingTakesTheSelectionHighlightOffTheOldFrame) {
    TheFrame& f = Start("\nZoom=0;\n");
    Open(f, 2);
    const Raster& zoom1 = *f.currentPlane->bitmaps[0];
    f.selectionState = ClosedSelectionState;
    f.selX0 = 0, f.selY0 = 0, f.selX1 = 8, f.selY1 = 8;
    f.RenderCells(0, 0, 1, 1);
    const uint8_t* p = zoom1.At(2, 2);
    ASSERT_FALSE((Rgb{p[0], p[1], p[2]}) == normalPalette[7]);
    Command(IdFirstGraphicEntry);
    p = zoom1.At(2, 2);
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), normalPalette[7]);
    EXPECT_EQ(f.selectionState, NoSelectionState);
}

TEST_F(GraphicList, ClosingAMiddleGraphicMovesTheOthersDown) {
    TheFrame& f = Start("\n");
    Open(f, 5);
    Command(IdFirstGraphicEntry + 2);
    Graphic* third = f.graphics[3];
    const int planes = CellPlane::liveCount;
    Command(IdCloseGraphic);
    EXPECT_EQ(CellPlane::liveCount, planes - 2);  // the frame and its mask plane
    EXPECT_EQ(f.graphicCount, 4);
    EXPECT_EQ(EntryLabels(),
              (std::vector<wxString>{"g0\tCtrl-F1", "g1\tCtrl-F2", "g3\tCtrl-F3", "g4\tCtrl-F4"}));
    EXPECT_EQ(f.fileMenu->FindItem(IdFirstGraphicEntry + 4), nullptr);
    EXPECT_EQ(f.currentSlot, 2);
    EXPECT_EQ(f.currentGraphic, third);
    EXPECT_EQ(f.GetTitle(), "g3");

    // The graphic in the last slot: the one before it becomes current.
    Command(IdFirstGraphicEntry + 3);
    Command(IdCloseGraphic);
    EXPECT_EQ(f.currentSlot, 2);
    EXPECT_EQ(f.currentGraphic, third);
    EXPECT_EQ(EntryLabels().size(), 3u);
}

// The frame's key table follows the entries: the key of a removed slot
// does nothing, the others select their new slots, and the rest of the
// menu keys still work over the canvas.
TEST_F(GraphicList, KeysFollowTheEntriesAfterAClose) {
    TheFrame& f = Start("\n");
    Open(f, 4);
    FocusCanvas(f);
    wxUIActionSimulator sim;
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    Command(IdFirstGraphicEntry + 1);
    Command(IdCloseGraphic);  // g1 goes; g2 and g3 move to slots 1 and 2
    ASSERT_EQ(f.graphicCount, 3);

    sim.Char(WXK_F3, wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&f] { return f.currentGraphic->name == "g3"; }, 2000));
    sim.Char(WXK_F1, wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&f] { return f.currentGraphic->name == "g0"; }, 2000));

    // The keys come in the order pressed: once L's command has come, so has
    // whatever Ctrl+F4 did.
    std::vector<int> received;
    f.Bind(
        wxEVT_MENU, [&received](wxCommandEvent& e) { received.push_back(e.GetId()); }, 2001, 2080);
    sim.Char(WXK_F4, wxMOD_CONTROL);
    sim.Char('L');
    EXPECT_TRUE(PumpUntil([&received] { return !received.empty(); }, 2000));
    EXPECT_EQ(received, std::vector<int>{IdLoad});
    EXPECT_EQ(f.currentGraphic->name, "g0");
}

TEST_F(GraphicList, ClosingTheLastGraphicLeavesAnEmptyWindow) {
    TheFrame& f = Start("\n");
    Open(f, 1);
    f.maskMenu->Check(IdViewMask, true);
    f.viewMask = 1;
    f.selectionState = ClosedSelectionState;
    f.selX1 = f.selY1 = 8;
    f.SaveUndo(true);
    Command(IdCloseGraphic);
    EXPECT_EQ(f.graphicCount, 0);
    EXPECT_EQ(f.currentGraphic, nullptr);
    EXPECT_EQ(f.currentPlane, nullptr);
    EXPECT_TRUE(EntryLabels().empty());
    EXPECT_EQ(f.GetTitle(), "Brixelo_QX r0014");
    EXPECT_FALSE(f.maskMenu->IsChecked(IdViewMask));
    EXPECT_FALSE(f.maskMenu->IsChecked(IdUseMask));
    EXPECT_EQ(f.viewMask, 0);
    EXPECT_EQ(f.useMask, 0);
    EXPECT_EQ(f.selectionState, NoSelectionState);
    EXPECT_EQ(f.selX1 | f.selY1, 0);
    EXPECT_EQ(f.undoCount, 0);
    EXPECT_EQ(f.planeWidth, 1);
    EXPECT_EQ(f.canvas->GetSize(), wxSize(1, 1));

    // Commands that need a graphic now do nothing.
    {
        NoDialog none;
        for (int id : {IdCloseGraphic, IdUndo, IdRedo, IdSave, IdFastSave, IdRename, IdFirstGraphicEntry})
            Command(id);
    }
    f.Refresh();
    DispatchPending();
    EXPECT_EQ(f.graphicCount, 0);

    // A graphic opened afterwards shows no leftover highlight.
    Open(f, 1);
    EXPECT_EQ(f.selectionState, NoSelectionState);
    const uint8_t* p = f.currentPlane->bitmaps[0]->At(2, 2);
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), normalPalette[7]);
    EXPECT_EQ(EntryLabels(), std::vector<wxString>{"g0\tCtrl-F1"});
}

TEST_F(GraphicList, CloseAsksOnlyForAModifiedGraphicWithTheWarningOn) {
    TheFrame& f = Start("\nWarn_closefile=1;\n");
    Open(f, 3);
    {
        NoDialog none;  // not modified
        Command(IdCloseGraphic);
    }
    EXPECT_EQ(f.graphicCount, 2);

    f.currentGraphic->modified = 1;
    MessageSeen seen;
    wxTEST_DIALOG(Command(IdCloseGraphic), AnswerMessage(&seen, wxID_CANCEL));
    EXPECT_EQ(seen.message, "Unsaved work will be lost\nAre you sure?");
    EXPECT_EQ(seen.caption, "Warning");
    EXPECT_EQ(seen.style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    EXPECT_EQ(f.graphicCount, 2);
    EXPECT_EQ(f.currentGraphic->name, "g1");
    wxTEST_DIALOG(Command(IdCloseGraphic), AnswerMessage(nullptr, wxID_OK));
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "g0");

    f.warnCloseFile = 0;
    f.currentGraphic->modified = 1;
    {
        NoDialog none;
        Command(IdCloseGraphic);
    }
    EXPECT_EQ(f.graphicCount, 0);
}

// The menu takes "&" as its mnemonic mark and a tab as the start of the
// entry's key: a name holding either shows whole in its entry (a tab as a
// blank), its key still selects it, and the title shows the name.
TEST_F(GraphicList, NamesWithMenuMarksAreShownWhole) {
    struct Case {
        std::string name;
        wxString label, shown;
    };
    const Case cases[] = {
        {"Tom & Jerry", "Tom && Jerry\tCtrl-F1", "Tom & Jerry"},
        {"tab\there", "tab here\tCtrl-F1", "tab here"},
        {"a\t&\tb", "a && b\tCtrl-F1", "a & b"},
    };
    for (const Case& c : cases) {
        TheFrame& f = Start("\n");
        auto* g = new Graphic(8, 8, false, 1);
        g->name = c.name;
        f.AddGraphic(g, false);
        f.AddGraphic(new Graphic(8, 8, false, 2), false);
        wxMenuItem* item = f.fileMenu->FindItem(IdFirstGraphicEntry);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabel(), c.label) << c.name;
        EXPECT_EQ(item->GetItemLabelText(), c.shown) << c.name;
        EXPECT_EQ(wxString::FromUTF8(gtk_menu_item_get_label(GTK_MENU_ITEM(item->GetMenuItem()))), c.shown);

        FocusCanvas(f);
        wxUIActionSimulator().Char(WXK_F1, wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&f] { return f.currentSlot == 0; }, 2000))
            << c.name << ": Ctrl+F1 did not select it";
        EXPECT_EQ(f.GetTitle(), wxString::FromUTF8(c.name));
        DestroyFrame();
    }
}
}  // namespace
