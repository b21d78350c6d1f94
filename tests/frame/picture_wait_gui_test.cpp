// While a picture decodes in its child, the window keeps repainting under a
// busy cursor and no key or click reaches it; a picture that runs into the
// time limit is reported when the limit is reached.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "files/picture_decoder.h"
#include "frame/command_ids.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"
#include "support/fixtures.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

class PictureWaitWindow : public FrameTest {};

// A user at the display while the import runs: a window of another program
// covers the canvas and goes away again, then a key and a click on the canvas.
// uncoveredAt receives the time (seconds from start) when the cover went.
void UserMeanwhile(const wxRect& canvas, Clock::time_point start, std::atomic<double>* uncoveredAt) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    XSetWindowAttributes a = {};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(d, DefaultScreen(d));
    const Window cover = XCreateWindow(d, DefaultRootWindow(d), canvas.x, canvas.y, unsigned(canvas.width),
                                       unsigned(canvas.height), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, cover);
    XFlush(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XDestroyWindow(d, cover);
    XSync(d, False);
    *uncoveredAt = Seconds(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XTestFakeMotionEvent(d, -1, canvas.x + 20, canvas.y + 20, CurrentTime);
    const KeyCode plus = XKeysymToKeycode(d, XK_KP_Add);
    XTestFakeKeyEvent(d, plus, True, CurrentTime);
    XTestFakeKeyEvent(d, plus, False, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XCloseDisplay(d);
}

TEST_F(PictureWaitWindow, TheWindowRepaintsTakesNoInputAndTheLimitIsReportedOnTime) {
    const std::string fixture = SharedFixture("slow.pcx");
    ASSERT_FALSE(fixture.empty()) << "shared fixture slow.pcx not found";
    const std::string slow = dir.File("slow.pcx");
    std::filesystem::copy_file(fixture, slow);
    ASSERT_EQ(GetPictureDecoderLimits().timeMs, 10000);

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
    f.canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        paints.push_back({now(), wxIsBusy()});
        e.Skip();
    });
    double reportedAt = -1;
    ReportHandler previous = SetReportHandler([&](const std::string& text, const std::string& caption) {
        reportedAt = now();
        previous(text, caption);
    });

    std::atomic<double> uncoveredAt{100};
    std::thread user(UserMeanwhile, canvas, start, &uncoveredAt);
    wxTEST_DIALOG(Command(IdImportImage), AnswerFileDialog(nullptr, slow));
    user.join();
    PumpEvents(300);
    SetReportHandler(previous);

    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{slow + " is an invalid file!", "Warning!"}}));
    // The decode starts once the dialog's answer has settled (300 ms): the
    // message comes at the limit, not seconds after it.
    EXPECT_GE(reportedAt, 10.0);
    EXPECT_LT(reportedAt, 11.5);

    // Repainted after the covering window went, while the decode still ran,
    // and always under the busy cursor.
    int during = 0;
    for (const Paint& p : paints)
        if (p.at > uncoveredAt && p.at < reportedAt) {
            ++during;
            EXPECT_TRUE(p.busy) << "painted at " << p.at << " s without the busy cursor";
        }
    EXPECT_GT(during, 0) << "the window did not repaint while the picture decoded";

    // The key and the click went nowhere, then or later.
    EXPECT_EQ(f.zoomIndex, zoom);
    EXPECT_EQ(f.currentGraphic->firstFrame->cells, cells);
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(f.IsEnabled());
    EXPECT_EQ(wxWindow::FindFocus(), f.canvas) << "the canvas lost the keyboard";
}

}  // namespace
