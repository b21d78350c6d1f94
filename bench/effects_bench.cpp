// Figures for the effects on a whole 2048 × 2048 frame with its mask, each
// against RenderPlaneCells of the same frame in the same run; and an undo
// snapshot with its restore against memcpy of the frame's bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "edit/effects.h"
#include "edit/moves.h"
#include "edit/rotations.h"
#include "edit/undo.h"
#include "graphic/render.h"

namespace {

// Each timed run writes one byte of its result here; a write to a volatile is an observable side
// effect, so the work that produces that byte cannot be dropped.
volatile uint8_t sink;

// The ratio is ms / baseMs, and ABOVE is added only when it exceeds limit: 30 ms against 12 ms
// gives 2.50, which is marked with limit 2, while a ratio exactly at the limit is not.
void Report(const char* what, double ms, double baseMs, const char* base, double limit) {
    const double ratio = ms / baseMs;
    std::printf("%-46s %9.3f ms   %5.2f x %s (limit %.0f x%s)\n", what, ms, ratio, base, limit,
                ratio <= limit ? "" : ", ABOVE");
}

}  // namespace

int main() {
    const std::unique_ptr<CellPlane> largest = LargestFrameWithMask(1);
    CellPlane& frame = *largest;
    std::mt19937 rng(1);
    RenderView view;
    view.useMask = 1;
    // In plane pixels, covering the whole frame; the render calls below take character counts
    // instead.
    const PlaneRect whole{0, 0, MaxPlaneSize, MaxPlaneSize};

    const double render = Time([&] {
        RenderPlaneCells(frame, view, 0, 0, frame.widthChars, frame.heightChars);
        sink = frame.bitmaps[2]->pixels[0];
    });
    std::printf("2048 x 2048 frame with mask; RenderPlaneCells of it: %.3f ms\n", render);

    EffectOptions options;
    SetEffectsTarget(options, EffectsOnBoth);
    options.effectsByChar = true;
    MaskView maskView;
    maskView.useMask = 1;
    // Chosen once and shared by reference by all four effects below.
    const EffectTarget target = ChooseEffectTarget(frame, options, maskView);
    struct Effect {
        const char* name;
        std::function<void()> run;
    };
    // Time is called without a set-up here, so each run applies the effect to the result of the
    // run before; the frame is never restored between runs.
    const Effect effects[] = {
        {"X Flip", [&] { XFlip(target, whole); }},
        {"Invert", [&] { Invert(target, whole); }},
        {"rotating character move left", [&] { MoveRegion(target, whole, MoveDirection::Left, options); }},
        {"quarter turn clockwise", [&] { TurnRegion(target, whole, true); }},
    };
    for (const Effect& e : effects) {
        const double ms = Time([&] {
            e.run();
            sink = frame.cells[0];
        });
        char label[96];
        std::snprintf(label, sizeof label, "  %s, whole plane", e.name);
        Report(label, ms, render, "RenderCells", 2);
        // The same effect followed by a re-render of every cell, printed against the render alone
        // but with no limit checked.
        const double withRender = Time([&] {
            e.run();
            RenderPlaneCells(frame, view, 0, 0, frame.widthChars, frame.heightChars);
            sink = frame.bitmaps[2]->pixels[0];
        });
        std::snprintf(label, sizeof label, "  %s and its re-render", e.name);
        std::printf("%-46s %9.3f ms   %5.2f x RenderCells\n", label, withRender, withRender / render);
    }

    // The frame's bytes: its cells and its mask plane's.
    const size_t bytes = frame.cells.size() + frame.mask->cells.size();
    std::vector<uint8_t> copy(bytes);
    const double memcpyMs = Time([&] {
        std::memcpy(copy.data(), frame.cells.data(), frame.cells.size());
        std::memcpy(copy.data() + frame.cells.size(), frame.mask->cells.data(), frame.mask->cells.size());
        // A byte at a random index is read so that neither copy can be skipped.
        sink = copy[rng() % bytes];
    });
    const double snapshot = Time([&] {
        // The snapshot is owned by the unique_ptr and freed at the end of each run, so its
        // allocation and release are in the figure along with the restore.
        std::unique_ptr<CellPlane> s{TakeSnapshot(frame, frame.width, frame.height, true)};
        RestoreSnapshot(frame, *s, frame.width, frame.height, true);
        sink = frame.cells[0];
    });
    std::printf("Undo snapshot of the frame: %.1f MB\n", bytes / 1e6);
    Report("  snapshot and restore", snapshot, memcpyMs, "memcpy", 3);
    return 0;
}
