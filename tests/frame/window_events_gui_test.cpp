// Quit and the close request, the About box, activation and mouse events
// on the frame's own background.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "frame/command_ids.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"

namespace {

class WindowEvents : public FrameTest {
protected:
    void Open(TheFrame& f, int modified) {
        for (int m : {0, modified}) {
            auto* g = new Graphic(8, 8, false, 1);
            g->modified = m;
            f.AddGraphic(g, false);
        }
    }

    // Whether the window is on its way out; if so the fixture lets it go.
    bool Closed() {
        const bool closed = wxPendingDelete.Member(frame);
        if (closed) {
            AwaitGone(frame);
            frame = nullptr;
        }
        return closed;
    }
};

TEST_F(WindowEvents, QuitClosesAtOnceWithoutModifiedGraphicsOrWarning) {
    struct Case {
        const char* what;
        const char* settings;
        int graphics;  // 0 none, 1 unmodified ones, 2 one of them modified
    };
    const Case cases[] = {
        {"nothing open", "\nWarn_exitprogram=1;\n", 0},
        {"none modified", "\nWarn_exitprogram=1;\n", 1},
        {"warning off", "\nWarn_exitprogram=0;\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheFrame& f = Start(c.settings);
        if (c.graphics) Open(f, c.graphics == 2);
        {
            NoDialog none;
            Command(IdQuit);
        }
        EXPECT_TRUE(Closed());
    }
}

TEST_F(WindowEvents, QuitWithAModifiedGraphicAsksAndCancelKeepsEverything) {
    TheFrame& f = Start("\n");
    Open(f, 1);
    MessageSeen seen;
    wxTEST_DIALOG(Command(IdQuit), AnswerMessage(&seen, wxID_CANCEL));
    EXPECT_EQ(seen.message, "All unsaved graphics will be lost\nAre you sure?");
    EXPECT_EQ(seen.caption, "Warning");
    EXPECT_EQ(seen.style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    EXPECT_FALSE(Closed());
    EXPECT_EQ(f.graphicCount, 2);
    EXPECT_EQ(f.graphics[1]->modified, 1);

    // The close box sends the same request.
    wxTEST_DIALOG(EXPECT_FALSE(f.Close(false)), AnswerMessage(nullptr, wxID_CANCEL));
    EXPECT_FALSE(Closed());
    wxTEST_DIALOG(EXPECT_TRUE(f.Close(false)), AnswerMessage(nullptr, wxID_OK));
    EXPECT_TRUE(Closed());
}

// A close request that cannot be refused (the end of a desktop session)
// closes without a question.
TEST_F(WindowEvents, ACloseThatCannotBeRefusedDoesNotAsk) {
    TheFrame& f = Start("\n");
    Open(f, 1);
    wxCloseEvent event(wxEVT_CLOSE_WINDOW, f.GetId());
    event.SetEventObject(&f);
    event.SetCanVeto(false);
    {
        NoDialog none;
        f.ProcessWindowEvent(event);
    }
    EXPECT_TRUE(Closed());
}

TEST_F(WindowEvents, QuitAndAboutKeysOverTheCanvas) {
    TheFrame& f = Start("\n");
    Open(f, 1);
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    auto press = [](int key) { TypeKey(key, wxMOD_CONTROL); };

    MessageSeen about, quit;
    wxTEST_DIALOG(press('A'), AnswerMessage(&about, wxID_OK));
    EXPECT_EQ(about.caption, "About Brixelo_QX");
    EXPECT_EQ(about.message, wxString("Brixelo_QX r0014\nBuilt ") + __DATE__);
    wxTEST_DIALOG(press('Q'), AnswerMessage(&quit, wxID_CANCEL));
    EXPECT_EQ(quit.caption, "Warning");
    EXPECT_FALSE(Closed());
}

TEST_F(WindowEvents, ActivationForcesAFullRedrawAndGoesOn) {
    TheFrame& f = Start("\n");
    for (bool active : {true, false}) {
        forceFullRedraw = 0;
        wxActivateEvent event(wxEVT_ACTIVATE, active, f.GetId());
        event.SetEventObject(&f);
        f.ProcessWindowEvent(event);
        EXPECT_EQ(forceFullRedraw, 1);
        EXPECT_TRUE(event.GetSkipped());
    }
}

// A mouse event on the frame's own background ends a drag on the canvas.
TEST_F(WindowEvents, MouseOverTheFrameBackgroundReleasesTheHeldButton) {
    TheFrame& f = Start("\n");
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_UP, wxEVT_ENTER_WINDOW, wxEVT_MOUSEWHEEL}) {
        f.heldButton = LeftHeld;
        wxMouseEvent event(type);
        event.SetEventObject(&f);
        event.SetId(f.GetId());
        f.ProcessWindowEvent(event);
        EXPECT_EQ(f.heldButton, NoHeldButton) << type;
        EXPECT_FALSE(event.GetSkipped());
    }
}
}  // namespace
