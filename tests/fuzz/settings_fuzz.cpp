// The settings parser on any text, and the settings file read from disk:
// every preference ends up in its range.
#include <algorithm>
#include <cstdint>

#include "files/settings_file.h"
#include "files/settings_table.h"
#include "fuzz_support.h"

namespace {
// A numeric key points either at a field of Settings or, when number is not set, at one of its
// output options, and each value must lie within that key's min and max.
void CheckRanges(const Settings& s) {
    using fuzz::Check;
    for (const SettingKey& key : SettingKeys()) {
        if (key.kind != SettingKind::Number) continue;
        const int32_t v = key.number ? s.*key.number : s.output.*key.option;
        Check(v >= key.min && v <= key.max, key.name);
    }
    const OutputOptions& o = s.output;
    // A sorted copy must read 0, 1, 2, …: 4,3,2,1,0 passes, while 0,0,2,3,4 fails at index 1.
    int32_t sorted[SortKeyCount];
    std::copy(o.sortPriorities, o.sortPriorities + SortKeyCount, sorted);
    std::sort(sorted, sorted + SortKeyCount);
    for (int i = 0; i < SortKeyCount; ++i) Check(sorted[i] == i, "Priorities is a permutation");
    Check(IsInterleaveMode(o.interleave), "Interleave");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckRanges(ParseSettings(text));

    // The same bytes are also read from disk, so the file reader must apply the same ranges as
    // ParseSettings.
    WriteFile(ScratchFile("Brixelo.ini"), data, size);
    const LoadedSettings loaded = LoadSettings(ScratchFile("orvel"));
    Check(loaded.fileRead, "the settings file is read");
    CheckRanges(loaded.settings);
    std::string read;
    Check(ReadSettingsText(ScratchFile("Brixelo.ini"), read), "the text is read");
    // Even empty input, or input without a closing ';', must come back non-empty and ending in
    // ';', and no more than one character over SettingsTextLimit.
    Check(read.size() <= size_t(SettingsTextLimit) + 1 && !read.empty() && read.back() == ';',
          "at most 9999 characters and the closing ';'");
    return 0;
}
