// The settings file kept in the repository, which the build puts beside the
// program: read through the real reader, it must give exactly what the
// program uses when there is no file, with every key found.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/settings_file.h"
#include "files/settings_table.h"
#include "support/fixtures.h"

namespace {
const std::string DefaultFile = std::string(BRIXELO_SOURCE_DIR) + "/resources/Brixelo.ini";

// Every field of the settings, one key per line, so that two can be
// compared and a difference shows by name.
std::string Describe(const Settings& s) {
    std::string out;
    for (const SettingKey& key : SettingKeys())
        out += std::string(key.name) + " [" + SettingValueText(s, key) + "]\n";
    return out;
}

bool IsKey(const std::string& name) {
    for (const SettingKey& key : SettingKeys())
        if (name == key.name) return true;
    return false;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(DefaultSettingsFile, EveryKeyIsFoundWithTheProgramsDefault) {
    std::ifstream in(DefaultFile, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << DefaultFile;
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reader stops at its limit: the whole file, comments too, must lie before it.
    EXPECT_LT(contents.size(), size_t(SettingsTextLimit));

    // Read as the program reads it at start-up, from the folder of argument 0.
    const LoadedSettings loaded = LoadSettings(std::string(BRIXELO_SOURCE_DIR) + "/resources/orvel");
    ASSERT_TRUE(loaded.fileRead);
    const Settings defaults = ParseSettings("");  // what the program takes without a file
    EXPECT_EQ(Describe(loaded.settings), Describe(defaults));

    std::string text;
    ASSERT_TRUE(ReadSettingsText(DefaultFile, text));
    for (const SettingKey& key : SettingKeys()) {
        const std::string search = std::string("\n") + key.name + "=";
        EXPECT_EQ(Occurrences(text, search), 1u) << key.name << " must stand once at the start of a line";
        EXPECT_NE(IniReadString(text, search, "\x01none"), "\x01none") << key.name;
    }

    // No other line looks like an entry to the reader: a misspelt key would
    // silently give its default, and a comment must never be taken for one.
    const std::regex entry("^([A-Za-z0-9_]+)=");
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the first line is never read
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, entry)) continue;
        EXPECT_TRUE(IsKey(m[1].str())) << "\"" << line << "\" reads as a key the program does not know";
    }

    // Each entry is really the one the program reads: another value in its
    // place changes what the program gets.
    for (const SettingKey& key : SettingKeys()) {
        const std::string search = std::string("\n") + key.name + "=";
        if (text.find(search) == std::string::npos) continue;  // reported above
        const size_t start = text.find(search) + search.size();
        const size_t end = text.find(';', start);
        bool changed = false;
        for (const char* other : {"0", "1", "2", "600", "43210", "elsewhere"}) {
            const std::string edited = text.substr(0, start) + other + text.substr(end);
            changed = changed || Describe(ParseSettings(edited)) != Describe(defaults);
        }
        EXPECT_TRUE(changed) << key.name << " changes nothing the program reads";
    }
}

// The shipped file is the table's rendering, byte for byte: a key, range,
// default or note changed in the table shows here until the file follows.
TEST(DefaultSettingsFile, IsWhatTheKeyTableGives) {
    std::ifstream in(DefaultFile, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << DefaultFile;
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, DefaultSettingsText());
}
}  // namespace
