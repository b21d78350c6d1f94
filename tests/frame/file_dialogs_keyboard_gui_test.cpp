// The file commands driven from the keyboard alone, through the real
// dialogs: keys over the canvas open them, the keys typed into them answer.
#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "support/modal_watch.h"

namespace {

class KeyboardDialogs : public FrameTest {
protected:
    // Presses key over the canvas; once the dialog it opens has the
    // keyboard, types the answer into it from inside its modal loop, then
    // waits for it to close. Every wait is bounded: a dialog that does not
    // come, or does not go, fails the test.
    void PressThenAnswer(int key, int modifiers, std::function<void(wxUIActionSimulator&)> answer) {
        wxUIActionSimulator sim;
        wxTimer timer;
        wxDialog* pointed = nullptr;
        int steady = 0;
        bool answered = false;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dialog = OpenModalDialog();
            if (!dialog || !OnScreen(*dialog)) return;
            if (dialog != pointed) {
                // Without a window manager the keys go where the pointer is.
                const wxRect rect = ScreenRectOf(*dialog);
                sim.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, 8));
                pointed = dialog;
                steady = 0;
                return;
            }
            // The chooser fills its fields just after it takes the keyboard.
            steady = HasKeyboard(*dialog) ? steady + 1 : 0;
            if (steady < 3) return;
            timer.Stop();
            answer(sim);
            answered = true;
        });
        timer.Start(50);
        sim.Char(key, modifiers);
        EXPECT_TRUE(PumpUntil([&] { return answered; }, 5000)) << "no dialog took the keyboard within 5 s";
        timer.Stop();
        EXPECT_TRUE(PumpUntil([] { return OpenModalDialog() == nullptr; }, 5000))
            << "the dialog stayed open 5 s after its answer";
        AwaitEventsHandled(*frame);
    }

    static void TypeLine(wxUIActionSimulator& sim, const std::string& text) {
        sim.Text(text.c_str());
        sim.Char(WXK_RETURN);
    }
};

// New 16 × 16 from its dialog (size fields first, Enter confirms), Fast
// Save into the chooser's name field, Fast Save again with its message
// answered by Enter.
TEST_F(KeyboardDialogs, NewAndFastSaveFromTheKeyboard) {
    TheFrame& f = Start("\nSave_showdialog=1;\nNewSize_x=40;\nNewSize_y=24;\n");
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);

    PressThenAnswer('A', wxMOD_NONE, [](wxUIActionSimulator& sim) {
        sim.Text("16");
        sim.Char(WXK_TAB);
        sim.Text("16");
        sim.Char(WXK_RETURN);
    });
    ASSERT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.planeWidth, 16);
    EXPECT_EQ(f.planeHeight, 16);

    const std::string sprite = dir.File("sprite.brx");
    f.canvas->SetFocus();
    PressThenAnswer('S', wxMOD_CONTROL, [&](wxUIActionSimulator& sim) { TypeLine(sim, sprite); });
    EXPECT_EQ(f.currentGraphic->path, sprite);
    EXPECT_EQ(f.GetTitle(), "sprite");
    EXPECT_EQ(dir.Read("sprite.brx").size(), 14u + 4 * 9);

    f.currentGraphic->firstFrame->SetPixel(0, 0, true);
    f.canvas->SetFocus();
    PressThenAnswer('S', wxMOD_CONTROL, [](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); });
    EXPECT_EQ(dir.Read("sprite.brx")[14], 0x80);
    EXPECT_TRUE(f.IsShown());
}

TEST_F(KeyboardDialogs, EscapeCancelsNewAndLoadTakesATypedPath) {
    Graphic g(24, 8, false, 0);
    const std::string path = dir.File("typed.brx");
    ASSERT_TRUE(g.SaveToFile(path));
    TheFrame& f = Start("\n");
    FocusCanvas(f);

    PressThenAnswer('A', wxMOD_NONE, [](wxUIActionSimulator& sim) { sim.Char(WXK_ESCAPE); });
    EXPECT_EQ(f.graphicCount, 0);
    EXPECT_EQ(f.newGraphicCounter, 1);

    f.canvas->SetFocus();
    PressThenAnswer('L', wxMOD_NONE, [&](wxUIActionSimulator& sim) { TypeLine(sim, path); });
    ASSERT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "typed");
    EXPECT_EQ(f.planeWidth, 24);
}

// Save's chooser asks before replacing a file: Enter on the typed name
// brings the question, and Escape there and in the chooser keeps the file.
TEST_F(KeyboardDialogs, SaveOverAnExistingFileAsksFirst) {
    dir.Write("old.brx", std::string("old contents"));
    TheFrame& f = Start("\n");
    f.AddGraphic(new Graphic(8, 8, false, 1), false);
    FocusCanvas(f);
    // The question and the chooser run loops of their own; the Escapes are
    // typed from there, into the question once it is up, then into the
    // chooser once the question has gone.
    int escapes = 0;
    auto escape = [&escapes](wxUIActionSimulator& sim) {
        ++escapes;
        sim.Char(WXK_ESCAPE);
    };
    KeysWhenUp question(ToolkitQuestion, escape);
    KeysWhenUp chooser(
        [&question]() -> GtkWindow* {
            wxDialog* dialog = OpenModalDialog();
            if (!question.Typed() || ToolkitQuestion() || !dialog) return nullptr;
            return reinterpret_cast<GtkWindow*>(dialog->GetHandle());
        },
        escape);
    PressThenAnswer('S', wxMOD_NONE, [&](wxUIActionSimulator& sim) { TypeLine(sim, dir.File("old.brx")); });
    EXPECT_GE(escapes, 2);
    EXPECT_EQ(dir.ReadText("old.brx"), "old contents");
    EXPECT_EQ(f.GetTitle(), "NEW01");
    EXPECT_EQ(f.currentGraphic->path, "");
}
}  // namespace
