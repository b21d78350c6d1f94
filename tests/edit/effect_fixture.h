#pragma once
// Planes for the effect tests, and the effects written the plain way, one
// pixel at a time through a whole-plane scratch plane, to check the real
// ones against.
#include <functional>
#include <memory>
#include <random>
#include <utility>

#include "edit/effects.h"
#include "graphic/cell_plane.h"
#include "support/random_fill.h"

// A frame with a mask plane, both filled with random bytes (also the pixels
// of partial cells beyond the plane's size, which no effect may touch).
struct EffectFrame {
    CellPlane frame;
    EffectFrame(int width, int height, unsigned seed) : frame(width, height) {
        frame.mask = new CellPlane(width, height);
        FillRandomWithMask(frame, seed);
    }
    // The frame and its mask plane, byte for byte.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Bytes() const {
        return {frame.cells, frame.mask->cells};
    }
    EffectTarget Target(int32_t effectsTarget, bool maskView) {
        EffectOptions options;
        SetEffectsTarget(options, effectsTarget);
        MaskView view;
        view.useMask = maskView ? 1 : 0;
        view.viewMask = maskView ? 1 : 0;
        return ChooseEffectTarget(frame, options, view);
    }
};

// A copy of a plane's cells with the mask plane's, for a reference to work on.
struct PlaneCopy {
    std::unique_ptr<CellPlane> plane;
    explicit PlaneCopy(const CellPlane& from) : plane(new CellPlane(from.width, from.height)) {
        plane->cells = from.cells;
        if (from.mask) {
            plane->mask = new CellPlane(from.width, from.height);
            plane->mask->cells = from.mask->cells;
        }
    }
};

using PixelMap = std::function<std::pair<int, int>(int x, int y)>;  // (-1, -1): lost

// Every set pixel of `from` goes where map sends it in a blank scratch
// plane; then every pixel of `to` takes its scratch value.
inline void ReferencePixels(CellPlane& plane, PlaneRect from, PlaneRect to, const PixelMap& map) {
    CellPlane scratch(plane.widthChars * 8, plane.heightChars * 8);
    for (int y = from.y0; y < from.y1; ++y)
        for (int x = from.x0; x < from.x1; ++x)
            if (plane.Pixel(x, y)) {
                const auto [tx, ty] = map(x, y);
                if (tx >= 0) scratch.SetPixel(tx, ty, true);
            }
    for (int y = to.y0; y < to.y1; ++y)
        for (int x = to.x0; x < to.x1; ++x) plane.SetPixel(x, y, scratch.Pixel(x, y));
}

// The same for the attributes of the character rectangle cells: each goes
// where map sends it, what receives nothing becomes 0x38.
inline void ReferenceAttributes(CellPlane& frame, PlaneRect cells, const PixelMap& map) {
    CellPlane scratch(frame.widthChars * 8, frame.heightChars * 8);
    for (int r = cells.y0; r < cells.y1; ++r)
        for (int c = cells.x0; c < cells.x1; ++c) {
            const auto [tc, tr] = map(c, r);
            if (tc >= 0) scratch.Cell(tc, tr)[CellAttributeOffset] = frame.Cell(c, r)[CellAttributeOffset];
        }
    for (int r = cells.y0; r < cells.y1; ++r)
        for (int c = cells.x0; c < cells.x1; ++c)
            frame.Cell(c, r)[CellAttributeOffset] = scratch.Cell(c, r)[CellAttributeOffset];
}

// A random region inside a width × height plane, at least one pixel.
inline PlaneRect RandomRegion(std::mt19937& rng, int width, int height) {
    std::uniform_int_distribution<int> xs(0, width - 1), ys(0, height - 1);
    int x0 = xs(rng), x1 = xs(rng), y0 = ys(rng), y1 = ys(rng);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return {x0, y0, x1 + 1, y1 + 1};
}
