// While a picture decodes in its child, the window keeps repainting under a
// busy cursor and no key or click reaches it; a picture that runs into the
// time limit is reported when the limit is reached.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "decoder/picture_decoder.h"
#include "frame/command_ids.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"
#include "support/fixtures.h"
#include "support/modal_watch.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

class PictureWaitWindow : public FrameTest {};

// Long enough for the user's steps below, short enough for a quick test;
// the picture itself takes about 18 s.
constexpr int LimitMs = 2500;

// What the user's thread and the window's paints tell each other, in
// seconds from the start.
struct Meanwhile {
    std::atomic<double> askedAt{-1};     // the import has its file: the decode starts
    std::atomic<double> reportedAt{-1};  // the failure was reported: the decode is over
    std::atomic<int> busyPaints{0};      // canvas paints under the busy cursor
    std::atomic<double> uncoveredAt{-1};
    std::atomic<bool> inputSent{false};      // the key and the click are on their way
    std::atomic<bool> lastInputRead{false};  // the window has read the click's release ...
    std::atomic<bool> readWhileBusy{false};  // ... while the picture decoded
    std::atomic<bool> stepTimedOut{false};
};

// A user at the display while the import runs: a window of another program
// covers the canvas and goes away again, then a key and a click on the
// canvas. Each step waits for the one before to have shown (the cover on
// the screen, the canvas repainted).
void UserMeanwhile(const wxRect& canvas, Clock::time_point start, Meanwhile* m) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    auto now = [start] { return Seconds(Clock::now() - start).count(); };
    // Every step must be done before the decode ends.
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    auto await = [m, giveUp](const std::function<bool()>& done) {
        while (!done()) {
            if (m->reportedAt >= 0 || Clock::now() > giveUp) {
                m->stepTimedOut = true;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    auto coverAndUncover = [&] {
        XSetWindowAttributes a = {};
        a.override_redirect = True;
        a.background_pixel = BlackPixel(d, DefaultScreen(d));
        a.event_mask = ExposureMask;
        const Window cover = XCreateWindow(
            d, DefaultRootWindow(d), canvas.x, canvas.y, unsigned(canvas.width), unsigned(canvas.height), 0,
            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
        XMapRaised(d, cover);
        XFlush(d);
        XEvent e;
        const bool shown = await([&] { return XCheckWindowEvent(d, cover, ExposureMask, &e) == True; });
        const int paints = m->busyPaints;
        XDestroyWindow(d, cover);
        XSync(d, False);
        if (m->uncoveredAt < 0) m->uncoveredAt = now();
        return shown && await([&] { return m->busyPaints > paints; });
    };
    if (await([m] { return m->askedAt >= 0; }) && coverAndUncover()) {
        m->inputSent = true;
        XTestFakeMotionEvent(d, -1, canvas.x + 20, canvas.y + 20, CurrentTime);
        const KeyCode plus = XKeysymToKeycode(d, XK_KP_Add);
        XTestFakeKeyEvent(d, plus, True, CurrentTime);
        XTestFakeKeyEvent(d, plus, False, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
        await([m] { return m->lastInputRead.load(); });
    }
    XCloseDisplay(d);
}

// Notes when the window reads the user's last input event, the click's
// release, from the X server: the toolkit hands it on in the same step.
GdkFilterReturn NoteInput(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* m = static_cast<Meanwhile*>(data);
    const auto* e = static_cast<XEvent*>(xevent);
    const bool release =
        e->type == ButtonRelease || (e->type == GenericEvent && e->xcookie.evtype == XI_ButtonRelease);
    if (m->inputSent && release && !m->lastInputRead) {
        m->readWhileBusy = wxIsBusy();
        m->lastInputRead = true;
    }
    return GDK_FILTER_CONTINUE;
}

// Restores the decoder's limits when it goes.
struct DecoderLimits {
    explicit DecoderLimits(int timeMs) : saved(GetPictureDecoderLimits()) {
        PictureDecoderLimits limits = saved;
        limits.timeMs = timeMs;
        SetPictureDecoderLimits(limits);
    }
    ~DecoderLimits() { SetPictureDecoderLimits(saved); }
    DecoderLimits(const DecoderLimits&) = delete;
    DecoderLimits& operator=(const DecoderLimits&) = delete;
    PictureDecoderLimits saved;
};

TEST_F(PictureWaitWindow, TheWindowRepaintsTakesNoInputAndTheLimitIsReportedOnTime) {
    const std::string fixture = SharedFixture("slow.pcx");
    ASSERT_FALSE(fixture.empty()) << "shared fixture slow.pcx not found";
    const std::string slow = dir.File("slow.pcx");
    std::filesystem::copy_file(fixture, slow);
    DecoderLimits limits(LimitMs);

    Graphic work(24, 16, false, 0);
    ASSERT_TRUE(work.SaveToFile(dir.File("work.brx")));
    TheFrame& f = Start(std::string("\n"), {dir.File("work.brx")});
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    const int zoom = f.zoomIndex;
    const std::vector<uint8_t> cells = f.currentGraphic->firstFrame->cells;
    const wxRect canvas = f.canvas->GetScreenRect();

    const auto start = Clock::now();
    auto now = [start] { return Seconds(Clock::now() - start).count(); };
    struct Paint {
        double at;
        bool busy;
    };
    std::vector<Paint> paints;
    Meanwhile m;
    // The window outlives this body: its later paints are not counted.
    auto live = std::make_shared<bool>(true);
    struct Off {
        std::shared_ptr<bool> live;
        ~Off() { *live = false; }
    } off{live};
    f.canvas->Bind(wxEVT_PAINT, [&, live](wxPaintEvent& e) {
        if (*live) {
            const bool busy = wxIsBusy();
            paints.push_back({now(), busy});
            if (busy) ++m.busyPaints;
        }
        e.Skip();
    });
    ReportHandler previous = SetReportHandler([&](const std::string& text, const std::string& caption) {
        m.reportedAt = now();
        previous(text, caption);
    });

    gdk_window_add_filter(nullptr, NoteInput, &m);
    std::thread user(UserMeanwhile, canvas, start, &m);
    wxTEST_DIALOG(Command(IdImportImage), AnswerFileDialogThen(slow, [&] { m.askedAt = now(); }));
    user.join();
    gdk_window_remove_filter(nullptr, NoteInput, &m);
    SetReportHandler(previous);

    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{slow + " is an invalid file!", "Warning!"}}));
    // The picture ran into the limit set here, and only that one: the
    // message comes once it has passed, before a second limit could have.
    const double decoding = m.reportedAt - m.askedAt;
    EXPECT_GE(decoding, LimitMs / 1000.0);
    EXPECT_LT(decoding, 2 * LimitMs / 1000.0);

    // Repainted after the covering window went, while the decode still ran,
    // and always under the busy cursor.
    EXPECT_FALSE(m.stepTimedOut) << "the decode ended before the user's steps";
    int during = 0;
    for (const Paint& p : paints)
        if (p.at > m.uncoveredAt && p.at < m.reportedAt) {
            ++during;
            EXPECT_TRUE(p.busy) << "painted at " << p.at << " s without the busy cursor";
        }
    EXPECT_GT(during, 0) << "the window did not repaint while the picture decoded";
    EXPECT_TRUE(m.lastInputRead && m.readWhileBusy)
        << "the key and the click were not read while the picture decoded";

    // The key and the click went nowhere, then or later.
    EXPECT_EQ(f.zoomIndex, zoom);
    EXPECT_EQ(f.currentGraphic->firstFrame->cells, cells);
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(f.IsEnabled());
    EXPECT_EQ(wxWindow::FindFocus(), f.canvas) << "the canvas lost the keyboard";
}

}  // namespace
