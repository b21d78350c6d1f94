/*
 * Tests how the editor's settings are read from Brixelo.ini, which lies in the folder of the
 * program path. Each key is looked for as a line break, its name and '='. Its value is turned into
 * a number by digit arithmetic, checked against the key's range, and replaced by the default when
 * it falls outside. Table-driven tests walk SettingKeys() and compare fields as text through
 * SettingValueText, so a key that is misspelt, wired to another field or let outside its range
 * shows up. The low-level readers and the path rule of SettingsFilePath are checked directly.
 */
#include "files/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/settings_table.h"
#include "support/temp_dir.h"

namespace {
// Settings read from a Brixelo.ini holding contents, through the program
// path a real start-up would pass.
LoadedSettings LoadFrom(const std::string& contents) {
    // The temporary folder lives only for this call, so the file is read and parsed before dir
    // removes it.
    TempDir dir;
    dir.Write("Brixelo.ini", contents);
    return LoadSettings(dir.File("orvel"));
}

// Compares the first SortKeyCount entries of the priority table with expected.
void ExpectPriorities(const Settings& s, std::vector<int32_t> expected) {
    EXPECT_EQ(std::vector<int32_t>(s.output.sortPriorities, s.output.sortPriorities + SortKeyCount),
              expected);
}

// Every key's field holds the key's default: its number, the natural order
// for the priorities (their default is no permutation), "." for a folder.
void ExpectAllDefaults(const Settings& s) {
    for (const SettingKey& key : SettingKeys()) {
        std::string expected = std::to_string(key.def);
        if (key.kind == SettingKind::Priorities) expected = "01234";
        if (key.kind == SettingKind::Folder) expected = ".";
        EXPECT_EQ(SettingValueText(s, key), expected) << key.name;
    }
}

// Text that puts "\n" + entry so that entry's last character is the 9999th
// of the file.
std::string EndingAtLimit(const std::string& entry) {
    // For entry "Zoom=3", six characters, this gives SettingsTextLimit - 7 '#' characters, a line
    // break and the entry, SettingsTextLimit characters in all.
    return std::string(SettingsTextLimit - entry.size() - 1, '#') + "\n" + entry;
}

// Holds one file's contents, the rule they show, and a check to run on the settings parsed from
// them.
struct Case {
    const char* what;
    std::string contents;
    std::function<void(const Settings&)> check;
};

TEST(SettingsFile, ValuesFoundAndRejectedAsTheSearchRuleSays) {
    // The default zoom is 5 and the default ink and paper are 8, so a case that expects those
    // shows a value that was either missed or refused. A key is only found after a line break, so
    // one on the first line, or a second entry on the same line, is missed.
    const Case cases[] = {
        {"empty file: all defaults", "", ExpectAllDefaults},
        {"key on the first line is not found", "Zoom=3;\n", [](auto& s) { EXPECT_EQ(s.zoomIndex, 5); }},
        {"key on a later line", "x\nZoom=3;\n", [](auto& s) { EXPECT_EQ(s.zoomIndex, 3); }},
        {"empty value reads 0", "\nZoom=;\n", [](auto& s) { EXPECT_EQ(s.zoomIndex, 0); }},
        {"above the range", "\nZoom=13;", [](auto& s) { EXPECT_EQ(s.zoomIndex, 5); }},
        {"space before the digit counts", "\nZoom= 7;", [](auto& s) { EXPECT_EQ(s.zoomIndex, 5); }},
        {"last value without ';' or line break", "\nInk=2;\nZoom=7",
         [](auto& s) { EXPECT_EQ(s.zoomIndex, 7); }},
        {"a line break after an unterminated value counts", "\nZoom=7\n",
         [](auto& s) { EXPECT_EQ(s.zoomIndex, 5); }},
        {"case counts", "\nzoom=3;", [](auto& s) { EXPECT_EQ(s.zoomIndex, 5); }},
        {"second entry on one line is not found", "\nInk=2;Paper=3;",
         [](auto& s) {
             // Paper=3 follows Ink's ';' with no line break before it, so it is missed and paper
             // keeps 8.
             EXPECT_EQ(s.ink, 2);
             EXPECT_EQ(s.paper, 8);
         }},
        {"first of two occurrences counts", "\nInk=2;\nInk=4;", [](auto& s) { EXPECT_EQ(s.ink, 2); }},
        {"upper end of the range", "\nInk=8;", [](auto& s) { EXPECT_EQ(s.ink, 8); }},
        {"one past the range", "\nInk=9;\nPaper=0;",
         [](auto& s) {
             // 9 is one past ink's upper end of 8, so ink falls back to its default, which is also
             // 8. Paper=0 shows that the lower end is taken.
             EXPECT_EQ(s.ink, 8);
             EXPECT_EQ(s.paper, 0);
         }},
        {"priorities reversed", "\nPriorities=43210;",
         [](auto& s) {
             ExpectPriorities(s, {4, 3, 2, 1, 0});
         }},
        {"priorities with a leading zero", "\nPriorities=13240;",
         [](auto& s) {
             ExpectPriorities(s, {1, 3, 2, 4, 0});
         }},
        {"priorities 1234 read as 01234", "\nPriorities=1234;",
         [](auto& s) {
             // 1234 read as a five-digit order gives 0,1,2,3,4, the natural order.
             ExpectPriorities(s, {0, 1, 2, 3, 4});
         }},
        {"priorities 3210 has two zeros", "\nPriorities=3210;",
         [](auto& s) {
             // Read the same way, 3210 gives 0,3,2,1,0, which repeats 0, so the default order
             // stays.
             ExpectPriorities(s, {0, 1, 2, 3, 4});
         }},
        {"priorities with a digit above 4", "\nPriorities=5210;",
         [](auto& s) {
             // A digit above 4 names no sort key, so the default order stays.
             ExpectPriorities(s, {0, 1, 2, 3, 4});
         }},
        {"interleave 3 is stored as 0", "\nInterleave=3;",
         [](auto& s) { EXPECT_EQ(s.output.interleave, 0); }},
        {"interleave 4", "\nInterleave=4;", [](auto& s) { EXPECT_EQ(s.output.interleave, 4); }},
        {"bool out of range takes its default", "\nAutoZoom=2;\nPixel_grid=0;",
         [](auto& s) {
             // AutoZoom=2 lies outside 0 to 1 and falls back to false, Pixel_grid=0 is taken, and
             // the absent Character_grid keeps true.
             EXPECT_FALSE(s.autoZoom);
             EXPECT_FALSE(s.pixelGrid);
             EXPECT_TRUE(s.charGrid);
         }},
        {"window size limits", "\nSize_wx=469;\nSize_wy=2048;",
         [](auto& s) {
             // 469 is below the width's lower end and gives the default 500, while a height of
             // 2048 is within range.
             EXPECT_EQ(s.windowWidth, 500);
             EXPECT_EQ(s.windowHeight, 2048);
         }},
        {"empty folder, missing folder", "\nOpenFilePath=;",
         [](auto& s) {
             // An empty folder value is kept as empty text, while a folder key that is absent
             // reads '.'.
             EXPECT_EQ(s.openFilePath, "");
             EXPECT_EQ(s.savePath, ".");
         }},
        {"folder keeps spaces and a trailing backslash", "\nSavePath= C:\\My Gfx\\ ;",
         [](auto& s) { EXPECT_EQ(s.savePath, " C:\\My Gfx\\ "); }},
        {"Windows line ends", "[Brixelo]\r\nZoom=3;\r\nInk=2;\r\nSavePath=gfx;\r\nFlash=1",
         [](auto& s) {
             // Every key still follows a line break and every value ends at its ';', so no
             // carriage return reaches a value. Flash=1 at the end needs no terminator.
             EXPECT_EQ(s.zoomIndex, 3);
             EXPECT_EQ(s.ink, 2);
             EXPECT_EQ(s.savePath, "gfx");
             EXPECT_EQ(s.flash, 1);
         }},
        {"non-digits take part in the arithmetic", "\nZoom=:;", [](auto& s) { EXPECT_EQ(s.zoomIndex, 10); }},
        {"characters are signed 8-bit codes", "\nZoom=15\xa0;", [](auto& s) { EXPECT_EQ(s.zoomIndex, 6); }},
        {"the arithmetic wraps at 32 bits", "\nZoom=4294967299;\nInk=-;",
         [](auto& s) {
             // Each character adds its code minus '0' to ten times the sum so far. ':' gives 10,
             // and 0xA0 as a signed char is -96, so "15" then 0xA0 gives 150 - 144 = 6. 4294967299
             // is 2^32 + 3 and wraps to 3. '-' lies three below '0', giving -3, outside ink's
             // range.
             EXPECT_EQ(s.zoomIndex, 3);
             EXPECT_EQ(s.ink, 8);
         }},
        {"text ends at a NUL", std::string("\nZoom=3;\n") + '\0' + "\nInk=2;",
         [](auto& s) {
             // Everything after the NUL is ignored, so Ink=2 is never seen.
             EXPECT_EQ(s.zoomIndex, 3);
             EXPECT_EQ(s.ink, 8);
         }},
        {"value ending at the 9999th character ends at the appended ';'", EndingAtLimit("Zoom=3") + "9;",
         [](auto& s) { EXPECT_EQ(s.zoomIndex, 3); }},
        {"key beyond the 9999th character is not found", EndingAtLimit("") + "\nZoom=3;",
         [](auto& s) { EXPECT_EQ(s.zoomIndex, 5); }},
    };
    // Every case has a file, so fileRead is true even where every value comes out as its default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedSettings loaded = LoadFrom(c.contents);
        EXPECT_TRUE(loaded.fileRead);
        c.check(loaded.settings);
    }
}

// Every key set away from its default reaches its own field: catches a key
// misspelt or wired to a neighbour's field.
TEST(SettingsFile, EveryKeySetsItsField) {
    // The comment line puts a line break before Zoom, which would otherwise sit on the first line
    // and be missed.
    const LoadedSettings loaded = LoadFrom(
        "; Brixelo\n"
        "Zoom=0;\nAutoZoom=1;\nSize_wx=470;\nSize_wy=260;\nCursor_Mode=2;\nInk=1;\nPaper=2;\nBright=0;\n"
        "Flash=1;\nPriorities=24130;\nPixel_grid=0;\nCharacter_grid=0;\nNewSize_x=256;\nNewSize_y=192;\n"
        "SaveAttrOption=3;\nInterleave=5;\nMaskFirst=1;\nAttrMask=1;\nAttrMaskInk=1;\nAttrMaskPaper=1;\n"
        "AttrMaskBright=1;\nAttrMaskFlash=1;\nZigZag=1;\nZ88dksize=1;\nNoLabel=1;\nAppendfile=1;\n"
        "AsmType=7;\nDefaultExport=2;\nEff_pixattr=1;\nEff_arr_shift=1;\nEff_arr_char=1;\n"
        "RememberOpenFilePath=0;\nRememberImportImagePath=0;\nRememberSavePath=0;\n"
        "RememberExportDataPath=0;\nRememberExportImagePath=0;\nOpenFilePath=open;\n"
        "ImportImagePath=import;\nSavePath=save;\nExportDataPath=data;\nExportImagePath=image;\n"
        "Warn_closefile=0;\nWarn_exitprogram=0;\nWarn_spriteremove=0;\nSave_showdialog=0;\n");
    ASSERT_TRUE(loaded.fileRead);
    const Settings& s = loaded.settings;
    EXPECT_EQ(s.zoomIndex, 0);
    EXPECT_TRUE(s.autoZoom);
    EXPECT_EQ(s.windowWidth, 470);
    EXPECT_EQ(s.windowHeight, 260);
    EXPECT_EQ(s.cursorMode, 2);
    EXPECT_EQ(s.ink, 1);
    EXPECT_EQ(s.paper, 2);
    EXPECT_EQ(s.bright, 0);
    EXPECT_EQ(s.flash, 1);
    ExpectPriorities(s, {2, 4, 1, 3, 0});
    EXPECT_FALSE(s.pixelGrid);
    EXPECT_FALSE(s.charGrid);
    EXPECT_EQ(s.newSizeX, 256);
    EXPECT_EQ(s.newSizeY, 192);
    const OutputOptions& o = s.output;
    EXPECT_EQ(o.dataOutputted, 3);
    EXPECT_EQ(o.interleave, 5);
    for (int32_t flag : {o.maskFirst, o.attrMask, o.attrMaskInk, o.attrMaskPaper, o.attrMaskBright,
                         o.attrMaskFlash, o.zigZag, o.z88dkSize, o.noLabel, o.appendFile})
        EXPECT_EQ(flag, 1);
    // With all five attribute mask flags set, the mask byte built from them is 255.
    EXPECT_EQ(o.AttrMaskByte(), 255);
    EXPECT_EQ(o.asmType, 7);
    EXPECT_EQ(s.defaultExport, 2);
    EXPECT_EQ(s.effectsTarget, 1);
    EXPECT_TRUE(s.effectsShift);
    EXPECT_TRUE(s.effectsByChar);
    EXPECT_FALSE(s.rememberOpenFilePath || s.rememberImportImagePath || s.rememberSavePath ||
                 s.rememberExportDataPath || s.rememberExportImagePath);
    EXPECT_EQ(s.openFilePath, "open");
    EXPECT_EQ(s.importImagePath, "import");
    EXPECT_EQ(s.savePath, "save");
    EXPECT_EQ(s.exportDataPath, "data");
    EXPECT_EQ(s.exportImagePath, "image");
    EXPECT_EQ(s.warnCloseFile + s.warnExitProgram + s.warnSpriteRemove + s.saveShowDialog, 0);
}

// Each key set alone away from its default changes its own field and no
// other: catches two keys sharing a field.
TEST(SettingsFile, EachKeyChangesItsOwnFieldAlone) {
    // Parsing empty text gives every default, which is what each field is compared with.
    const Settings defaults = ParseSettings("");
    for (const SettingKey& key : SettingKeys()) {
        // Takes the key's max, or its min when the default already is the max, so the value
        // differs from the default unless min equals max.
        std::string value = std::to_string(key.def == key.max ? key.min : key.max);
        if (key.kind == SettingKind::Priorities) value = "43210";
        if (key.kind == SettingKind::Folder) value = "elsewhere";
        const Settings s = ParseSettings(std::string("; set one\n") + key.name + "=" + value + ";");
        for (const SettingKey& other : SettingKeys())
            EXPECT_EQ(SettingValueText(s, other) != SettingValueText(defaults, other), &other == &key)
                << key.name << "=" << value << " and " << other.name;
    }
}

// Every number is taken at both ends of its range and refused one past them.
TEST(SettingsFile, EveryNumberKeepsToItsRange) {
    for (const SettingKey& key : SettingKeys()) {
        // Folders and priorities have no numeric range and are skipped.
        if (key.kind != SettingKind::Number && key.kind != SettingKind::Switch) continue;
        const std::string def = std::to_string(key.def);
        // min-1 and max+1 must read back as the default's text.
        const std::pair<int32_t, std::string> cases[] = {{key.min, std::to_string(key.min)},
                                                         {key.max, std::to_string(key.max)},
                                                         {key.min - 1, def},
                                                         {key.max + 1, def}};
        for (const auto& [given, read] : cases) {
            const Settings s =
                ParseSettings(std::string("\n") + key.name + "=" + std::to_string(given) + ";");
            EXPECT_EQ(SettingValueText(s, key), read) << key.name << "=" << given;
        }
    }
}

TEST(SettingsFile, MissingOrUnreadableFileGivesDefaults) {
    TempDir dir;
    LoadedSettings missing = LoadSettings(dir.File("orvel"));
    // A missing file reports fileRead as false and leaves every default in place.
    EXPECT_FALSE(missing.fileRead);
    ExpectAllDefaults(missing.settings);

    // A folder of that name cannot be read as the file.
    TempDir parent;
    std::filesystem::create_directory(parent.File("Brixelo.ini"));
    LoadedSettings folder = LoadSettings(parent.File("orvel"));
    EXPECT_FALSE(folder.fileRead);
    ExpectAllDefaults(folder.settings);
}

TEST(SettingsFile, FileLiesInTheFolderOfArgumentZero) {
    // With no separator the result is the bare file name.
    EXPECT_EQ(SettingsFilePath("orvel"), "Brixelo.ini");
    EXPECT_EQ(SettingsFilePath("/opt/brx/orvel"), "/opt/brx/Brixelo.ini");
    EXPECT_EQ(SettingsFilePath("C:\\Tools\\brx.exe"), "C:\\Tools\\Brixelo.ini");
    // Whichever separator comes last ends the folder.
    EXPECT_EQ(SettingsFilePath("C:\\Tools/bin\\brx.exe"), "C:\\Tools/bin\\Brixelo.ini");
    EXPECT_EQ(SettingsFilePath("/a\\b/orvel"), "/a\\b/Brixelo.ini");
    // The root itself is kept as the folder.
    EXPECT_EQ(SettingsFilePath("/"), "/Brixelo.ini");
}

TEST(SettingsFile, ReadersTakeTheWholeSearchString) {
    const std::string text = "x\nZoom=3;\nName=a b;\n;";
    // The caller passes the line break and '=' as part of the key. The remaining arguments are min
    // 0, max 12 and default 5.
    EXPECT_EQ(IniReadInt(text, "\nZoom=", 0, 12, 5), 3);
    EXPECT_EQ(IniReadInt(text, "\nZoom=", 4, 12, 5), 5);  // below min
    // IniReadIntMax takes only an upper end and a default: 3 above 2 gives the default 9, while 3
    // within 3 is taken.
    EXPECT_EQ(IniReadIntMax(text, "\nZoom=", 2, 9), 9);
    EXPECT_EQ(IniReadIntMax(text, "\nZoom=", 3, 9), 3);
    EXPECT_EQ(IniReadString(text, "\nName=", "."), "a b");
    // The search is case sensitive, so a lowercase name falls back to the given default.
    EXPECT_EQ(IniReadString(text, "\nname=", "."), ".");
}
}  // namespace
