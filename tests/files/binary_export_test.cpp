/*
 * Checks how ExportDataWith picks a writer from a file name and how exports lay out, append and
 * fail. Results are read back from a TempDir and compared with BuildExportStream and
 * CountExportStreams, which give the expected bytes and their count for the same options.
 * ReportCapture collects any message a writer reports.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files/export_fixture.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace export_fixture;

// Graphics then attributes, sort priorities in order, line interleave. For one 8 by 8 cell this is
// the cell's nine bytes as stored.
const StreamOptions Plain = Options(GfxAttr, {0, 1, 2, 3, 4}, InterleaveLine);

TEST(ExportData, WriterFollowsTheLastThreeLettersInAnyCase) {
    struct Case {
        const char* name;
        const char* starts;
    };
    // Case is ignored. Any name not ending in bin or asm, even one with no dot or under three
    // letters, gets the C writer.
    const Case cases[] = {
        {"a.Bin", "bin"}, {"a.BIN", "bin"}, {"a.bin", "bin"},  {"a.asm", "; ASM"}, {"a.AsM", "; ASM"},
        {"a.c", "/* C"},  {"a.h", "/* C"},  {"a.txt", "/* C"}, {"noext", "/* C"},  {"in", "/* C"},
    };
    TempDir dir;
    auto g = MakeGraphic(8, 8, 1, false);
    FillRandom(*g, 4);
    for (const Case& c : cases) {
        ASSERT_TRUE(ExportDataWith(*g, dir.File(c.name), Plain)) << c.name;
        const std::vector<uint8_t> bytes = dir.Read(c.name);
        if (std::string(c.starts) == "bin") {
            EXPECT_EQ(bytes, g->firstFrame->cells) << c.name;  // one cell: 8 rows, then the attribute
        } else {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()).rfind(c.starts, 0), 0u) << c.name;
        }
    }
}

TEST(ExportBinary, Z88dkPrefixIsHeightThenWidthModulo256) {
    struct Case {
        int w, h;
        uint8_t first, second;
    };
    // Height then width, each modulo 256: a width of 256 and height of 192 give 192, 0, and a
    // width of 16 and height of 300 give 44, 16.
    const Case cases[] = {{256, 192, 192, 0}, {16, 300, 44, 16}, {9, 8, 8, 9}};
    TempDir dir;
    for (const Case& c : cases) {
        auto g = MakeGraphic(c.w, c.h, 1, false);
        ASSERT_TRUE(ExportDataWith(*g, dir.File("z.bin"), Plain, {0, 0, 1, 0}));
        const std::vector<uint8_t> bytes = dir.Read("z.bin");
        // Only two bytes are added before the data.
        ASSERT_EQ(bytes.size(), 2 + CountExportStreams(*g, Plain).dataCount);
        EXPECT_EQ(bytes[0], c.first);
        EXPECT_EQ(bytes[1], c.second);
    }
}

TEST(ExportBinary, AppendKeepsWhatTheFileHeld) {
    TempDir dir;
    dir.Write("a.bin", std::vector<uint8_t>{1, 2, 3});
    auto g = MakeGraphic(16, 8, 1, true);
    FillRandom(*g, 8);
    const std::vector<uint8_t> data = BuildExportStream(*g, Plain);
    // Both appends keep the three bytes already there and add the stream once each.
    ASSERT_TRUE(ExportDataWith(*g, dir.File("a.bin"), Plain, {0, 1, 0, 0}));
    ASSERT_TRUE(ExportDataWith(*g, dir.File("a.bin"), Plain, {0, 1, 0, 0}));
    std::vector<uint8_t> expected = {1, 2, 3};
    expected.insert(expected.end(), data.begin(), data.end());
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(dir.Read("a.bin"), expected);
    // Without append the file is replaced.
    ASSERT_TRUE(ExportDataWith(*g, dir.File("a.bin"), Plain));
    EXPECT_EQ(dir.Read("a.bin"), data);
    // A missing file is made, also at the end of a link to it; the link stays.
    std::filesystem::create_symlink("later.bin", dir.File("link.bin"));
    // The link's target later.bin does not exist yet, so both names start out missing.
    for (const char* name : {"new.bin", "link.bin"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ExportDataWith(*g, dir.File(name), Plain, {0, 1, 0, 0}));
        EXPECT_EQ(dir.Read(name), data);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.bin")));
    // Writing through the link created its target.
    EXPECT_EQ(dir.Read("later.bin"), data);
}

TEST(ExportBinary, MaskWithoutAttributeMaskGraphicsOnlyIs16BytesPerCell) {
    TempDir dir;
    auto g = MakeGraphic(24, 16, 2, true);  // 6 cells, 2 frames
    // Graphics only, with a mask and no attribute mask: 8 pixel rows plus 8 mask rows per cell, so
    // 6 cells in 2 frames make 192 bytes.
    ASSERT_TRUE(ExportDataWith(*g, dir.File("m.bin"), Options(GfxOnly, {0, 1, 2, 3, 4}, 0)));
    EXPECT_EQ(dir.Read("m.bin").size(), 6u * 2 * 16);
}

// A graphic far beyond 45000 bytes is written whole: 2 frames of
// 2048 x 2048 with masks.
TEST(ExportBinary, LargestPlanesAreWrittenWhole) {
    TempDir dir;
    auto g = MakeGraphic(2048, 2048, 2, true);
    FillRandom(*g, 13);
    // Mask first, no attribute mask, no zigzag.
    const StreamOptions o = Options(AttrGfx, {2, 1, 0, 4, 3}, InterleaveColumn, 1, 0, 0);
    ASSERT_TRUE(ExportDataWith(*g, dir.File("big.bin"), o));
    const std::vector<uint8_t> bytes = dir.Read("big.bin");
    // 2048 by 2048 is 256 by 256, or 65536 cells. Each frame gives 16 pixel and mask bytes plus
    // one attribute per cell.
    EXPECT_EQ(bytes.size(), 65536u * 2 * (16 + 1));
    EXPECT_EQ(bytes, BuildExportStream(*g, o));
}

TEST(ExportData, AFileThatCannotBeWrittenIsReportedAndChangesNothing) {
    TempDir dir;
    auto g = MakeGraphic(16, 16, 1, true);
    FillRandom(*g, 6);
    g->modified = 1;
    const std::vector<uint8_t> cells = g->firstFrame->cells;
    const std::string missingFolder = dir.File("no/such/folder/");
    // A file in a missing folder for each writer, a device that refuses writes, and a folder.
    const std::string paths[] = {missingFolder + "x.bin", missingFolder + "x.asm", missingFolder + "x.c",
                                 "/dev/full.bin", dir.Path()};
    for (const std::string& path : paths) {
        for (int append : {0, 1}) {
            ReportCapture reports;
            // /dev/full opens but refuses every byte; a folder does not open.
            const std::string target = path == "/dev/full.bin" ? "/dev/full" : path;
            EXPECT_FALSE(ExportDataWith(*g, target, Plain, {0, append, 0, 0})) << target;
            // Each failure gives exactly one warning naming the path.
            EXPECT_EQ(reports.messages,
                      (std::vector<ReportedMessage>{{"Saving " + target + " failed!", "Warning!"}}))
                << target;
        }
    }
    // A failed export leaves the modified flag and the pixels as they were.
    EXPECT_EQ(g->modified, 1);
    EXPECT_EQ(g->firstFrame->cells, cells);
}

TEST(ExportData, ASuccessfulExportReportsNothingAndKeepsModified) {
    TempDir dir;
    for (int modified : {0, 1}) {
        auto g = MakeGraphic(16, 16, 1, false);
        g->modified = modified;
        ReportCapture reports;
        for (const char* name : {"x.bin", "x.asm", "x.c"})
            EXPECT_TRUE(ExportDataWith(*g, dir.File(name), Plain));
        EXPECT_TRUE(reports.messages.empty());
        // Exporting neither clears nor sets the modified flag.
        EXPECT_EQ(g->modified, modified);
    }
}

}  // namespace
