/*
 * Checks the assembler-source writer reached through ExportDataWith: a comment banner, a summary
 * of the export options, a label line and data lines. Their directive, number format and layout
 * follow the chosen syntax. ExportAsm writes into a temporary folder and returns the file text.
 * The WriterSettings lists are read by position: syntax, append flag, z88dk size-prefix flag, then
 * a flag that drops the label.
 */
#include "files/asm_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "files/export_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace export_fixture;

const std::vector<int> Default = {0, 1, 2, 3, 4};
// The second banner line keeps trailing spaces, which BannerLinesHaveTheirLengths pins down.
const std::string Banner =
    "; ASM source file created by Brixelo v1.21\n"
    "; Written by Brixelo, the graphics editor for ZX Spectrum developers    \n";

// The .asm name selects the assembler writer. A failed export is flagged, but the text is still
// read.
std::string ExportAsm(const Graphic& g, const StreamOptions& o, const WriterSettings& w) {
    TempDir dir;
    EXPECT_TRUE(ExportDataWith(g, dir.File("out.asm"), o, w));
    return dir.ReadText("out.asm");
}

// Three cells whose attributes are 0, 24 and 255: Attr alone gives those bytes.
std::unique_ptr<Graphic> ThreeAttributes(const std::string& name = "NEW01") {
    // 24 by 8 pixels make 3 by 1 cells, in one frame without a mask.
    auto g = MakeGraphic(24, 8, 1, false, name);
    g->firstFrame->Cell(0, 0)[8] = 0;
    g->firstFrame->Cell(1, 0)[8] = 24;
    g->firstFrame->Cell(2, 0)[8] = 255;
    return g;
}

TEST(AsmExport, BannerLinesHaveTheirLengths) {
    const std::vector<std::string> lines = Lines(Banner);
    EXPECT_EQ(lines[0].size(), 42u);
    EXPECT_EQ(lines[1].size(), 72u);
    EXPECT_EQ(lines[1][0], ';');
}

TEST(AsmExport, GenericWholeFileEndsAfterTheLastNumber) {
    // Generic decimals are right-aligned to three characters and separated by commas. The file
    // ends on the last number, with no newline.
    EXPECT_EQ(ExportAsm(*ThreeAttributes(), Options(AttrOnly, Default, InterleaveLine), {AsmGeneric}),
              Banner +
                  "\n"
                  ";GRAPHIC DATA:\n"
                  ";Pixel Size:      ( 24,   8)\n"
                  ";Char Size:       (  3,   1)\n"
                  ";Sort Priorities: X char, Char line\n"
                  ";Data Outputted:  Attr\n"
                  ";Interleave:      Line\n"
                  ";Mask:            No\n"
                  "\n"
                  "NEW01:\n"
                  "\tDEFB\t  0, 24,255");
}

TEST(AsmExport, EachSyntaxWritesItsTargetLabelAndNumbers) {
    struct Case {
        int asmType;
        const char* target;  // "" for none
        const char* label;
        const char* data;
    };
    // In hex, 24 is written $18 or 0x18 and 255 is written $FF or 0xFF.
    const Case cases[] = {
        {AsmGeneric, "", "NEW01:", "\tDEFB\t  0, 24,255"},
        {AsmTasm, "; Target Assembler: TASM", "NEW01:", "\t.BYTE\t  0, 24,255"},
        {AsmEz80Way, "; Target Assembler: The E-Z80 Way", "NEW01",
         "              DEFB 0\n              DEFB 24\n              DEFB 255"},
        {AsmTniAsm, "; Target Assembler: tniASM", "NEW01:", "\tDB\t  0, 24,255"},
        {AsmGenericHexDollar, "", "NEW01:", "\tDEFB\t$00,$18,$FF"},
        {AsmGenericHex0x, "", "NEW01:", "\tDEFB\t0x00,0x18,0xFF"},
        {AsmTasmHex, "; Target Assembler: TASM", "NEW01:", "\t.BYTE\t$00,$18,$FF"},
        {AsmTniAsmHex, "; Target Assembler: tniASM", "NEW01:", "\tDB\t$00,$18,$FF"},
    };
    auto g = ThreeAttributes();
    for (const Case& c : cases) {
        const std::string text = ExportAsm(*g, Options(AttrOnly, Default, InterleaveLine), {c.asmType});
        const std::string target = *c.target ? std::string(c.target) + "\n" : "";
        // 16 is the length of a newline, ";GRAPHIC DATA:" and its newline. A target line, where
        // there is one, must therefore sit between the banner and the summary.
        EXPECT_EQ(text.substr(0, Banner.size() + target.size() + 16), Banner + target + "\n;GRAPHIC DATA:\n")
            << c.asmType;
        // Every syntax ends with an empty line, the label and the data. The one-byte-per-line
        // syntax writes its label without a colon.
        const std::string end = "\n\n" + std::string(c.label) + "\n" + c.data;
        ASSERT_GE(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << c.asmType;
    }
    EXPECT_EQ(assemblerSyntaxes.size(), 8u);
    // That syntax's directive is 14 spaces, DEFB and a space, 19 characters in all.
    EXPECT_STREQ(assemblerSyntaxes[AsmEz80Way].directive, "              DEFB ");
    EXPECT_EQ(std::string(assemblerSyntaxes[AsmEz80Way].directive).size(), 19u);
}

TEST(AsmExport, TasmHexMatchesItsFixture) {
    auto g = MakeGraphic(16, 8, 1, false, "SPRITE");
    for (int r = 0; r < 8; ++r) {
        // Cell 0 gets pixel rows 0x10 to 0x17 and cell 1 gets 0xA0 to 0xA7, so each byte has a
        // distinct place in the output.
        g->firstFrame->Cell(0, 0)[r] = uint8_t(0x10 + r);
        g->firstFrame->Cell(1, 0)[r] = uint8_t(0xA0 + r);
    }
    g->firstFrame->Cell(0, 0)[8] = 0x47;
    // Binary mode keeps the fixture's line endings, which the comparison checks byte for byte.
    std::ifstream in(BRIXELO_SOURCE_DIR "/tests/files/fixtures/tasm_hex.asm", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ExportAsm(*g, Options(GfxAttr, Default, InterleaveCharacter), {AsmTasmHex, 0, 1, 0}), fixture);
}

TEST(AsmExport, LabelLine) {
    struct Case {
        int asmType;
        std::string name;
        int noLabel;
        std::string before;  // the text from the summary's empty line to the first data line
    };
    // A set no-label flag removes the label line. An empty name gives a lone colon in the generic
    // syntax and an empty line in the one-byte-per-line syntax, which cuts names to 13 characters;
    // when the name opens with a two-byte sequence, 14 bytes are kept.
    const Case cases[] = {
        {AsmGeneric, "NEW01", 1, "\n\n\tDEFB"},
        {AsmEz80Way, "NEW01", 1, "\n\n              DEFB"},
        {AsmGeneric, "", 0, "\n\n:\n\tDEFB"},
        {AsmEz80Way, "", 0, "\n\n\n              DEFB"},
        {AsmEz80Way, "ABCDEFGHIJKLM", 0, "\n\nABCDEFGHIJKLM\n              DEFB"},
        {AsmEz80Way, "ABCDEFGHIJKLMN", 0, "\n\nABCDEFGHIJKLM\n              DEFB"},
        {AsmEz80Way,
         "\xC3\xA9"
         "BCDEFGHIJKLMNOP",
         0,
         "\n\n\xC3\xA9"
         "BCDEFGHIJKLM\n              DEFB"},
        {AsmTniAsm, "A_VERY_LONG_SPRITE_NAME", 0, "\n\nA_VERY_LONG_SPRITE_NAME:\n\tDB"},
    };
    for (const Case& c : cases) {
        auto g = ThreeAttributes(c.name);
        const std::string text = ExportAsm(*g, Options(AttrOnly, Default, 0), {c.asmType, 0, 0, c.noLabel});
        // Anchoring at the mask line compares all the text up to the first directive.
        EXPECT_NE(text.find(";Mask:            No" + c.before), std::string::npos)
            << c.name << " " << c.asmType;
    }
}

TEST(AsmExport, Z88dkSizeLine) {
    struct Case {
        int asmType, w, h;
        const char* line;
    };
    // The first value is height and the second is width. A width of 256 comes out as 0, while
    // heights of 256 and 300 are written in full.
    const Case cases[] = {
        {AsmGeneric, 16, 16, "\tDEFB\t 16, 16"},
        {AsmTasm, 256, 192, "\t.BYTE\t192,  0"},
        {AsmGenericHexDollar, 256, 256, "\tDEFB\t$100,$00"},
        {AsmGenericHex0x, 24, 8, "\tDEFB\t0x08,0x18"},
        {AsmEz80Way, 16, 300, "              DEFB 300,16"},
    };
    for (const Case& c : cases) {
        auto g = MakeGraphic(c.w, c.h, 1, false);
        const std::vector<std::string> lines =
            Lines(ExportAsm(*g, Options(GfxAttr, Default, 0), {c.asmType, 0, 1, 0}));
        const auto label =
            std::find(lines.begin(), lines.end(), c.asmType == AsmEz80Way ? "NEW01" : "NEW01:");
        ASSERT_NE(label, lines.end());
        EXPECT_EQ(*(label + 1), c.line) << c.asmType;
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            ";First two bytes are y and x pixel size, for z88dk libraries"),
                  lines.end());
    }
}

TEST(AsmExport, DataLineCountIsBytesOverBytesPerLineRoundedUp) {
    auto g = MakeGraphic(24, 16, 1, false);  // 6 cells: 48 + 6 = 54 bytes, attributes last
    for (int asmType : {AsmGeneric, AsmEz80Way}) {
        const std::vector<std::string> lines =
            Lines(ExportAsm(*g, Options(GfxAttr, Default, InterleaveSprite), {asmType, 0, 0, 1}));
        const std::string directive = assemblerSyntaxes[size_t(asmType)].directive;
        // Generic lines carry eight values, so 54 bytes take 7 lines, the last holding 6. The
        // one-per-line syntax needs 54 lines.
        size_t dataLines = 0;
        for (const std::string& l : lines) dataLines += l.rfind(directive, 0) == 0;
        EXPECT_EQ(dataLines, asmType == AsmEz80Way ? 54u : 7u);
        EXPECT_EQ(lines.back(),
                  asmType == AsmEz80Way ? directive + "56" : directive + " 56, 56, 56, 56, 56, 56");
    }
}

TEST(AsmExport, AppendContinuesTheLastDataLine) {
    TempDir dir;
    auto g = ThreeAttributes();
    const StreamOptions o = Options(AttrOnly, Default, 0);
    ASSERT_TRUE(ExportDataWith(*g, dir.File("a.asm"), o));
    const std::string once = dir.ReadText("a.asm");
    ASSERT_TRUE(ExportDataWith(*g, dir.File("a.asm"), o, {AsmGeneric, 1, 0, 0}));
    EXPECT_EQ(dir.ReadText("a.asm"), once + once);
    EXPECT_NE(once.find("\tDEFB\t  0, 24,255"), std::string::npos);
    // The first text ends without a newline, so the appended banner continues its last data line.
    EXPECT_NE((once + once).find("\tDEFB\t  0, 24,255; ASM source file created by Brixelo v1.21\n"),
              std::string::npos);
}

}  // namespace
