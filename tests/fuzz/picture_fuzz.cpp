// Picture import on any bytes: decoded and fitted in a child of the decoder
// server (this binary started again), then reduced in this one.
#include <cstdint>

#include "decoder/picture_decoder.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RunPictureDecoderIfAsked();
    // Well below the fuzzer's hang limit, so that only our own code can hang.
    PictureDecoderLimits limits = GetPictureDecoderLimits();
    limits.timeMs = 400;
    SetPictureDecoderLimits(limits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Graphic g;
    LoadInput(data, size, "in.png", g);
    if (g.firstFrame->loadedLayers == 0) return 0;
    const CellPlane& f = *g.firstFrame;
    Check(f.width >= 1 && f.width <= 256 && f.height >= 1 && f.height <= 192, "fitted into one screen");
    Check(f.cells.size() == size_t(f.CellCount()) * CellBytes && !f.next && !f.mask, "one frame, no mask");
    for (size_t i = CellAttributeOffset; i < f.cells.size(); i += CellBytes)
        Check((f.cells[i] & 0x80) == 0, "imported cells never flash");
    return 0;
}
