#include "files/settings_file.h"

#include "files/path_names.h"
#include "files/settings_table.h"
#include "storage/regular_file.h"

namespace {
constexpr char SettingsFileName[] = "Brixelo.ini";

// The characters between the key's "=" and the next ";", or false when the
// key does not occur. The text always ends with ";", so a value ends there.
bool FindValue(const std::string& text, const std::string& key, std::string& value) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return false;
    const size_t start = at + key.size();
    const size_t end = text.find(';', start);
    value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

// The five decimal digits of the value, ten-thousands first, when they are
// 0 to 4 each once; otherwise the natural order.
void PrioritiesFromValue(int32_t value, int32_t (&priorities)[SortKeyCount]) {
    int32_t digits[SortKeyCount];
    bool seen[10] = {};
    bool permutation = true;
    for (int i = SortKeyCount - 1; i >= 0; --i) {
        digits[i] = value % 10;
        value /= 10;
        if (digits[i] >= SortKeyCount || seen[digits[i]]) permutation = false;
        seen[digits[i]] = true;
    }
    for (int i = 0; i < SortKeyCount; ++i) priorities[i] = permutation ? digits[i] : i;
}
}  // namespace

int32_t IniReadInt(const std::string& text, const std::string& key, int32_t min, int32_t max, int32_t def) {
    std::string digits;
    if (!FindValue(text, key, digits)) return def;
    // Every character counts as a digit, taken as a signed 8-bit code; the
    // sum wraps at 32 bits (unsigned here, so the wrap is defined).
    uint32_t value = 0;
    for (char c : digits) value = value * 10u + uint32_t(int32_t(int8_t(c)) - 48);
    const auto result = int32_t(value);
    return result >= min && result <= max ? result : def;
}

int32_t IniReadIntMax(const std::string& text, const std::string& key, int32_t max, int32_t def) {
    return IniReadInt(text, key, 0, max, def);
}

std::string IniReadString(const std::string& text, const std::string& key, const std::string& def) {
    std::string value;
    return FindValue(text, key, value) ? value : def;
}

std::string SettingsFilePath(const std::string& argv0) { return FolderOf(argv0) + SettingsFileName; }

bool ReadSettingsText(const std::string& path, std::string& text) {
    text.clear();
    // A pipe, a folder or a device in the file's place gives the defaults.
    RegularFileStream in;
    if (!OpenRegularStream(path, in)) return false;
    std::streambuf* buf = in.rdbuf();
    text.reserve(SettingsTextLimit + 1);
    while (int(text.size()) < SettingsTextLimit) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof() || c == 0) break;
        // A file written with Windows line ends reads as one with line feeds.
        if (c == '\r' && buf->sgetc() == '\n') continue;
        text.push_back(char(c));
    }
    text.push_back(';');
    return true;
}

Settings ParseSettings(const std::string& text) {
    Settings s;
    for (const SettingKey& key : SettingKeys()) {
        const std::string search = std::string("\n") + key.name + "=";
        if (key.kind == SettingKind::Folder) {
            s.*key.folder = IniReadString(text, search, DefaultFolder);
            continue;
        }
        const int32_t value = IniReadInt(text, search, key.min, key.max, key.def);
        switch (key.kind) {
            case SettingKind::Number:
                (key.number ? s.*key.number : s.output.*key.option) = value;
                break;
            case SettingKind::Switch:
                s.*key.flag = value != 0;
                break;
            case SettingKind::Priorities:
                PrioritiesFromValue(value, s.output.sortPriorities);
                break;
            case SettingKind::Interleave:
                s.output.*key.option = ValidInterleave(value);
                break;
            case SettingKind::Folder:
                break;
        }
    }
    return s;
}

LoadedSettings LoadSettings(const std::string& argv0) {
    std::string text;
    const bool read = ReadSettingsText(SettingsFilePath(argv0), text);
    // Without the file every read gives its default: the empty text holds no key.
    return {ParseSettings(read ? text : std::string()), read};
}
