#pragma once
// Reading Brixelo.ini: the whole text is searched for a line break, the key
// and "=", and the value runs to the next ";". The keys are in
// settings_table.h.
#include <cstdint>
#include <string>

#include "files/output_options.h"
#include "graphic/cell_plane.h"

// The text of the settings file is its first 9999 characters at most.
constexpr int SettingsTextLimit = 9999;

// The value of key when it is found and lies in min..max (both inclusive),
// else def. key is the whole search string: "\n", the name and "=".
int32_t IniReadInt(const std::string& text, const std::string& key, int32_t min, int32_t max, int32_t def);
// IniReadInt with min 0.
int32_t IniReadIntMax(const std::string& text, const std::string& key, int32_t max, int32_t def);
// The value of key when it is found (possibly empty), else def.
std::string IniReadString(const std::string& text, const std::string& key, const std::string& def);

// The settings file beside the program that argument 0 names: its folder is
// everything up to the last "\" or "/", nothing for a bare program name.
std::string SettingsFilePath(const std::string& argv0);

// Reads the settings text of the file at path: at most its first 9999
// characters, stopping at a NUL, line breaks as "\n", with ";" appended.
// Returns false when the file cannot be opened or read.
bool ReadSettingsText(const std::string& path, std::string& text);

// The main window's size limits. They live with the settings because a saved
// window size outside them is not taken; the window holds to them itself.
constexpr int MinWindowWidth = 470, MinWindowHeight = 260;
constexpr int MaxWindowWidth = 4096, MaxWindowHeight = 2048;
// The sizes the New dialog offers, and so the only ones the settings give it.
constexpr int NewSizeMin = 1, NewSizeMax = MaxPlaneSize;
// The cursor modes a start may choose (pixel, select, attributes) and the
// effects targets (pixels and attributes, pixels, attributes): the window
// layer checks them against the editor's own.
constexpr int MaxStartCursorMode = 2;
constexpr int MaxEffectsTarget = 2;
// The sort priorities as five digits, the fastest key first; the default is
// no permutation of 0 to 4, so it gives the natural order.
constexpr int32_t MaxPrioritiesValue = 43210;
constexpr int32_t DefaultPriorities = 668;
constexpr char DefaultFolder[] = ".";  // the current folder

// Every preference the settings file gives, already in the form the editor
// keeps it (the sort priorities as a permutation, interleave 3 as 0).
struct Settings {
    int32_t zoomIndex;
    bool autoZoom;
    int32_t windowWidth, windowHeight;
    int32_t cursorMode;
    int32_t ink, paper, bright, flash;
    bool pixelGrid, charGrid;
    int32_t newSizeX, newSizeY;
    OutputOptions output;  // sortPriorities to asmType
    int32_t defaultExport;
    int32_t effectsTarget;
    bool effectsShift, effectsByChar;
    bool rememberOpenFilePath, rememberImportImagePath, rememberSavePath, rememberExportDataPath,
        rememberExportImagePath;
    std::string openFilePath, importImagePath, savePath, exportDataPath, exportImagePath;
    int32_t warnCloseFile, warnExitProgram, warnSpriteRemove, saveShowDialog;
};

// The settings in a settings text; a key the text lacks takes its default,
// so an empty text gives every default.
Settings ParseSettings(const std::string& text);

struct LoadedSettings {
    Settings settings;
    bool fileRead;  // false: the file could not be read, all are defaults
};

// Reads the settings file beside the program named by argv0.
LoadedSettings LoadSettings(const std::string& argv0);
