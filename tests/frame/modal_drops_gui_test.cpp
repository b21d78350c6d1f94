// Files dropped on the window through the X server, as a file manager drops
// them: taken when no dialog is up, refused while a modal one runs, and the
// limit of twelve held whatever path a graphic comes by.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "frame/command_ids.h"
#include "frame/dismiss_dialog.h"
#include "frame/frame_fixture.h"
#include "frame/modal_answer.h"
#include "support/modal_watch.h"
#include "support/x_drop.h"

namespace {

const ReportedMessage LimitMessage{"Can't open more than 12 graphics", "Brixelo_QX"};

class ModalDrops : public FrameTest {
protected:
    // The main window on the screen with count blank graphics open.
    TheFrame& Open(const std::string& settings, int count) {
        TheFrame& f = Start(settings);
        for (int i = 0; i < count; ++i) f.AddGraphic(new Graphic(8, 8, false, 50 + i), false);
        f.Show();
        f.Raise();
        EXPECT_TRUE(PumpUntil([&f] { return gtk_widget_get_mapped(f.scroller->GetHandle()); }, 3000))
            << "the window did not come on the screen";
        return f;
    }

    std::string NativeFile(const std::string& name) {
        Graphic g(16, 8, false, 0);
        const std::string path = dir.File(name);
        EXPECT_TRUE(g.SaveToFile(path));
        return path;
    }

    // Moves the pointer over the box and clicks it there.
    static void ClickOn(const wxRect& box) {
        wxUIActionSimulator sim;
        const wxPoint middle = box.GetPosition() + wxPoint(box.width / 2, box.height / 2);
        sim.MouseMove(middle);
        EXPECT_TRUE(PumpUntil([middle] { return wxGetMousePosition() == middle; }, 2000));
        sim.MouseClick();
    }
    static void PressEnterIn(wxDialog& d) {
        if (!AwaitKeyboard(d, 3000)) {
            ADD_FAILURE() << "the dialog did not take the keyboard";
            d.EndModal(wxID_CANCEL);
            return;
        }
        wxUIActionSimulator().Char(WXK_RETURN);
        PumpUntil([&d] { return !d.IsModal(); }, 2000);
        if (d.IsModal()) {
            ADD_FAILURE() << "Enter did not close the dialog";
            d.EndModal(wxID_CANCEL);
        }
    }

    static int EntryCount(TheFrame& f) {
        int entries = 0;
        for (int id = IdFirstGraphicEntry; id < IdFirstGraphicEntry + MaxOpenGraphics + 2; ++id)
            if (f.fileMenu->FindItem(id)) ++entries;
        return entries;
    }
};

// The drop source works: with no dialog up the window takes the file.
TEST_F(ModalDrops, ADropOpensItsFileWhenNoDialogIsUp) {
    TheFrame& f = Open("\n", 0);
    const std::string path = NativeFile("dropped.brx");
    const DropOutcome drop = DropFilesOn(*f.scroller, {path});
    EXPECT_TRUE(drop.statusSeen);
    EXPECT_TRUE(drop.accepted);
    EXPECT_TRUE(drop.dataAsked);
    EXPECT_TRUE(drop.finishedSeen);
    EXPECT_TRUE(drop.succeeded);
    ASSERT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "dropped");
    EXPECT_EQ(f.currentGraphic->path, path);
}

// Eleven open, New's dialog up, a file dropped: the drop is refused, OK
// makes the twelfth graphic, and everything after works.
TEST_F(ModalDrops, ADropDuringNewIsRefusedAndOkMakesTheTwelfth) {
    TheFrame& f = Open("\n", 11);
    const std::string path = NativeFile("dropped.brx");
    {
        ModalAnswer answer({[&](wxDialog& d) {
            ASSERT_TRUE(PumpUntil([&d] { return OnScreen(d); }, 3000));
            EXPECT_EQ(d.GetTitle(), "New Graph Properties");
            const DropOutcome drop = DropFilesOn(*f.scroller, {path});
            EXPECT_TRUE(drop.statusSeen) << "the window never answered the drag";
            EXPECT_FALSE(drop.accepted);
            EXPECT_FALSE(drop.dataAsked);
            EXPECT_FALSE(drop.succeeded);
            EXPECT_EQ(f.graphicCount, 11);
            PressEnterIn(d);
        }});
        Command(IdNew);
    }
    ASSERT_EQ(f.graphicCount, 12);
    EXPECT_EQ(f.currentGraphic->name, "NEW01");
    EXPECT_EQ(EntryCount(f), 12);
    EXPECT_TRUE(reports.messages.empty());
    for (int i = 0; i < 12; ++i) EXPECT_NE(f.graphics[i]->name, "dropped") << i;

    // The dialog gone, drops are taken again, up to the limit.
    DropFilesOn(*f.scroller, {path});
    EXPECT_EQ(f.graphicCount, 12);
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{LimitMessage}));
    for (int closed = 1; closed <= 12; ++closed) {
        Command(IdCloseGraphic);
        EXPECT_EQ(f.graphicCount, 12 - closed);
    }
    EXPECT_EQ(f.GetTitle(), StartupTitle);
}

// A graphic that arrives while New's dialog is up by a path that does not
// test the limit (as drops did): OK then meets twelve open. The add is
// refused with one message, no thirteenth entry, and Close works on.
TEST_F(ModalDrops, AddingHoldsTheLimitWhateverTheGraphicCameBy) {
    TheFrame& f = Open("\n", 11);
    const std::string path = NativeFile("arrived.brx");
    {
        ModalAnswer answer({[&](wxDialog& d) {
            ASSERT_TRUE(PumpUntil([&d] { return OnScreen(d); }, 3000));
            wxArrayString names;
            names.Add(wxString(path));
            f.OpenFiles(names);
            EXPECT_EQ(f.graphicCount, 12);
            PressEnterIn(d);
        }});
        Command(IdNew);
    }
    EXPECT_EQ(f.graphicCount, 12);
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{LimitMessage}));
    EXPECT_EQ(EntryCount(f), 12);
    EXPECT_EQ(f.fileMenu->FindItem(IdFirstGraphicEntry + MaxOpenGraphics), nullptr);
    EXPECT_EQ(f.currentGraphic->name, "arrived");
    EXPECT_EQ(f.newGraphicCounter, 1) << "no graphic was made";

    // Load, Image Import and the command line come by the same add.
    EXPECT_FALSE(f.AddGraphic(new Graphic(8, 8, false, 0), true));
    EXPECT_EQ(reports.messages.size(), 2u);
    EXPECT_EQ(f.graphicCount, 12);

    // Ctrl+W over the canvas, as the user pressed it.
    FocusCanvas(f);
    wxUIActionSimulator().Char('W', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&f] { return f.graphicCount == 11; }, 2000));
    EXPECT_EQ(f.graphicCount, 11);
    while (f.graphicCount > 0) Command(IdCloseGraphic);
    EXPECT_EQ(EntryCount(f), 0);
}

// Close's question up over a modified graphic, a file dropped: the drop is
// refused and OK closes the graphic the question was about.
TEST_F(ModalDrops, ADropDuringClosesQuestionIsRefused) {
    TheFrame& f = Open("\nWarn_closefile=1;\n", 2);
    f.graphics[0]->name = "kept";
    f.currentGraphic->name = "asked";
    f.currentGraphic->modified = 1;
    const std::string path = NativeFile("dropped.brx");
    {
        ModalAnswer answer({[&](wxDialog& d) {
            ASSERT_TRUE(PumpUntil([&d] { return OnScreen(d); }, 3000));
            auto* question = dynamic_cast<wxMessageDialog*>(&d);
            ASSERT_NE(question, nullptr) << "the question is not a message dialog";
            EXPECT_EQ(question->GetMessage(), "Unsaved work will be lost\nAre you sure?");
            const DropOutcome drop = DropFilesOn(*f.scroller, {path});
            EXPECT_TRUE(drop.statusSeen) << "the window never answered the drag";
            EXPECT_FALSE(drop.accepted);
            EXPECT_FALSE(drop.dataAsked);
            EXPECT_EQ(f.graphicCount, 2);
            // The native box's own OK button, clicked.
            GtkDialog* box = GTK_DIALOG(d.GetHandle());
            GtkWidget* ok = gtk_dialog_get_widget_for_response(box, GTK_RESPONSE_OK);
            ASSERT_NE(ok, nullptr);
            int response = GTK_RESPONSE_NONE;
            const gulong handler = g_signal_connect(
                box, "response",
                G_CALLBACK(+[](GtkDialog*, gint id, gpointer r) { *static_cast<int*>(r) = id; }), &response);
            gint x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(ok), &x, &y);
            GtkAllocation a;
            gtk_widget_get_allocation(ok, &a);
            ClickOn(wxRect(x + a.x, y + a.y, a.width, a.height));
            PumpUntil([&response] { return response != GTK_RESPONSE_NONE; }, 2000);
            g_signal_handler_disconnect(box, handler);
            EXPECT_EQ(response, GTK_RESPONSE_OK);
            if (response == GTK_RESPONSE_NONE) gtk_dialog_response(box, GTK_RESPONSE_CANCEL);
        }});
        Command(IdCloseGraphic);
        EXPECT_EQ(answer.shown, 1u);
    }
    ASSERT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "kept");
    EXPECT_TRUE(reports.messages.empty());
}

// Every kind of modal window holds drops off: a file chooser, a text and a
// number entry, a parentless message box, and a dialog built here.
TEST_F(ModalDrops, EveryKindOfModalDialogRefusesDrops) {
    TheFrame& f = Open("\n", 1);
    Command(IdInsertNextFrame);
    const std::string path = NativeFile("dropped.brx");
    const struct {
        const char* what;
        int command;
    } dialogs[] = {
        {"Load", IdLoad},
        {"Rename", IdRename},
        {"Go to frame", IdGoToFrame},
        {"About", IdAbout},
        {"Output options", IdOutputOptions},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.what);
        ModalAnswer answer({[&](wxDialog& d) {
            ASSERT_TRUE(PumpUntil([&d] { return OnScreen(d); }, 5000));
            const DropOutcome drop = DropFilesOn(*f.scroller, {path});
            EXPECT_TRUE(drop.statusSeen) << "the window never answered the drag";
            EXPECT_FALSE(drop.accepted);
            EXPECT_FALSE(drop.dataAsked);
            DismissWithEscape(d);
        }});
        Command(dialog.command);
    }
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.frameCount, 2);
    EXPECT_TRUE(reports.messages.empty());
}

}  // namespace
