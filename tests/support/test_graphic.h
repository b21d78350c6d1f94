#pragma once
// Graphics of several frames for the tests and benchmarks, built as the
// editor builds them: blank frames of the first frame's size, each with a
// mask plane of its own when the graphic has masks.
#include <algorithm>
#include <memory>
#include <string>

#include "edit/frame_chain.h"
#include "graphic/graphic.h"

// Appends blank frames until the graphic has frames of them.
inline void AddBlankFrames(Graphic& g, int frames) {
    CellPlane* last = g.firstFrame;
    while (last->next) last = last->next;
    for (int n = g.frameCount; n < frames; ++n) last = last->next = NewBlankFrame(g);
    g.frameCount = std::max(g.frameCount, frames);
}

inline std::unique_ptr<Graphic> MakeGraphic(int width, int height, int frames, bool withMask,
                                            const std::string& name = "NEW01") {
    auto g = std::make_unique<Graphic>(width, height, withMask, 1);
    g->name = name;
    AddBlankFrames(*g, frames);
    return g;
}
