// The settings parser on any text, and the settings file read from disk:
// every preference ends up in its range.
#include <algorithm>
#include <cstdint>

#include "files/settings_file.h"
#include "fuzz_support.h"

namespace {
void CheckRanges(const Settings& s) {
    using fuzz::Check;
    auto in = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    Check(in(s.zoomIndex, 0, 12), "Zoom");
    Check(in(s.windowWidth, 470, 4096) && in(s.windowHeight, 260, 2048), "Size_wx, Size_wy");
    Check(in(s.cursorMode, 0, 2), "Cursor_Mode");
    Check(in(s.ink, 0, 8) && in(s.paper, 0, 8) && in(s.bright, 0, 2) && in(s.flash, 0, 2), "colours");
    Check(in(s.newSizeX, 1, 2048) && in(s.newSizeY, 1, 2048), "NewSize");
    const OutputOptions& o = s.output;
    int32_t sorted[5];
    std::copy(o.sortPriorities, o.sortPriorities + 5, sorted);
    std::sort(sorted, sorted + 5);
    for (int i = 0; i < 5; ++i) Check(sorted[i] == i, "Priorities is a permutation");
    Check(
        o.interleave == 0 || o.interleave == 1 || o.interleave == 2 || o.interleave == 4 || o.interleave == 5,
        "Interleave");
    Check(in(o.dataOutputted, 0, 3) && in(o.asmType, 0, 7), "SaveAttrOption, AsmType");
    for (int32_t flag : {o.maskFirst, o.attrMask, o.attrMaskInk, o.attrMaskPaper, o.attrMaskBright,
                         o.attrMaskFlash, o.zigZag, o.z88dkSize, o.noLabel, o.appendFile, s.warnCloseFile,
                         s.warnExitProgram, s.warnSpriteRemove, s.saveShowDialog})
        Check(in(flag, 0, 1), "flags");
    Check(in(s.defaultExport, 0, 2) && in(s.effectsTarget, 0, 2), "DefaultExport, Eff_pixattr");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckRanges(ParseSettings(text));

    WriteFile(ScratchFile("Brixelo.ini"), data, size);
    const LoadedSettings loaded = LoadSettings(ScratchFile("orvel"));
    Check(loaded.fileRead, "the settings file is read");
    CheckRanges(loaded.settings);
    std::string read;
    Check(ReadSettingsText(ScratchFile("Brixelo.ini"), read), "the text is read");
    Check(read.size() <= size_t(SettingsTextLimit) + 1 && !read.empty() && read.back() == ';',
          "at most 9999 characters and the closing ';'");
    return 0;
}
