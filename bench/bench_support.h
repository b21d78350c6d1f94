#pragma once
// What the benchmarks share: the timing (the best of several runs after a
// first one that touches the pages) and the largest frame.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "graphic/cell_plane.h"
#include "tests/support/random_fill.h"

constexpr int BenchRepeats = 7;

// In milliseconds; setUp runs before every run, outside the timing.
inline double Time(const std::function<void()>& setUp, const std::function<void()>& work,
                   int repeats = BenchRepeats) {
    double best = 1e30;
    for (int i = 0; i <= repeats; ++i) {
        setUp();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        if (i > 0) best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}
inline double Time(const std::function<void()>& work) {
    return Time([] {}, work);
}

// A 2048 × 2048 frame with a mask plane, both of random bytes, with their
// zoom bitmaps (unrendered).
inline std::unique_ptr<CellPlane> LargestFrameWithMask(unsigned seed) {
    auto frame = std::make_unique<CellPlane>(MaxPlaneSize, MaxPlaneSize);
    frame->mask = new CellPlane(MaxPlaneSize, MaxPlaneSize);
    FillRandomWithMask(*frame, seed);
    frame->CreateZoomBitmaps();
    frame->mask->CreateZoomBitmaps();
    return frame;
}
