// What the redraw routines cost now that everything reaches the screen
// through the paint handler: a full redraw of a large view at x4, a stroke
// of 400 pixels drawn pixel by pixel, and a single pixel, each until it is on
// the screen (the paint done), in the real main window. Needs a display:
// run under xvfb-run, or under weston with GDK_BACKEND=wayland.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "frame/the_frame.h"
#include "graphic/graphic.h"
#include "tests/support/random_fill.h"
#include "window_bench_support.h"

namespace {

constexpr int Repeats = 9;

// Each run ends when the canvas has painted what was asked for.
double Time(TheFrame& frame, const std::function<void()>& work) {
    return ::Time([] { PumpBenchEvents(); },
                  [&] {
                      work();
                      frame.canvas->Update();
                  },
                  Repeats);
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartWindowBench(argc, argv)) return 1;
    const std::string folder =
        SettingsFolder("; bench\nZoom=3;\nAutoZoom=0;\nSize_wx=1700;\nSize_wy=1250;\n");
    std::string program = ProgramIn(folder);
    char* args[] = {program.data(), nullptr};
    auto* frame = new TheFrame(0, 0, 1700, 1150, 1, args);
    frame->Show();
    auto* g = new Graphic(1024, 1024, true, 0);
    FillRandom(*g->firstFrame, 4);
    frame->RegisterGraphic(g, false);
    frame->ShowCurrentGraphic();
    frame->scroller->Scroll(400, 300);
    PumpBenchEvents(100);
    RefreshViewValues(*frame);
    std::printf("view %d x %d at x%d\n", clientWidth, clientHeight, zoomTable[frame->zoomIndex]);

    const double full = Time(*frame, [&] {
        wxClientDC dc(frame->canvas);
        frame->RedrawCanvas(dc, true);
    });
    const int y = (viewY + clientHeight / 2) / 4, x0 = viewX / 4;
    const int strokeLength = std::min(400, clientWidth / 4);
    const double stroke = Time(*frame, [&] {
        wxClientDC dc(frame->canvas);
        for (int x = x0; x < x0 + strokeLength; ++x) {
            frame->currentPlane->SetPixel(x, y, !frame->currentPlane->Pixel(x, y));
            frame->RenderPixel(x, y);
            frame->DrawPixel(dc, x, y);
        }
    });
    const double pixel = Time(*frame, [&] {
        wxClientDC dc(frame->canvas);
        frame->currentPlane->SetPixel(x0, y, !frame->currentPlane->Pixel(x0, y));
        frame->RenderPixel(x0, y);
        frame->DrawPixel(dc, x0, y);
    });
    std::printf("full redraw of the view, until painted:       %8.3f ms\n", full);
    std::printf("stroke of %d pixels, until painted:          %8.3f ms  %5.2f x the full redraw\n",
                strokeLength, stroke, stroke / full);
    std::printf("one pixel, until painted:                     %8.3f ms  %5.3f x the full redraw\n", pixel,
                pixel / full);
    frame->Destroy();
    PumpBenchEvents();
    RemoveSettingsFolder(folder);
    wxEntryCleanup();
    return 0;
}
