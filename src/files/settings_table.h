#pragma once
// Every key of the settings file in one table: its name, the range and the
// default of its value, the field of Settings it sets, and how the shipped
// Brixelo.ini shows it. The reader, the shipped file and the tests take the
// keys from here.
#include <cstdint>
#include <string>
#include <vector>

#include "files/settings_file.h"

enum class SettingKind {
    Number,      // an integer in min..max, into number or option
    Switch,      // 0 or 1, into flag
    Priorities,  // five digits, min..max, into sortPriorities (see ParseSettings)
    Interleave,  // a mode in min..max into option; 3, which names none, as 0
    Folder,      // any text, DefaultFolder by default, into folder
};

struct SettingKey {
    const char* name;
    SettingKind kind;
    int32_t min, max, def;  // unused for a folder
    // The field the value goes to; the kind says which one is set.
    int32_t Settings::*number;
    int32_t OutputOptions::*option;
    bool Settings::*flag;
    std::string Settings::*folder;
    const char* section;  // the heading the shipped file puts before the key, or none
    const char* comment;  // the note after it there, or none; "{range}" shows min..max
};

// The keys in the order they are read, which is the order of the shipped file.
const std::vector<SettingKey>& SettingKeys();

// The value of key's field in s, written as the settings file writes it.
std::string SettingValueText(const Settings& s, const SettingKey& key);

// The settings file shipped with the program: every key with its default,
// under headings and with notes.
std::string DefaultSettingsText();
