// Every reader given something that is no regular file (a named pipe with
// no writer, a folder, /dev/zero, a socket) answers at once and reports it
// as a file it cannot use, instead of waiting for a writer or reading
// endless zeros.
#include "support/special_files.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <chrono>
#include <filesystem>

#include "decoder/picture_decoder.h"
#include "files/export_stream.h"
#include "files/file_test_support.h"
#include "files/settings_file.h"
#include "graphic/graphic.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

using std::chrono::milliseconds;
// Handed to every PipeRelease below; each test checks Blocked() only after the call under test has
// returned.
constexpr milliseconds Answer(1000);  // a reader that waits longer is taken as blocked

// Covers every extension and every special kind. Each case must give no layers, the given path
// still recorded, and exactly the warning a missing file gives.
TEST(SpecialFiles, TheLoaderReportsThemAsFilesThatCannotBeOpened) {
    EnsureImageHandlers();
    TempDir dir;
    for (const char* extension : {".brx", ".scr", ".png", ".gif", ".abc"}) {
        for (const SpecialFile& file : MakeSpecialFiles(dir.Path(), "g", extension)) {
            SCOPED_TRACE(file.kind + " " + file.path);
            // A new capture per case, so the compared messages hold only this file's report.
            ReportCapture reports;
            Graphic g;
            {
                // The release lives only in this block and ends before the results are checked.
                PipeRelease release(file.path, Answer);
                g.LoadFromFile(file.path);
                EXPECT_FALSE(release.Blocked()) << "the loader waited for a writer";
            }
            EXPECT_EQ(g.firstFrame->loadedLayers, 0);
            // The path is kept even though nothing was loaded.
            EXPECT_EQ(g.path, file.path);
            EXPECT_EQ(reports.messages,
                      (std::vector<ReportedMessage>{{file.path + " doesn't exist!", "Warning!"}}));
        }
    }
}

TEST(SpecialFiles, BinaryImportTakesThemAsMissingFiles) {
    TempDir dir;
    Graphic g(16, 8, false, 0);
    g.firstFrame->SetPixel(1, 1, true);
    // The cells are copied once, so the check at the end also shows that no earlier kind changed
    // them.
    const std::vector<uint8_t> cells = g.firstFrame->cells;
    for (const SpecialFile& file : MakeSpecialFiles(dir.Path(), "data", ".bin")) {
        SCOPED_TRACE(file.kind);
        ReportCapture reports;
        {
            PipeRelease release(file.path, Answer);
            EXPECT_FALSE(g.ImportBinary(file.path, GfxAttr, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0));
            EXPECT_FALSE(release.Blocked()) << "binary import waited for a writer";
        }
        // Every kind yields the same size report, -1, so each is handled as a file whose size
        // cannot be had.
        EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{"Size: -1, expected: 18", "Warning!"}}));
        EXPECT_EQ(g.firstFrame->cells, cells);
    }
}

TEST(SpecialFiles, ASettingsFileThatIsNoFileGivesTheDefaults) {
    // These strings must equal SpecialFile::kind exactly; otherwise made stays false and the
    // assertion stops the case.
    for (const char* kind : {"named pipe", "folder", "link to /dev/zero", "socket"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        // Each kind made under the settings file's own name.
        bool made = false;
        // All kinds are made, and only the one being tested is renamed to the settings file's
        // name.
        for (const SpecialFile& file : MakeSpecialFiles(dir.Path(), "x", "")) {
            if (file.kind != kind) continue;
            // rename moves the entry itself, so a link stays a link to /dev/zero.
            std::filesystem::rename(file.path, dir.File("Brixelo.ini"));
            made = true;
        }
        ASSERT_TRUE(made);
        // Made before both reads, so it covers ReadSettingsText and LoadSettings alike.
        PipeRelease release(dir.File("Brixelo.ini"), Answer);
        std::string text = "left over";
        EXPECT_FALSE(ReadSettingsText(dir.File("Brixelo.ini"), text));
        // Given a path inside the folder that holds the special settings file.
        const LoadedSettings loaded = LoadSettings(dir.File("orvel"));
        EXPECT_FALSE(release.Blocked()) << "the settings were waited for";
        EXPECT_FALSE(loaded.fileRead);
        // Settings that were never read keep their defaults, e.g. zoom index 5.
        EXPECT_EQ(loaded.settings.zoomIndex, 5);
        EXPECT_EQ(loaded.settings.windowWidth, 500);
        EXPECT_EQ(loaded.settings.openFilePath, ".");
    }
}

TEST(SpecialFiles, ThePictureDecoderRefusesThem) {
    EnsureImageHandlers();
    TempDir dir;
    for (const SpecialFile& file : MakeSpecialFiles(dir.Path(), "p", ".png")) {
        SCOPED_TRACE(file.kind);
        wxImage picture;
        // Scoped to the whole loop body, so it ends after the checks of each kind.
        PipeRelease release(file.path, Answer);
        EXPECT_FALSE(DecodePictureFile(file.path, picture, 256, 192));
        EXPECT_FALSE(release.Blocked()) << "the decoder waited for a writer";
        EXPECT_FALSE(picture.IsOk());
    }
}

// The data writers, appending or replacing, refuse them too: an export to
// a pipe without a reader must not wait for one.
TEST(SpecialFiles, DataExportsRefuseThemWithoutWaiting) {
    TempDir dir;
    Graphic g(16, 8, false, 0);
    g.firstFrame->SetPixel(1, 1, true);
    for (const char* extension : {".bin", ".asm", ".c"}) {
        for (const SpecialFile& file : MakeSpecialFiles(dir.Path(), "out", extension)) {
            // Each file is tried both appended to and replaced, six runs per kind.
            for (int append : {0, 1}) {
                SCOPED_TRACE(file.kind + " " + file.path + (append ? " appended" : " replaced"));
                ReportCapture reports;
                {
                    PipeRelease release(file.path, Answer);
                    EXPECT_FALSE(g.ExportData(file.path, 0, 0, 1, 2, 3, 4, 0, 0, append, 0, 0, 0, 0, 0, 0));
                    EXPECT_FALSE(release.Blocked()) << "the export waited for a reader";
                }
                // Each run reports one failed save, whether appending or replacing.
                EXPECT_EQ(reports.messages,
                          (std::vector<ReportedMessage>{{"Saving " + file.path + " failed!", "Warning!"}}));
            }
        }
    }
}

// The readers still take regular files through links, and the file's own
// bytes as before.
TEST(SpecialFiles, ALinkToARegularFileStillReads) {
    TempDir dir;
    Graphic g(8, 8, false, 0);
    g.firstFrame->SetPixel(0, 0, true);
    ASSERT_TRUE(g.SaveToFile(dir.File("real.brx")));
    // symlink returns 0 on success; the link then leads to the regular file just saved.
    ASSERT_EQ(symlink(dir.File("real.brx").c_str(), dir.File("link.brx").c_str()), 0);
    ReportCapture reports;
    Graphic back;
    back.LoadFromFile(dir.File("link.brx"));
    EXPECT_TRUE(reports.messages.empty());
    // One layer, because the graphic was made without a mask.
    ASSERT_EQ(back.firstFrame->loadedLayers, 1);
    EXPECT_EQ(back.firstFrame->cells, g.firstFrame->cells);
}

}  // namespace
