// Figures for the rendering paths, each against writing the same number of
// bytes with memset: the cached zoom bitmaps of a whole 2048 × 2048 plane
// with its mask, and a full redraw of a 1600 × 1000 view at x4, x16 and x48
// (painting into the back buffer, then the conversion of the visible
// rectangle to a native bitmap and its copy to a window, which need a
// display: run under xvfb-run for those).
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "bench/window_bench_support.h"
#include "canvas/canvas_redraw.h"
#include "graphic/render.h"
#include "tests/support/random_fill.h"

namespace {

// Prints the memset time beside the ratio, since each figure has its own memset baseline.
void Report(const char* what, double ms, double memsetMs) {
    std::printf("%-44s %9.3f ms   %5.2f x memset (%.3f ms)\n", what, ms, ms / memsetMs, memsetMs);
}

// Receives a byte of each run's output; the volatile write keeps the work from being removed.
volatile uint8_t sink;

void BenchRenderCells() {
    const std::unique_ptr<CellPlane> largest = LargestFrameWithMask(1);
    CellPlane& frame = *largest;
    std::mt19937 rng(1);
    RenderView view;
    view.useMask = 1;
    // A closed selection over part of the plane, so the render runs with a selection present.
    view.selectionState = ClosedSelectionState;
    view.selX0 = 100;
    view.selY0 = 100;
    view.selX1 = 900;
    view.selY1 = 700;

    const double render = Time([&] {
        RenderPlaneCells(frame, view, 0, 0, frame.widthChars, frame.heightChars);
        sink = frame.bitmaps[2]->pixels[0];
    });
    // The baseline: memset over all the bytes of every bitmap of the frame and its mask, with a
    // new byte value drawn each run.
    const double fill = Time([&] {
        for (CellPlane* p : {&frame, frame.mask})
            for (Raster* b : p->bitmaps)
                std::memset(b->pixels.get(), int(rng() & 0xFF), b->Stride() * b->height);
        sink = frame.bitmaps[2]->pixels[0];
    });
    // Sums stride × height over all bitmaps of both planes, in decimal megabytes.
    double megabytes = 0;
    for (CellPlane* p : {&frame, frame.mask})
        for (Raster* b : p->bitmaps) megabytes += double(b->Stride()) * b->height / 1e6;
    std::printf("RenderCells of a 2048 x 2048 plane with mask: %.0f MB in six bitmaps\n", megabytes);
    Report("  RenderCells, whole plane and mask", render, fill);
}

void BenchRedraw(bool display) {
    CellPlane frame(MaxPlaneSize, MaxPlaneSize);
    std::mt19937 rng(2);
    FillRandom(frame, rng);
    // The memset baseline writes rows starting at (sx, sy), so the buffer must hold clientWidth +
    // sx columns and clientHeight + sy rows.
    Raster backBuffer(4096, 2048);
    wxFrame* window = nullptr;
    if (display) {
        // Created only with a display; the events pumped let it appear before anything is drawn to
        // it.
        window = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1700, 1100));
        window->Show();
        PumpBenchEvents(20);
    }
    const ViewGeometry geometry{333, 217, 1600, 1000};
    std::printf("Full redraw of a %d x %d view (both grids on; %s)\n", geometry.clientWidth,
                geometry.clientHeight,
                display ? "conversion and copy measured under this display"
                        : "no display: conversion and copy not measured");
    for (int zoomIndex : {3, 7, 12}) {
        const int z = zoomTable[zoomIndex];
        RenderView view;
        view.zoomIndex = zoomIndex;
        view.pixelGrid = view.charGrid = true;
        // In canvas pixels: at z = 4, 333 and 217 become 1332 and 868.
        view.viewX = geometry.viewX * z;  // deep inside the plane
        view.viewY = geometry.viewY * z;
        ViewGeometry g = geometry;
        g.viewX = view.viewX;
        g.viewY = view.viewY;
        const PlaneRect visible = VisiblePlaneRect(g, z, frame.width, frame.height);
        // The view's offset inside a zoomed pixel; as viewX and viewY are multiples of z, both
        // come out 0 here.
        const int sx = view.viewX % z, sy = view.viewY % z;
        const size_t rowBytes = size_t(g.clientWidth) * Raster::BytesPerPixel;

        const double paint = Time([&] {
            PaintZoomedRect(backBuffer, frame, view, visible);
            sink = backBuffer.pixels[0];
        });
        // Writes clientHeight rows of clientWidth pixels, the view's area, with a fresh byte value
        // each run.
        const double fill = Time([&] {
            const int value = int(rng() & 0xFF);
            for (int y = 0; y < g.clientHeight; ++y) std::memset(backBuffer.At(sx, sy + y), value, rowBytes);
            sink = backBuffer.pixels[0];
        });
        char label[64];
        std::snprintf(label, sizeof label, "  x%-2d paint into the back buffer", z);
        Report(label, paint, fill);
        // Without a display only the paint into the back buffer is measured.
        if (!display) continue;
        const double convert = Time([&] {
            wxBitmap b = RasterToBitmap(backBuffer, sx, sy, g.clientWidth, g.clientHeight);
            sink = uint8_t(b.GetWidth());
        });
        std::snprintf(label, sizeof label, "  x%-2d conversion to a native bitmap", z);
        Report(label, convert, fill);
        // Conversion and drawing together, with a new client DC each run.
        const double copy = Time([&] {
            wxClientDC dc(window);
            dc.DrawBitmap(RasterToBitmap(backBuffer, sx, sy, g.clientWidth, g.clientHeight), 0, 0, false);
        });
        // Converted once outside the timing, so drawOnly measures DrawBitmap alone.
        const wxBitmap converted = RasterToBitmap(backBuffer, sx, sy, g.clientWidth, g.clientHeight);
        const double drawOnly = Time([&] {
            wxClientDC dc(window);
            dc.DrawBitmap(converted, 0, 0, false);
        });
        std::snprintf(label, sizeof label, "  x%-2d copy of a converted bitmap to a window", z);
        Report(label, drawOnly, fill);
        std::snprintf(label, sizeof label, "  x%-2d conversion and copy to a window", z);
        Report(label, copy, fill);
        // A sum of two separate bests, not one timed redraw.
        std::snprintf(label, sizeof label, "  x%-2d whole redraw", z);
        Report(label, paint + copy, fill);
    }
    if (window) window->Destroy();
}

}  // namespace

int main(int argc, char** argv) {
    // Needs no display; the flush writes its figures out before the display is looked for.
    BenchRenderCells();
    std::fflush(stdout);
    const bool display = StartWindowBenchIfDisplay(argc, argv);
    BenchRedraw(display);
    // wx is cleaned up only when the window bench was started.
    if (display) wxEntryCleanup();
    return 0;
}
