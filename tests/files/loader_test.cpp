/*
 * Checks how a path gives a graphic its names and kind, and how loading and saving pick a reader
 * or writer from that kind in any case. Each failure must give exactly one warning and leave an
 * empty placeholder frame, while a save must clear the modified flag and rename the graphic only
 * when the native format is written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_names.h"
#include "graphic/graphic.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

// The last four characters go whenever the part after the last separator has at least four, dot or
// not: "shot.tiff" keeps "shot." and ".brx" leaves nothing. A separator at index 0 is the one
// difference between the two names.
TEST(Loader, NameRules) {
    struct Case {
        const char* path;
        const char* loaderName;
        const char* writerName;
    };
    const Case cases[] = {
        {"C:\\gfx\\ship.brx", "ship", "ship"},
        {"/home/me/gfx/ship.brx", "ship", "ship"},
        {"ship.brx", "ship", "ship"},
        {"\\ship.brx", "\\ship", "ship"},  // a leading separator stays for the loader
        {"/ship.brx", "/ship", "ship"},
        {"a/b\\c.scr", "c", "c"},  // the later of the two separators
        {"dir/shot.tiff", "shot.", "shot."},
        {"dir/.brx", "", ""},
        {"dir/abc", "abc", "abc"},  // too short to lose an extension
        {"ab", "ab", "ab"},
        {"/ab", "/ab", "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoaderName(c.path), c.loaderName) << c.path;
        EXPECT_EQ(WriterName(c.path), c.writerName) << c.path;
    }
}

// A name shorter than three characters is upper-cased whole, as "x" gives "X".
TEST(Loader, KindIsTheLastThreeCharactersUpperCased) {
    EXPECT_EQ(FileKind("ship.brx"), "BRX");
    EXPECT_EQ(FileKind("SHOT.Tiff"), "IFF");
    EXPECT_EQ(FileKind("photo.jpeg"), "PEG");
    EXPECT_EQ(FileKind("x"), "X");
}

// A failed load must leave one frame with no layers, size, cells, next frame, mask or zoom
// bitmaps.
void ExpectPlaceholder(const Graphic& g) {
    ASSERT_NE(g.firstFrame, nullptr);
    EXPECT_EQ(g.firstFrame->loadedLayers, 0);
    EXPECT_EQ(g.firstFrame->width, 0);
    EXPECT_EQ(g.firstFrame->height, 0);
    EXPECT_TRUE(g.firstFrame->cells.empty());
    EXPECT_EQ(g.firstFrame->next, nullptr);
    EXPECT_EQ(g.firstFrame->mask, nullptr);
    EXPECT_FALSE(g.firstFrame->HoldsZoomBitmaps());
}

// An unknown kind such as ".abc" gets the same warning as a known one, so existence is checked
// before the kind; path and name are still set.
TEST(Loader, MissingFileIsReportedWhateverItsKind) {
    TempDir dir;
    for (const char* file : {"none.brx", "none.scr", "none.png", "none.abc"}) {
        ReportCapture reports;
        Graphic g;
        const std::string path = dir.File(file);
        g.LoadFromFile(path);
        ASSERT_EQ(reports.messages.size(), 1u) << file;
        EXPECT_EQ(reports.messages[0], (ReportedMessage{path + " doesn't exist!", "Warning!"}));
        ExpectPlaceholder(g);
        EXPECT_EQ(g.path, path);
        EXPECT_EQ(g.name, "none");
    }
}

TEST(Loader, FolderIsReportedLikeAFileThatCannotBeOpened) {
    // On this platform a folder opens as an empty stream; as a screen it
    // would otherwise load as a blank picture without a message.
    TempDir dir;
    for (const char* file : {"pic.scr", "pic.brx", "pic.png", "pic.abc"}) {
        const std::string path = dir.File(file);
        std::filesystem::create_directory(path);
        ReportCapture reports;
        Graphic g;
        g.LoadFromFile(path);
        ASSERT_EQ(reports.messages.size(), 1u) << file;
        EXPECT_EQ(reports.messages[0], (ReportedMessage{path + " doesn't exist!", "Warning!"}));
        ExpectPlaceholder(g);
    }
}

TEST(Loader, UnknownKindIsRefused) {
    TempDir dir;
    for (const char* file : {"pic.abc", "photo.jpeg", "notes.txt"}) {
        // The content starts like a native header, so only the extension can refuse these files.
        dir.Write(file, std::string("Brx\0\0\x08", 6));
        ReportCapture reports;
        Graphic g;
        g.LoadFromFile(dir.File(file));
        ASSERT_EQ(reports.messages.size(), 1u) << file;
        EXPECT_EQ(reports.messages[0],
                  (ReportedMessage{dir.File(file) + " is an invalid file!", "Warning!"}));
        ExpectPlaceholder(g);
    }
}

TEST(Loader, KindChoosesTheReaderInAnyCase) {
    TempDir dir;
    Graphic source(16, 8, false, 0);
    source.firstFrame->Cell(1, 0)[3] = 0x5A;
    ASSERT_TRUE(source.SaveToFile(dir.File("SHIP.BRX")));
    ReportCapture reports;
    Graphic g;
    g.LoadFromFile(dir.File("SHIP.BRX"));
    EXPECT_TRUE(reports.messages.empty());
    ASSERT_EQ(g.firstFrame->loadedLayers, 1);
    EXPECT_EQ(g.name, "SHIP");
    EXPECT_EQ(g.firstFrame->width, 16);
    EXPECT_EQ(g.firstFrame->Cell(1, 0)[3], 0x5A);

    // The same bytes under a screen name are read as a (short) screen.
    dir.Write("ship.Scr", dir.Read("SHIP.BRX"));
    Graphic s;
    s.LoadFromFile(dir.File("ship.Scr"));
    // The size comes from the reader chosen by the kind, not from the 16 × 8 in the bytes.
    EXPECT_EQ(s.firstFrame->width, 256);
    EXPECT_EQ(s.firstFrame->height, 192);
}

TEST(Loader, SaveChoosesNativeOrScreenByTheName) {
    TempDir dir;
    Graphic g(256, 192, false, 0);
    g.modified = 1;
    ASSERT_TRUE(g.SaveToFile(dir.File("pic.txt")));
    EXPECT_EQ(g.name, "pic");
    EXPECT_EQ(g.modified, 0);
    const std::vector<uint8_t> native = dir.Read("pic.txt");
    // "pic.txt" is no screen name, so the native writer is used: a 14-byte header plus 32 × 24 =
    // 768 cells at 9 bytes each without a mask.
    ASSERT_EQ(native.size(), 14u + 768u * 9u);
    EXPECT_EQ(std::string(native.begin(), native.begin() + 4), std::string("Brx\0", 4));

    g.modified = 1;
    g.name = "NEW00";
    ASSERT_TRUE(g.SaveToFile(dir.File("pic.sCr")));
    // The screen writer leaves the name as it was.
    EXPECT_EQ(g.name, "NEW00");
    EXPECT_EQ(g.modified, 0);
    EXPECT_EQ(dir.Read("pic.sCr").size(), 6912u);
}

TEST(Loader, FailedSaveIsReportedAndChangesNothing) {
    TempDir dir;
    for (const char* file : {"missing/pic.brx", "missing/pic.scr"}) {
        Graphic g(256, 192, true, 3);
        g.modified = 1;
        ReportCapture reports;
        const std::string path = dir.File(file);
        // The folder "missing" is never made, so both writers fail; the flag and the constructor's
        // name must stay as they were.
        EXPECT_FALSE(g.SaveToFile(path)) << file;
        ASSERT_EQ(reports.messages.size(), 1u) << file;
        EXPECT_EQ(reports.messages[0], (ReportedMessage{"Saving " + path + " failed!", "Warning!"}));
        EXPECT_EQ(g.modified, 1) << file;
        EXPECT_EQ(g.name, "NEW03") << file;
    }
}

}  // namespace
