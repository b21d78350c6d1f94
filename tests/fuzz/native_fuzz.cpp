// The native reader on any bytes; whatever it loads is saved and read back
// unchanged.
#include <cstdint>

#include "fuzz_support.h"
#include "graphic/frame_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Graphic g;
    LoadInput(data, size, "in.brx", g);
    const std::string again = ScratchFile("again.brx");
    // LoadInput has already made sure a first frame exists; a loadedLayers of 0 marks bytes the
    // reader refused, which leave nothing to check.
    if (g.firstFrame->loadedLayers == 0) return 0;

    Check(g.layers == 1 || g.layers == 2, "layers 1 or 2");
    // Width and height go through CharsFor into a count of character cells, so the allowed number
    // of frames depends on the plane's size.
    Check(FramesReadable(g.frameCount, CharsFor(g.firstFrame->width) * CharsFor(g.firstFrame->height)),
          "no more frames than the reader allows");
    // Walking the chain counts the frames really linked, which must equal frameCount.
    int frames = 0;
    for (const CellPlane* f = g.firstFrame; f; f = f->next, ++frames) {
        Check(f->width == g.firstFrame->width && f->height == g.firstFrame->height, "frames of one size");
        Check(f->width >= 1 && f->width <= MaxPlaneSize && f->height >= 1 && f->height <= MaxPlaneSize,
              "frame size in range");
        Check(f->cells.size() == size_t(f->CellCount()) * CellBytes, "cells fill the plane");
        Check((f->mask != nullptr) == (g.layers == 2), "a mask plane exactly with layers 2");
    }
    Check(frames == g.frameCount, "the chain holds frameCount frames");

    // SameGraphic compares sizes, all cells and the masks' pixel rows, so a mask's attribute bytes
    // may change on the way through the file.
    Check(g.SaveToFile(again), "a loaded graphic saves");
    Graphic back;
    back.LoadFromFile(again);
    Check(back.firstFrame->loadedLayers != 0, "a saved graphic loads");
    Check(SameGraphic(g, back), "save and load give the same graphic");
    return 0;
}
