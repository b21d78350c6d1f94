// Figures for the edits, each against rendering the same plane's cells
// into its cached bitmaps (RenderPlaneCells of a whole 2048 × 2048 plane
// with its mask, measured in the same run): a flood fill of an all-paper
// plane with its re-render, the fill's growth from 1024² to 2048², the
// automatic mask of one-pixel stripes, and a drag stroke across a
// 1600 × 1000 view at x4 against one full redraw of that view (the stroke
// needs a display: run under xvfb-run for it).
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "bench/window_bench_support.h"
#include "canvas/canvas.h"
#include "edit/auto_mask.h"
#include "edit/flood_fill.h"
#include "edit/mouse_actions.h"
#include "frame/the_frame.h"
#include "graphic/render.h"

namespace {

void Report(const char* what, double ms, double baseMs, const char* base, double limit) {
    std::printf("%-52s %9.3f ms  %5.2f x %s (goal <= %.1f x)\n", what, ms, ms / baseMs, base, limit);
}

// A square plane with a mask plane and all six cached bitmaps.
struct Plane {
    CellPlane frame;
    explicit Plane(int side) : frame(side, side) {
        frame.mask = new CellPlane(side, side);
        frame.CreateZoomBitmaps();
        frame.mask->CreateZoomBitmaps();
    }
    void Clear() {
        for (CellPlane* p : {&frame, frame.mask})
            for (size_t i = 0; i < p->cells.size(); ++i)
                if (i % CellBytes != CellAttributeOffset) p->cells[i] = 0;
    }
    void RenderAll(const RenderView& view) {
        RenderPlaneCells(frame, view, 0, 0, frame.widthChars, frame.heightChars);
    }
};

void BenchPlanes() {
    RenderView view;
    view.useMask = 1;
    Plane big(MaxPlaneSize), half(MaxPlaneSize / 2);
    const double render = Time([&] { big.RenderAll(view); });
    std::printf("RenderPlaneCells, 2048 x 2048 plane with mask: %.3f ms\n", render);

    auto fillOnly = [&](Plane& p) {
        return Time([&] { p.Clear(); },
                    [&] { FloodFill(p.frame, p.frame.width, p.frame.height, 5, 7, nullptr); });
    };
    const double fillRender =
        Time([&] { big.Clear(); },
             [&] {
                 const FillResult r = FloodFill(big.frame, big.frame.width, big.frame.height, 5, 7, nullptr);
                 RenderPlaneCells(big.frame, view, r.cells.x0, r.cells.y0, r.cells.x1, r.cells.y1);
             });
    Report("Flood fill of an all-paper plane, with re-render", fillRender, render, "RenderPlaneCells", 2.0);
    const double fillBig = fillOnly(big), fillHalf = fillOnly(half);
    std::printf("%-52s %9.3f ms\n", "  the fill alone, 2048 x 2048", fillBig);
    std::printf("%-52s %9.3f ms\n", "  the fill alone, 1024 x 1024", fillHalf);
    std::printf("%-52s %9.2f x (goal <= 4.4 x)\n", "  growth from 1024^2 to 2048^2", fillBig / fillHalf);

    auto stripes = [&] {
        big.Clear();
        for (int y = 0; y < big.frame.height; ++y)
            for (int x = 1; x < big.frame.width; x += 2) big.frame.SetPixel(x, y, true);
    };
    const double autoMask = Time(stripes, [&] {
        AutoMask(big.frame, *big.frame.mask, big.frame.width, big.frame.height);
        big.RenderAll(view);
    });
    Report("Automatic mask of 1024 stripes, with re-render", autoMask, render, "RenderPlaneCells", 3.0);
    const double maskOnly =
        Time(stripes, [&] { AutoMask(big.frame, *big.frame.mask, big.frame.width, big.frame.height); });
    std::printf("%-52s %9.3f ms\n", "  the automatic mask alone", maskOnly);
}

// The main window with a 512 × 512 graphic with mask at x4 and a view of
// at least 1600 × 1000 canvas pixels.
void BenchStroke() {
    const std::string folder = SettingsFolder(
        "\nZoom=3;\nAutoZoom=0;\nPixel_grid=0;\nCharacter_grid=0;\nSize_wx=1600;\nSize_wy=1000;\n");
    std::string program = ProgramIn(folder);
    char* args[] = {program.data(), nullptr};
    auto* f = new TheFrame(0, 0, 1800, 1300, 1, args);
    f->Show();
    f->SetSize(1800, 1300);
    f->RegisterGraphic(new Graphic(512, 512, true, 1), false);
    f->ShowCurrentGraphic();
    PumpBenchEvents(50);
    // Grow or shrink the window until the view is 1600 × 1000.
    const wxSize want(1600, 1000);
    for (int i = 0; i < 3 && f->scroller->GetClientSize() != want; ++i) {
        f->SetSize(f->GetSize() + want - f->scroller->GetClientSize());
        PumpBenchEvents(50);
    }
    const wxSize client = f->scroller->GetClientSize();
    std::printf("Stroke of 400 pixels across a %d x %d view at x4 (window layer)\n", client.x, client.y);

    bool set = true;
    auto stroke = [&] {
        f->lastMouseX = 0;
        f->lastMouseY = 100;
        f->ApplyActionAlongLine(set ? ActionSetPixel : ActionResetPixel, 400, 100);
        f->canvas->Update();
        set = !set;
    };
    auto singles = [&] {
        for (int x = 1; x <= 400; ++x) f->ApplyAction(set ? ActionSetPixel : ActionResetPixel, x, 120);
        f->canvas->Update();
        set = !set;
    };
    const double full = Time([&] {
        wxClientDC dc(f->canvas);
        f->RedrawCanvas(dc, true);
        f->canvas->Update();
    });
    std::printf("%-52s %9.3f ms\n", "  one full redraw of the view", full);
    Report("  ApplyActionAlongLine, 400 pixels, until shown", Time(stroke), full, "full redraw", 2.0);
    const double each = Time(singles);
    std::printf("%-52s %9.3f ms  %5.2f x full redraw (for comparison)\n", "  400 single ApplyAction calls",
                each, each / full);
    f->Destroy();
    PumpBenchEvents();
    RemoveSettingsFolder(folder);
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlanes();
    std::fflush(stdout);
    if (StartWindowBenchIfDisplay(argc, argv)) {
        BenchStroke();
        wxEntryCleanup();
    } else {
        std::printf("Stroke: no display, not measured\n");
    }
    return 0;
}
