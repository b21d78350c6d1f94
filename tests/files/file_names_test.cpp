// File names whose bytes are not UTF-8: every reader and writer opens
// exactly the file named, and its messages carry the name's own bytes.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/file_test_support.h"
#include "files/settings_file.h"
#include "graphic/graphic.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// "café" in Latin-1, and the UTF-8 spelling the locale conversion made of it.
const std::string Latin1 = "caf\xE9";
const std::string Utf8Spelling = "caf\xC3\xA9";

// The error_code overload makes a failed query give false instead of throwing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

// The fixed seed makes two samples of the same size equal, so a reader can compare what it loaded
// against a fresh sample.
std::unique_ptr<Graphic> Sample(int w, int h) {
    auto g = std::make_unique<Graphic>(w, h, false, 0);
    FillRandom(*g->firstFrame, 5);
    return g;
}

// One writer and reader pair, run on a file whose name holds the Latin-1 byte.
struct Case {
    const char* what;
    const char* extension;
    // Writes the file at path (or puts one there); true on success.
    std::function<bool(const std::string& path, TempDir& dir)> write;
    // Reads it back; true when it was read as written.
    std::function<bool(const std::string& path)> read;
};

// Compares pixel sizes and the raw cell bytes.
bool SameCells(const CellPlane& a, const CellPlane& b) {
    return a.width == b.width && a.height == b.height && a.cells == b.cells;
}

// The data writer is chosen by the path's last letters.
bool ExportData(const std::string& path) {
    const auto g = Sample(16, 8);
    return g->ExportData(path, GfxAttr, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(FileNames, EveryReaderAndWriterOpensExactlyTheFileNamed) {
    EnsureImageHandlers();
    const Case cases[] = {
        {"native file", ".brx",
         [](const std::string& p, TempDir&) {
             const auto g = Sample(24, 16);
             // The saved graphic's name must keep the Latin-1 bytes of the file name.
             return g->SaveToFile(p) && g->name.find(Latin1) != std::string::npos;
         },
         [](const std::string& p) {
             const auto want = Sample(24, 16);
             Graphic g;
             g.LoadFromFile(p);
             // loadedLayers of 1 means the file was read; it stays 0 when a load fails.
             return g.firstFrame->loadedLayers == 1 && g.name.find(Latin1) != std::string::npos &&
                    SameCells(*g.firstFrame, *want->firstFrame);
         }},
        {"screen file", ".scr",
         [](const std::string& p, TempDir&) {
             const auto g = Sample(256, 192);
             return g->SaveToFile(p);
         },
         [](const std::string& p) {
             const auto want = Sample(256, 192);
             Graphic g;
             g.LoadFromFile(p);
             return g.firstFrame->loadedLayers == 1 && SameCells(*g.firstFrame, *want->firstFrame);
         }},
        {"picture import and image export", ".png",
         [](const std::string& p, TempDir&) {
             const auto g = Sample(40, 24);
             // Frame 1 is written as a picture, which the loader then imports. The imported
             // graphic's path must keep the Latin-1 bytes.
             return g->ExportImage(p, 1);
         },
         [](const std::string& p) {
             Graphic g;
             g.LoadFromFile(p);
             return g.firstFrame->loadedLayers == 1 && g.firstFrame->width == 40 &&
                    g.path.find(Latin1) != std::string::npos;
         }},
        {"picture import of a picture made elsewhere", ".bmp",
         [](const std::string& p, TempDir& dir) {
             // The image library saves under an ASCII name, and std::rename moves the file byte
             // for byte, so only the loader sees the Latin-1 name.
             wxImage picture(10, 6, true);
             return picture.SaveFile(wxString(dir.File("plain.bmp")), wxBITMAP_TYPE_BMP) &&
                    !std::rename(dir.File("plain.bmp").c_str(), p.c_str());
         },
         [](const std::string& p) {
             Graphic g;
             g.LoadFromFile(p);
             return g.firstFrame->loadedLayers == 1 && g.firstFrame->width == 10;
         }},
        {"data export and binary import", ".bin",
         [](const std::string& p, TempDir&) { return ExportData(p); },
         [](const std::string& p) {
             const auto want = Sample(16, 8);
             Graphic g(16, 8, false, 0);
             // Imports into a graphic of the same size with the same stream options the export
             // used, so the cells must come back unchanged.
             return g.ImportBinary(p, GfxAttr, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0) &&
                    SameCells(*g.firstFrame, *want->firstFrame);
         }},
        {"assembler export", ".asm", [](const std::string& p, TempDir&) { return ExportData(p); },
         [](const std::string& p) { return fs::file_size(fs::path(p)) > 0; }},
        {"C export", ".c", [](const std::string& p, TempDir&) { return ExportData(p); },
         [](const std::string& p) { return fs::file_size(fs::path(p)) > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case keeps one case's file from satisfying another's checks.
        TempDir dir;
        const std::string path = dir.File(Latin1 + c.extension);
        // Collects every message reported while in scope; a clean run reports none.
        ReportCapture reports;
        ASSERT_TRUE(c.write(path, dir));
        EXPECT_TRUE(Exists(path));
        // A file under the UTF-8 spelling would mean the name went through the locale conversion.
        EXPECT_FALSE(Exists(dir.File(Utf8Spelling + c.extension)));
        EXPECT_TRUE(c.read(path));
        EXPECT_TRUE(reports.messages.empty());
    }
}

TEST(FileNames, SettingsAreReadFromAFolderNamedInAnyBytes) {
    TempDir dir;
    const std::string folder = dir.File(Latin1);
    fs::create_directory(fs::path(folder));
    // LoadSettings is given a path inside the folder and reads Brixelo.ini beside it, so Zoom=3
    // must arrive as zoomIndex 3.
    std::ofstream(folder + "/Brixelo.ini") << "; settings\nZoom=3;\n";
    const LoadedSettings loaded = LoadSettings(folder + "/orvel");
    EXPECT_TRUE(loaded.fileRead);
    EXPECT_EQ(loaded.settings.zoomIndex, 3);
}

// The failures name the file in its own bytes; the window layer turns them
// into text for the message box.
TEST(FileNames, MessagesCarryTheNamesOwnBytes) {
    EnsureImageHandlers();
    TempDir dir;
    struct Failure {
        std::string file, text;
    };
    dir.Write(Latin1 + ".gif", std::string("not a picture"));
    const Failure failures[] = {
        {Latin1 + ".brx", " doesn't exist!"},
        {Latin1 + ".gif", " is an invalid file!"},
    };
    for (const Failure& f : failures) {
        ReportCapture reports;
        Graphic g;
        g.LoadFromFile(dir.File(f.file));
        EXPECT_EQ(g.firstFrame->loadedLayers, 0);
        ASSERT_EQ(reports.messages.size(), 1u);
        // The message is the full path in its own bytes followed by the fixed text.
        EXPECT_EQ(reports.messages[0].text, dir.File(f.file) + f.text);
    }

    ReportCapture reports;
    const auto g = Sample(8, 8);
    // An unknown extension makes the export fail with one warning and create no file; the message
    // keeps the Latin-1 byte.
    const std::string unknown = dir.File("out\xE9.abc");
    EXPECT_FALSE(g->ExportImage(unknown, 1));
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], (ReportedMessage{"Saving " + unknown + " failed!", "Warning!"}));
    EXPECT_FALSE(Exists(unknown));
}

}  // namespace
