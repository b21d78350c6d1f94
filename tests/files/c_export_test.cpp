/*
 * Checks the C source export from end to end. Each test writes a graphic through ExportDataWith
 * into a temporary folder, reads the text back and compares it whole or line by line. The text is
 * a fixed banner, then a comment block summing up the graphic and the chosen stream options, then
 * one unsigned char array whose length counts every byte written. Summary lines that do not apply
 * are left out. Numbers are right-aligned in three characters, and each data line holds up to
 * eight of them.
 */
#include <gtest/gtest.h>

#include "files/export_fixture.h"
#include "files/export_summary.h"
#include "support/temp_dir.h"

namespace {

using namespace export_fixture;

// Sort priority codes in their plain order. The summaries below show 0 as X char, 1 as Char line,
// 2 as Y char, 3 as Mask and 4 as Frame number, and in the data the first one listed changes
// fastest.
const std::vector<int> Default = {0, 1, 2, 3, 4};
// The banner every C export starts with, blank line included. FullSummaryWithEveryOptionalLine
// checks that it is all that comes before the summary block.
const std::string Head =
    "/* C source file created by Brixelo v1.21                                */\n"
    "/* Written by Brixelo, the graphics editor for ZX Spectrum developers    */\n"
    "\n";

// EXPECT rather than ASSERT reports a failed export but still hands back the text, so the caller's
// comparison runs as well.
std::string ExportC(const Graphic& g, const StreamOptions& o, const WriterSettings& w = {}) {
    TempDir dir;
    EXPECT_TRUE(ExportDataWith(g, dir.File("out.c"), o, w));
    return dir.ReadText("out.c");
}

// Matches whole lines only, so a bare label or a line with different spacing does not count as
// present.
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text))
        if (l == line) return true;
    return false;
}

// An 8 by 8 graphic is one cell, so its eight pixel rows plus the attribute make the array length
// 9. With a single cell, one frame and no mask, the sort line names only Char line.
TEST(CExport, OneCellGraphicWholeFile) {
    auto g = MakeGraphic(8, 8, 1, false);
    // Rows 0 to 7 of cell 0 get 0, 30, … 210. Index 8, the attribute, keeps the value MakeGraphic
    // gave it, which the output shows as 56.
    for (int r = 0; r < 8; ++r) g->firstFrame->cells[size_t(r)] = uint8_t(r * 30);
    EXPECT_EQ(ExportC(*g, Options(GfxAttr, Default, InterleaveLine)), Head +
                                                                          "/*\n"
                                                                          "GRAPHIC DATA:\n"
                                                                          "Pixel Size:      (  8,   8)\n"
                                                                          "Char Size:       (  1,   1)\n"
                                                                          "Sort Priorities: Char line\n"
                                                                          "Data Outputted:  Gfx+Attr\n"
                                                                          "Interleave:      Line\n"
                                                                          "Mask:            No\n"
                                                                          "*/\n"
                                                                          "\n"
                                                                          "unsigned char NEW01[9] = {\n"
                                                                          "  0, 30, 60, 90,120,150,180,210,\n"
                                                                          " 56};\n");
}

// Every optional summary line at once: several frames, mask, attribute mask, zigzag and the z88dk
// size bytes. The width 2048 also shows that a number longer than three characters is printed in
// full, and the graphic's name becomes the array name unchanged.
TEST(CExport, FullSummaryWithEveryOptionalLine) {
    auto g = MakeGraphic(2048, 16, 3, true, "not an identifier!");
    const std::string text =
        ExportC(*g, Options(AttrOnly, {4, 0, 3, 1, 2}, InterleaveSprite, 1, 1, 1, 71), {0, 0, 1, 0});
    const size_t summary = text.find("/*\nGRAPHIC DATA:");
    ASSERT_NE(summary, std::string::npos);
    EXPECT_EQ(text.substr(0, summary), Head);
    // The summary block runs up to the array declaration. The z88dk note appears because the
    // writer settings {0, 0, 1, 0} set z88dkSize.
    EXPECT_EQ(text.substr(summary, text.find("unsigned char") - summary),
              "/*\n"
              "GRAPHIC DATA:\n"
              "Pixel Size:      (2048,  16)\n"
              "Char Size:       (256,   2)\n"
              "Frames:             3\n"
              "Sort Priorities: Frame number, X char, Mask, Char line, Y char\n"
              "Data Outputted:  Attr\n"
              "Interleave:      Sprite\n"
              "Mask:            Yes, including attributes and before graphic\n"
              "Attribute Mask:   71\n"
              "Zigzag:          Horizontal\n"
              "First two bytes are y and x pixel size, for z88dk libraries\n"
              "*/\n"
              "\n");
    // 256 x 2 cells, 3 frames, 2 attribute bytes each, plus the two sizes.
    EXPECT_TRUE(HasLine(text, "unsigned char not an identifier![3074] = {"));
    // The two size bytes come first, height then width: 16, then 0 for the width of 2048.
    EXPECT_TRUE(HasLine(text, " 16,   0, "));
}

// Table driven: each case builds its own graphic and lists the lines that must appear and the
// lines that must not.
TEST(CExport, SummaryLinesDependOnTheGraphicAndOptions) {
    struct Case {
        const char* what;
        int w, h, frames;
        bool mask;
        StreamOptions options;
        std::vector<std::string> present, absent;
    };
    const std::string sortLine = "Sort Priorities: ";
    const Case cases[] = {
        {"one frame, one cell: only char line",
         8,
         8,
         1,
         false,
         Options(GfxAttr, Default, 0),
         {sortLine + "Char line"},
         {"Frames:            1"}},
        {"wide and high, no mask",
         16,
         16,
         1,
         false,
         Options(GfxAttr, Default, 0),
         {sortLine + "X char, Char line, Y char"},
         {}},
        {"mask and frames",
         8,
         8,
         2,
         true,
         Options(GfxOnly, Default, InterleaveFrames),
         {sortLine + "Char line, Mask, Frame number", "Frames:             2", "Mask:            Yes",
          "Interleave:      Frames", "Data Outputted:  Gfx"},
         {}},
        {"attribute mask without mask still listed",
         8,
         8,
         1,
         false,
         Options(AttrGfx, Default, 1, 0, 1, 0, 0),
         {"Mask:            No", "Attribute Mask:    0", "Data Outputted:  Attr+Gfx",
          "Interleave:      Character"},
         {}},
        {"zigzag with X after char line is not mentioned",
         16,
         8,
         1,
         false,
         Options(GfxAttr, {1, 0, 2, 3, 4}, 2, 0, 0, 1),
         {"Interleave:      Column"},
         {"Zigzag:          Horizontal"}},
        {"mask before graphic",
         8,
         8,
         1,
         true,
         Options(GfxAttr, Default, 0, 1),
         {"Mask:            Yes, before graphic"},
         {}},
        {"mask with attributes",
         8,
         8,
         1,
         true,
         Options(GfxAttr, Default, 0, 0, 1),
         {"Mask:            Yes, including attributes"},
         {}},
    };
    for (const Case& c : cases) {
        auto g = MakeGraphic(c.w, c.h, c.frames, c.mask);
        const std::string text = ExportC(*g, c.options);
        // The case text and the line go into the failure message, so a failing check names its
        // case.
        for (const std::string& l : c.present) EXPECT_TRUE(HasLine(text, l)) << c.what << ": " << l;
        for (const std::string& l : c.absent) EXPECT_FALSE(HasLine(text, l)) << c.what << ": " << l;
    }
}

// Bytes are numbered from 1 in the order the Default priorities emit them, X char before Char
// line, so the expected lines simply count up. Only the last lines of each file are checked.
TEST(CExport, DataLinesHoldEightNumbersAndTheLastEndsTheArray) {
    struct Case {
        int w, h;
        int dataOutputted;
        std::vector<std::string> tail;  // the lines from the declaration on
    };
    const Case cases[] = {
        {16,
         8,
         GfxOnly,
         {"unsigned char NEW01[16] = {", "  1,  2,  3,  4,  5,  6,  7,  8,",
          "  9, 10, 11, 12, 13, 14, 15, 16};"}},
        {8, 8, GfxOnly, {"unsigned char NEW01[8] = {", "  1,  2,  3,  4,  5,  6,  7,  8};"}},
        {8, 8, GfxAttr, {"unsigned char NEW01[9] = {", "  1,  2,  3,  4,  5,  6,  7,  8,", "255};"}},
    };
    for (const Case& c : cases) {
        auto g = MakeGraphic(c.w, c.h, 1, false);
        uint8_t v = 1;
        for (int r = 0; r < 8; ++r)
            for (int x = 0; x < g->firstFrame->widthChars; ++x) g->firstFrame->Cell(x, 0)[r] = v++;
        // Index 8 is cell 0's attribute. It is written only in the GfxAttr case, where this ninth
        // byte stands alone on the closing line "255};".
        g->firstFrame->cells[8] = 255;
        const std::string text = ExportC(*g, Options(c.dataOutputted, Default, 0));
        // A final newline is required, and Lines drops it, so the last element is the closing
        // line.
        ASSERT_EQ(text.back(), '\n');
        std::vector<std::string> lines = Lines(text);
        // Keeps only as many trailing lines as the case lists.
        lines.erase(lines.begin(), lines.end() - ptrdiff_t(c.tail.size()));
        EXPECT_EQ(lines, c.tail);
    }
}

// The array length is cells times 9 plus the two size bytes. A 16 by 16 graphic is 4 cells, so 36
// + 2 = 38. A 256 by 300 graphic is 32 by 38 cells (300 / 8 rounded up), so 1216 × 9 + 2 = 10946.
// Its size line gives 300, then 256 shown as 0.
TEST(CExport, Z88dkSizeLineAndArrayLength) {
    struct Case {
        int w, h;
        std::string declaration, size;
    };
    const Case cases[] = {
        {16, 16, "unsigned char NEW01[38] = {", " 16,  16, "},
        {256, 300, "unsigned char NEW01[10946] = {", "300,   0, "},
    };
    for (const Case& c : cases) {
        auto g = MakeGraphic(c.w, c.h, 1, false);
        const std::vector<std::string> lines = Lines(ExportC(*g, Options(GfxAttr, Default, 0), {0, 0, 1, 0}));
        // The size line is expected straight after the declaration.
        const auto decl = std::find(lines.begin(), lines.end(), c.declaration);
        ASSERT_NE(decl, lines.end()) << c.declaration;
        EXPECT_EQ(*(decl + 1), c.size);
    }
}

// With appendFile set, the second export adds a full copy, banner and summary included, after the
// existing text instead of replacing it.
TEST(CExport, AppendAddsASecondWholeExport) {
    TempDir dir;
    auto g = MakeGraphic(8, 8, 1, false);
    ASSERT_TRUE(ExportDataWith(*g, dir.File("a.c"), Options(GfxAttr, Default, 0)));
    const std::string once = dir.ReadText("a.c");
    ASSERT_TRUE(ExportDataWith(*g, dir.File("a.c"), Options(GfxAttr, Default, 0), {0, 1, 0, 0}));
    EXPECT_EQ(dir.ReadText("a.c"), once + once);
}

// In3 right-aligns in three characters and never cuts a longer number. A first argument of 1 to
// MaskDescriptionIndex gives "No" whatever the other two flags are, while 2 adds the clauses those
// flags turn on.
TEST(CExport, NumbersInThreeCharactersAndMaskDescriptions) {
    EXPECT_EQ(In3(0), "  0");
    EXPECT_EQ(In3(56), " 56");
    EXPECT_EQ(In3(2048), "2048");
    EXPECT_EQ(maskDescriptions()[size_t(MaskDescriptionIndex(1, 1, 1))], "No");
    EXPECT_EQ(maskDescriptions()[size_t(MaskDescriptionIndex(2, 0, 0))], "Yes");
    EXPECT_EQ(maskDescriptions()[size_t(MaskDescriptionIndex(2, 1, 1))],
              "Yes, including attributes and before graphic");
}

}  // namespace
