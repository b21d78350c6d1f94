// The screen-file reader on any bytes; a loaded screen is written and read
// back unchanged, and a whole screen file is written back byte for byte.
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Graphic g;
    LoadInput(data, size, "in.scr", g);
    const std::string again = ScratchFile("again.scr");
    Check((g.firstFrame->loadedLayers != 0) == (size <= 6912), "screens up to 6912 bytes load");
    if (g.firstFrame->loadedLayers == 0) return 0;
    Check(g.firstFrame->width == 256 && g.firstFrame->height == 192 && !g.firstFrame->next,
          "one 256 x 192 frame");

    Check(g.SaveToFile(again), "a screen saves");
    const std::vector<uint8_t> written = ReadFile(again);
    Check(written.size() == 6912, "a written screen has 6912 bytes");
    if (size == 6912) Check(std::equal(data, data + size, written.begin()), "a whole screen is written back");
    Graphic back;
    back.LoadFromFile(again);
    Check(back.firstFrame->loadedLayers != 0 && back.firstFrame->cells == g.firstFrame->cells,
          "write and read give the same screen");
    return 0;
}
