/*
 * Describes each settings-file key once, as a SettingKey, and derives the shipped settings text
 * from that list. Small builders fill in one kind's field pointer, range and default, MakeKeys
 * lists every key in file order, and SettingKeys builds that list once on first use.
 * SettingValueText renders one key's field from a Settings value. DefaultSettingsText walks the
 * list using the values the reader gives an empty file, and writes headings, Key=value; lines and
 * aligned notes.
 */
#include "files/settings_table.h"

#include "files/file_kinds.h"
#include "graphic/attribute.h"
#include "graphic/palette.h"

namespace {
// The shipped file's notes start in this column.
constexpr size_t CommentColumn = 29;

// Sets every field pointer and the section to null, so only the pointer a later builder sets is
// ever read, and a key stands under no heading until Under gives it one.
SettingKey Key(const char* name, SettingKind kind, int32_t min, int32_t max, int32_t def,
               const char* comment) {
    return {name, kind, min, max, def, nullptr, nullptr, nullptr, nullptr, nullptr, comment};
}
SettingKey Number(const char* name, int32_t min, int32_t max, int32_t def, int32_t Settings::*field,
                  const char* comment) {
    SettingKey k = Key(name, SettingKind::Number, min, max, def, comment);
    k.number = field;
    return k;
}
// An output option is read and written through option, not number; its range always starts at 0
// and its default is 0, and SettingValueText tells it from a Settings number by number being null.
SettingKey Option(const char* name, int32_t max, int32_t OutputOptions::*field, const char* comment) {
    SettingKey k = Key(name, SettingKind::Number, 0, max, 0, comment);
    k.option = field;
    return k;
}
SettingKey Switch(const char* name, int32_t def, bool Settings::*field, const char* comment) {
    SettingKey k = Key(name, SettingKind::Switch, 0, 1, def, comment);
    k.flag = field;
    return k;
}
SettingKey Folder(const char* name, std::string Settings::*field, const char* comment) {
    // Range and default are zero and unused, since the value is text.
    SettingKey k = Key(name, SettingKind::Folder, 0, 0, 0, comment);
    k.folder = field;
    return k;
}
// A question asked unless its key is 0.
SettingKey Question(const char* name, int32_t Settings::*field, const char* comment) {
    // A Number in 0..1 whose default of 1 asks.
    return Number(name, 0, 1, 1, field, comment);
}
// Takes the key by value and returns the copy with its heading set, so it can wrap the first key
// of each group inside the list.
SettingKey Under(const char* section, SettingKey key) {
    key.section = section;
    return key;
}

std::vector<SettingKey> MakeKeys() {
    using S = Settings;
    using O = OutputOptions;
    // Priorities names no field pointer: SettingValueText reads output.sortPriorities for it
    // directly.
    SettingKey priorities = Key(
        "Priorities", SettingKind::Priorities, 0, MaxPrioritiesValue, DefaultPriorities,
        "sort priority: digits 0..4 once each, the first varies fastest (0 X char, 1 char line, 2 Y char, "
        "3 mask, 4 frame)");
    // Interleave keeps its own kind but reads its value through option, like an output option, so
    // the pointer is set after Key.
    SettingKey interleave = Key("Interleave", SettingKind::Interleave, 0, InterleaveSprite, 0,
                                "0 line, 1 character, 2 column, 4 frames, 5 sprite");
    interleave.option = &O::interleave;
    // This order is both the reading order and the order of the shipped file; each key wrapped in
    // Under opens a new heading there.
    return {
        Under("View", Number("Zoom", 0, ZoomLevels - 1, 5, &S::zoomIndex,
                             "zoom step {range} for x1 x2 x3 x4 x6 x8 x12 x16 x20 x25 x32 x40 x48 (5 = x8)")),
        Switch("AutoZoom", 0, &S::autoZoom, "1: zoom each graphic opened to fit the window"),
        Number("Size_wx", MinWindowWidth, MaxWindowWidth, 500, &S::windowWidth,
               "width of the canvas area the window opens around, {range}"),
        Number("Size_wy", MinWindowHeight, MaxWindowHeight, 300, &S::windowHeight, "its height, {range}"),
        Switch("Pixel_grid", 1, &S::pixelGrid, "1: pixel grid on (drawn from x6)"),
        Switch("Character_grid", 1, &S::charGrid, "1: character grid on (drawn from x6)"),

        Under("Drawing", Number("Cursor_Mode", 0, MaxStartCursorMode, 0, &S::cursorMode,
                                "0 pixel, 1 select, 2 attributes")),
        Number("Ink", 0, TransparentColour, TransparentColour, &S::ink, "0..7 colour, 8 transparent (T)"),
        Number("Paper", 0, TransparentColour, TransparentColour, &S::paper, "0..7 colour, 8 transparent (T)"),
        Number("Bright", 0, TransparentLevel, TransparentLevel, &S::bright, "0 off, 1 on, 2 transparent (T)"),
        Number("Flash", 0, TransparentLevel, TransparentLevel, &S::flash, "0 off, 1 on, 2 transparent (T)"),
        Number("NewSize_x", NewSizeMin, NewSizeMax, 32, &S::newSizeX, "width offered by New, {range}"),
        Number("NewSize_y", NewSizeMin, NewSizeMax, 32, &S::newSizeY, "height offered by New, {range}"),

        Under("Data export and binary import (Output options, Alt-O)", priorities),
        Option("SaveAttrOption", AttrOnly, &O::dataOutputted,
               "0 graphics then attributes, 1 attributes then graphics, 2 graphics only, 3 attributes only"),
        interleave,
        Option("MaskFirst", 1, &O::maskFirst, "1: in each frame the mask comes before the graphic"),
        Option("AttrMask", 1, &O::attrMask, "1: mask cells get an attribute byte too"),
        Option("AttrMaskInk", 1, &O::attrMaskInk, "1: that byte holds the ink bits"),
        Option("AttrMaskPaper", 1, &O::attrMaskPaper, "1: that byte holds the paper bits"),
        Option("AttrMaskBright", 1, &O::attrMaskBright, "1: that byte holds the bright bit"),
        Option("AttrMaskFlash", 1, &O::attrMaskFlash, "1: that byte holds the flash bit"),
        Option("ZigZag", 1, &O::zigZag, "1: every second pixel line right to left"),
        Option("Z88dksize", 1, &O::z88dkSize, "1: the data start with the height and width (z88dk)"),
        Option("NoLabel", 1, &O::noLabel, "1: no label line in assembler exports"),
        Option("Appendfile", 1, &O::appendFile, "1: Export Data appends to an existing file"),
        Option("AsmType", AsmTniAsmHex, &O::asmType,
               "0 Generic, 1 TASM, 2 The E-Z80 Way, 3 tniASM, 4 Generic hex ($), 5 Generic hex (0x), 6 TASM "
               "hex, "
               "7 tniASM hex"),
        Number("DefaultExport", 0, DataExportTypeCount - 1, 0, &S::defaultExport,
               "file type Export Data offers first: 0 BIN, 1 ASM, 2 C"),

        Under("Effects (Effects Options, Alt-E)",
              Number("Eff_pixattr", 0, MaxEffectsTarget, 0, &S::effectsTarget,
                     "0 pixels and attributes, 1 pixels, 2 attributes")),
        Switch("Eff_arr_shift", 0, &S::effectsShift, "1: Left, Right, Up, Down shift instead of rotate"),
        Switch("Eff_arr_char", 0, &S::effectsByChar, "1: they step by a character instead of a pixel"),

        Under("Folders the file dialogs open in; with Remember...=1 each follows the file last chosen (until "
              "exit)",
              Switch("RememberOpenFilePath", 1, &S::rememberOpenFilePath, nullptr)),
        Switch("RememberImportImagePath", 1, &S::rememberImportImagePath, nullptr),
        Switch("RememberSavePath", 1, &S::rememberSavePath, nullptr),
        Switch("RememberExportDataPath", 1, &S::rememberExportDataPath, nullptr),
        Switch("RememberExportImagePath", 1, &S::rememberExportImagePath, nullptr),
        Folder("OpenFilePath", &S::openFilePath, "Load"),
        Folder("ImportImagePath", &S::importImagePath, "Image Import and Binary Import"),
        Folder("SavePath", &S::savePath, "Save and Fast Save"),
        Folder("ExportDataPath", &S::exportDataPath, "Export Data"),
        Folder("ExportImagePath", &S::exportImagePath, "Export Image"),

        Under("Questions (1 ask, 0 do not)",
              Question("Warn_closefile", &S::warnCloseFile, "before closing a modified graphic")),
        Question("Warn_exitprogram", &S::warnExitProgram, "before quitting with modified graphics"),
        Question("Warn_spriteremove", &S::warnSpriteRemove, "before removing a frame"),
        Question("Save_showdialog", &S::saveShowDialog, "a message after each Fast Save"),
    };
}

// Called only for keys whose comment is set. Only the first {range} is replaced: for a key with
// min 1 and max 3, "height, {range}" becomes "height, 1..3".
std::string Note(const SettingKey& key) {
    std::string note = key.comment;
    const std::string mark = "{range}";
    const size_t at = note.find(mark);
    if (at != std::string::npos)
        note.replace(at, mark.size(), std::to_string(key.min) + ".." + std::to_string(key.max));
    return note;
}
}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<SettingKey>& SettingKeys() {
    static const std::vector<SettingKey> keys = MakeKeys();
    return keys;
}

std::string SettingValueText(const Settings& s, const SettingKey& key) {
    switch (key.kind) {
        case SettingKind::Number:
            // A key built by Option leaves number null, so its value comes from the output options
            // instead.
            return std::to_string(key.number ? s.*key.number : s.output.*key.option);
        case SettingKind::Switch:
            return s.*key.flag ? "1" : "0";
        case SettingKind::Priorities: {
            std::string digits;
            // Each priority becomes one digit character, so sortPriorities of 0, 1, 2, 3, 4 writes
            // "01234".
            for (int32_t p : s.output.sortPriorities) digits += char('0' + p);
            return digits;
        }
        case SettingKind::Interleave:
            return std::to_string(s.output.*key.option);
        case SettingKind::Folder:
            return s.*key.folder;
    }
    // Reached only for a kind value outside the listed ones.
    return std::string();
}

std::string DefaultSettingsText() {
    std::string text =
        "; Brixelo settings, read once at start-up from the program's folder and never written (this first "
        "line is never read).\n"
        "; Each entry stands at the start of a line as Key=value; and its value ends at the \";\".\n"
        "; Keys are case sensitive; a missing or out-of-range value takes the default shown here.\n"
        "; Only the first " +
        std::to_string(SettingsTextLimit) + " characters of this file are read.\n";
    // Parsing an empty text gives the values the reader takes when every key is missing, and these
    // are the defaults written below.
    const Settings defaults = ParseSettings(std::string());
    for (const SettingKey& key : SettingKeys()) {
        // A heading comes after an empty comment line, so the groups stand apart.
        if (key.section) text += std::string(";\n; ") + key.section + "\n";
        std::string line = std::string(key.name) + "=" + SettingValueText(defaults, key) + ";";
        // Pads so the note starts at column 29: "Zoom=5;" is 7 characters and gets 22 spaces,
        // while a line of 29 or more characters gets one space. A key with no comment ends at the
        // ";".
        if (key.comment)
            line +=
                std::string(CommentColumn > line.size() ? CommentColumn - line.size() : 1, ' ') + Note(key);
        text += line + "\n";
    }
    return text;
}
