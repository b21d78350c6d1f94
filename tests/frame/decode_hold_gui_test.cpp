// While a picture decodes, the window looks as it did (the colour buttons
// show only the chosen colours) and no input acts: keys, clicks on the
// canvas, the tool bar and the menu bar, the window's close request and
// drops. Afterwards every one of them works again.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "decoder/picture_decoder.h"
#include "frame/command_ids.h"
#include "frame/decoder_wait.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"
#include "support/fixtures.h"
#include "support/modal_watch.h"
#include "support/screen_shot.h"
#include "support/x_drop.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The screen rectangle of a widget of the program's own windows.
wxRect WidgetRect(GtkWidget* widget) {
    // Adds the widget's allocation to the screen origin of the GDK window it draws in. For
    // example, a window origin of (100, 50) and an allocation of (10, 5, 40, 20) give the screen
    // rectangle (110, 55, 40, 20).
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    return wxRect(x + a.x, y + a.y, a.width, a.height);
}

// Depth-first search through containers that returns the first menu bar it meets, or nullptr if
// there is none. The loop stops as soon as a child's subtree yields one, and the child list is
// freed either way.
GtkWidget* FindMenuBar(GtkWidget* widget) {
    if (GTK_IS_MENU_BAR(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = FindMenuBar(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// The title of the first menu ("File") on the menu bar.
wxRect FirstMenuTitle(TheFrame& f) {
    // Gives an empty rectangle when there is no menu bar or it has no items; the test's
    // ASSERT_FALSE(menu.IsEmpty()) catches that case.
    GtkWidget* bar = FindMenuBar(f.GetHandle());
    if (!bar) return wxRect();
    GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
    const wxRect rect = items ? WidgetRect(GTK_WIDGET(items->data)) : wxRect();
    g_list_free(items);
    return rect;
}

// wx puts its GtkToolbar inside an event box.
wxRect ToolRect(TheFrame& f, int id) {
    GtkWidget* bar = f.toolBar->GetHandle();
    // Unwraps the event box wx puts around the toolbar; anything still not a toolbar yields an
    // empty rectangle.
    if (GTK_IS_BIN(bar) && !GTK_IS_TOOLBAR(bar)) bar = gtk_bin_get_child(GTK_BIN(bar));
    if (!GTK_IS_TOOLBAR(bar)) return wxRect();
    // Looks up the tool by its position in the toolbar, not by its id; a null item gives an empty
    // rectangle.
    GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), f.toolBar->GetToolPos(id));
    return item ? WidgetRect(GTK_WIDGET(item)) : wxRect();
}

// Menus open in windows of their own.
int PopupsShown() {
    // An open menu shows up as a mapped popup toplevel, so a count of zero means no menu is open.
    GList* windows = gtk_window_list_toplevels();
    int shown = 0;
    for (GList* w = windows; w; w = w->next)
        shown += gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_POPUP &&
                 gtk_widget_get_mapped(GTK_WIDGET(w->data));
    g_list_free(windows);
    return shown;
}

// Compares only the RGB bytes, width * height * 3 of them, so a 10 x 4 image compares 120 bytes.
// The size check comes first so std::equal never reads past the end of b.
bool SameImage(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
}

// A user at the display: XTest input and a window manager's close request.
class User {
public:
    // XOpenDisplay(nullptr) opens the display named by DISPLAY; it can return null, which the test
    // asserts against before any input is sent.
    User() : d(XOpenDisplay(nullptr)) {}
    ~User() {
        if (d) XCloseDisplay(d);
    }
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    void Click(const wxRect& at) {
        // Aims at the rectangle's centre: (100, 50, 40, 20) gives (120, 60).
        const wxPoint c = at.GetPosition() + wxPoint(at.width / 2, at.height / 2);
        XTestFakeMotionEvent(d, -1, c.x, c.y, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        // Flushes the fake events to the server before returning, so they are already queued while
        // the decode still holds input.
        XSync(d, False);
    }
    void Key(KeySym sym) {
        // The keysym is mapped to this display's keycode, then pressed and released.
        const KeyCode code = XKeysymToKeycode(d, sym);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
    }
    // Sends the client message a window manager sends on close straight to the frame's X window,
    // so it works even with no window manager running.
    void RequestClose(wxWindow& window) {
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(window.GetHandle()));
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
        XSync(d, False);
    }

    Display* d;
};

// Runs every Tick of the hold through the real handler, then the test's step.
std::function<void(double heldMs)> onTick;
// Reset at each Begin; each Tick reports the time elapsed since then.
Clock::time_point heldSince;

// The real hold handler runs first, so the hold is already in force when the test's step injects
// input on that tick.
void SpyOnWait(PictureWait step) {
    HoldInputForPictureWait(step);
    if (step == PictureWait::Begin) heldSince = Clock::now();
    if (step == PictureWait::Tick && onTick)
        onTick(std::chrono::duration<double, std::milli>(Clock::now() - heldSince).count());
}

class DecodeHold : public FrameTest {
protected:
    void SetUp() override {
        saved = GetPictureDecoderLimits();
        SetPictureDecoderLimits({DecodeMs, saved.memoryBytes});
        SetPictureWaitHandler(SpyOnWait);
    }
    void TearDown() override {
        // Puts the program's own wait handler back and drops onTick, whose lambda captures locals
        // of a finished test, before the limits are restored.
        InstallPictureDecoderWait();
        onTick = nullptr;
        SetPictureDecoderLimits(saved);
        FrameTest::TearDown();
    }

    // Leaves room for the timed steps: screenshots from 200 to 800 ms, input at 800 ms and the
    // drop at 1600 ms, all before slow.pcx hits the limit.
    static constexpr int DecodeMs = 3000;  // slow.pcx runs into it
    PictureDecoderLimits saved;
};

TEST_F(DecodeHold, TheWindowLooksTheSameAndNoInputActsUntilTheDecodeIsOver) {
    const std::string fixture = SharedFixture("slow.pcx");
    ASSERT_FALSE(fixture.empty()) << "shared fixture slow.pcx not found";
    const std::string slow = dir.File("slow.pcx");
    std::filesystem::copy_file(fixture, slow);
    ASSERT_TRUE(Graphic(24, 16, false, 0).SaveToFile(dir.File("work.brx")));
    const std::string dropped = dir.File("dropped.brx");
    ASSERT_TRUE(Graphic(8, 8, false, 0).SaveToFile(dropped));

    TheFrame& f = Start(std::string("\nZoom=2;\nAutoZoom=0;\nCursor_Mode=0;\nInk=2;\nPaper=6;\nBright=1;\n"),
                        {dir.File("work.brx")});
    // The canvas must hold the focus so the key press would reach it; focusHeld then checks it
    // keeps the focus throughout.
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    int menuOpens = 0, closeRequests = 0;
    f.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        ++menuOpens;
        e.Skip();
    });
    // The veto keeps the window open, so a close request is only counted and never ends the test.
    f.Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        ++closeRequests;
        e.Veto();
    });

    // The area spanning the colour labels and the third flash and bright buttons, captured before
    // the decode as the reference image.
    wxRect rows = f.inkLabel->GetScreenRect();
    for (wxWindow* w : {static_cast<wxWindow*>(f.flashButtons[2]), static_cast<wxWindow*>(f.brightButtons[2]),
                        static_cast<wxWindow*>(f.paperLabel)})
        rows.Union(w->GetScreenRect());
    const wxImage before = ScreenShot(rows);
    const wxRect canvas = f.canvas->GetScreenRect(), menu = FirstMenuTitle(f),
                 zoomTool = ToolRect(f, IdZoomIn);
    ASSERT_FALSE(menu.IsEmpty());
    ASSERT_FALSE(zoomTool.IsEmpty());
    const int zoom = f.zoomIndex;
    const std::vector<uint8_t> cells = f.currentGraphic->firstFrame->cells;

    User user;
    ASSERT_NE(user.d, nullptr);
    int shots = 0, changedShots = 0;
    bool inputSent = false, dropTried = false, focusHeld = true;
    DropOutcome drop;
    // On the first tick at or past 800 ms all the input goes out once; ticks from then until 1600
    // ms do nothing, and the first tick at or past 1600 ms tries the drop.
    onTick = [&](double heldMs) {
        focusHeld = focusHeld && wxWindow::FindFocus() == f.canvas;
        if (heldMs >= 200 && heldMs < 800) {
            // The toolkit has had many rounds to repaint whatever changed.
            ++shots;
            changedShots += !SameImage(ScreenShot(rows), before);
        } else if (heldMs >= 800 && !inputSent) {
            inputSent = true;
            user.Key(XK_KP_Add);
            user.Click(wxRect(canvas.x + 8, canvas.y + 8, 4, 4));
            user.Click(zoomTool);
            user.Click(menu);
            user.RequestClose(f);
        } else if (heldMs >= 1600 && !dropTried) {
            dropTried = true;
            drop = DropFilesOn(*f.scroller, {dropped});
        }
    };
    // The import runs the whole decode inside this call, with ticks firing throughout, and returns
    // only once the decode has given up on slow.pcx.
    wxTEST_DIALOG(Command(IdImportImage), AnswerFileDialog(nullptr, slow));
    onTick = nullptr;
    // Lets any input still queued be handled, so the checks below show it was discarded rather
    // than merely delayed.
    AwaitEventsHandled(f);

    EXPECT_GT(shots, 0);
    EXPECT_EQ(changedShots, 0) << "the colour rows changed in " << changedShots << " of " << shots
                               << " screenshots during the decode";
    // If the decode ended before 1600 ms, the input checks below would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(inputSent && dropTried) << "the decode ended before the input was sent";
    EXPECT_TRUE(focusHeld) << "the canvas lost the keyboard during the decode";
    EXPECT_TRUE(drop.statusSeen) << "the window never answered the drag";
    EXPECT_FALSE(drop.accepted);
    EXPECT_FALSE(drop.dataAsked);
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{slow + " is an invalid file!", "Warning!"}}));

    // Nothing acted, then or later.
    EXPECT_EQ(f.zoomIndex, zoom);
    EXPECT_EQ(f.currentGraphic->firstFrame->cells, cells);
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(menuOpens, 0);
    EXPECT_EQ(PopupsShown(), 0);
    EXPECT_EQ(closeRequests, 0);
    EXPECT_TRUE(SameImage(ScreenShot(rows), before));
    EXPECT_EQ(wxWindow::FindFocus(), f.canvas);
    // No busy state is left over from the hold.
    EXPECT_FALSE(wxIsBusy());

    // The same input now acts.
    user.Key(XK_KP_Add);
    // Each zoom step raises zoomIndex by one, so the key gives zoom + 1 and the tool gives zoom +
    // 2.
    EXPECT_TRUE(PumpUntil([&] { return f.zoomIndex == zoom + 1; }, 3000)) << "the key did not zoom";
    user.Click(zoomTool);
    EXPECT_TRUE(PumpUntil([&] { return f.zoomIndex == zoom + 2; }, 3000)) << "the tool did not zoom";
    user.RequestClose(f);
    // The veto still runs, so the request is counted while the window stays open.
    EXPECT_TRUE(PumpUntil([&] { return closeRequests == 1; }, 3000)) << "the close request went nowhere";
    user.Click(menu);
    EXPECT_TRUE(PumpUntil([&] { return menuOpens > 0 && PopupsShown() > 0; }, 3000))
        << "the menu did not open";
    user.Key(XK_Escape);
    EXPECT_TRUE(PumpUntil([&] { return PopupsShown() == 0; }, 3000));
    // The drop that was refused during the hold now opens dropped.brx beside work.brx.
    EXPECT_TRUE(DropFilesOn(*f.scroller, {dropped}).succeeded);
    EXPECT_EQ(f.graphicCount, 2);
}

}  // namespace
