#include "files/settings_file.h"

#include "files/path_names.h"
#include "graphic/cell_plane.h"
#include "storage/regular_file.h"

namespace {
constexpr char SettingsFileName[] = "Brixelo.ini";
constexpr int32_t DefaultPriorities = 668;  // not a permutation: gives 0, 1, 2, 3, 4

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
void PrioritiesFromValue(int32_t value, int32_t (&priorities)[5]) {
    int32_t digits[5];
    bool seen[10] = {};
    bool permutation = true;
    for (int i = 4; i >= 0; --i) {
        digits[i] = value % 10;
        value /= 10;
        if (digits[i] > 4 || seen[digits[i]]) permutation = false;
        seen[digits[i]] = true;
    }
    for (int i = 0; i < 5; ++i) priorities[i] = permutation ? digits[i] : i;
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
    auto readInt = [&text](const char* name, int32_t min, int32_t max, int32_t def) {
        return IniReadInt(text, std::string("\n") + name + "=", min, max, def);
    };
    auto readBool = [&](const char* name, int32_t def) { return readInt(name, 0, 1, def) != 0; };
    auto readString = [&text](const char* name) {
        return IniReadString(text, std::string("\n") + name + "=", ".");
    };

    Settings s;
    s.zoomIndex = readInt("Zoom", 0, 12, 5);
    s.autoZoom = readBool("AutoZoom", 0);
    s.windowWidth = readInt("Size_wx", MinWindowWidth, MaxWindowWidth, 500);
    s.windowHeight = readInt("Size_wy", MinWindowHeight, MaxWindowHeight, 300);
    s.cursorMode = readInt("Cursor_Mode", 0, 2, 0);
    s.ink = readInt("Ink", 0, 8, 8);
    s.paper = readInt("Paper", 0, 8, 8);
    s.bright = readInt("Bright", 0, 2, 2);
    s.flash = readInt("Flash", 0, 2, 2);
    PrioritiesFromValue(readInt("Priorities", 0, 43210, DefaultPriorities), s.output.sortPriorities);
    s.pixelGrid = readBool("Pixel_grid", 1);
    s.charGrid = readBool("Character_grid", 1);
    s.newSizeX = readInt("NewSize_x", 1, MaxPlaneSize, 32);
    s.newSizeY = readInt("NewSize_y", 1, MaxPlaneSize, 32);
    s.output.dataOutputted = readInt("SaveAttrOption", 0, 3, 0);
    s.output.interleave = ValidInterleave(readInt("Interleave", 0, 5, 0));
    s.output.maskFirst = readInt("MaskFirst", 0, 1, 0);
    s.output.attrMask = readInt("AttrMask", 0, 1, 0);
    s.output.attrMaskInk = readInt("AttrMaskInk", 0, 1, 0);
    s.output.attrMaskPaper = readInt("AttrMaskPaper", 0, 1, 0);
    s.output.attrMaskBright = readInt("AttrMaskBright", 0, 1, 0);
    s.output.attrMaskFlash = readInt("AttrMaskFlash", 0, 1, 0);
    s.output.zigZag = readInt("ZigZag", 0, 1, 0);
    s.output.z88dkSize = readInt("Z88dksize", 0, 1, 0);
    s.output.noLabel = readInt("NoLabel", 0, 1, 0);
    s.output.appendFile = readInt("Appendfile", 0, 1, 0);
    s.output.asmType = readInt("AsmType", 0, 7, 0);
    s.defaultExport = readInt("DefaultExport", 0, 2, 0);
    s.effectsTarget = readInt("Eff_pixattr", 0, 2, 0);
    s.effectsShift = readBool("Eff_arr_shift", 0);
    s.effectsByChar = readBool("Eff_arr_char", 0);
    s.rememberOpenFilePath = readBool("RememberOpenFilePath", 1);
    s.rememberImportImagePath = readBool("RememberImportImagePath", 1);
    s.rememberSavePath = readBool("RememberSavePath", 1);
    s.rememberExportDataPath = readBool("RememberExportDataPath", 1);
    s.rememberExportImagePath = readBool("RememberExportImagePath", 1);
    s.openFilePath = readString("OpenFilePath");
    s.importImagePath = readString("ImportImagePath");
    s.savePath = readString("SavePath");
    s.exportDataPath = readString("ExportDataPath");
    s.exportImagePath = readString("ExportImagePath");
    s.warnCloseFile = readInt("Warn_closefile", 0, 1, 1);
    s.warnExitProgram = readInt("Warn_exitprogram", 0, 1, 1);
    s.warnSpriteRemove = readInt("Warn_spriteremove", 0, 1, 1);
    s.saveShowDialog = readInt("Save_showdialog", 0, 1, 1);
    return s;
}

LoadedSettings LoadSettings(const std::string& argv0) {
    std::string text;
    const bool read = ReadSettingsText(SettingsFilePath(argv0), text);
    // Without the file every read gives its default: the empty text holds no key.
    return {ParseSettings(read ? text : std::string()), read};
}
