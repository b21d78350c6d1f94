// Assembler source export: banner, the options summary as comments, a label
// and the data lines in one of eight syntaxes. The file ends right after the
// last number, so that an appended export continues its last line.
#include "files/asm_export.h"

#include <cstdio>

#include "files/export_stream.h"
#include "files/export_summary.h"
#include "graphic/graphic.h"
#include "graphic/translate.h"
#include "storage/export_file.h"
#include "storage/report.h"

// Columns: target line, directive, number prefix, hexadecimal, width, bytes per line, label colon,
// label limit. Rows 0 to 3 write decimal numbers padded to 3 digits, except row 2, which writes
// them unpadded at one byte per line with no colon and a 13-character label. Rows 4 to 7 write 2
// hexadecimal digits after "$" or "0x".
const std::array<AssemblerSyntax, 8> assemblerSyntaxes = {{
    {nullptr, "\tDEFB\t", "", false, 3, 8, true, 0},
    {"; Target Assembler: TASM", "\t.BYTE\t", "", false, 3, 8, true, 0},
    {"; Target Assembler: The E-Z80 Way", "              DEFB ", "", false, 0, 1, false, 13},
    {"; Target Assembler: tniASM", "\tDB\t", "", false, 3, 8, true, 0},
    {nullptr, "\tDEFB\t", "$", true, 2, 8, true, 0},
    {nullptr, "\tDEFB\t", "0x", true, 2, 8, true, 0},
    {"; Target Assembler: TASM", "\t.BYTE\t", "$", true, 2, 8, true, 0},
    {"; Target Assembler: tniASM", "\tDB\t", "$", true, 2, 8, true, 0},
}};

// Any index out of range, for example -1 or 8, falls back to row 0.
const AssemblerSyntax& SyntaxFor(int asmType) {
    return assemblerSyntaxes[asmType >= 0 && asmType < int(assemblerSyntaxes.size()) ? size_t(asmType) : 0];
}

namespace {

// The assertion stops the build if either text changes length. The second line keeps its trailing
// spaces so that it reaches 72 characters.
constexpr char AsmBanner[] = "; ASM source file created by Brixelo v1.21";
constexpr char AsmAuthorship[] = "; Written by Brixelo, the graphics editor for ZX Spectrum developers    ";
static_assert(sizeof AsmBanner - 1 == 42 && sizeof AsmAuthorship - 1 == 72, "banner line lengths");

// Hexadecimal numbers are zero-filled and upper case; decimal ones are filled with spaces.
// Examples: width 2 gives "0A" for 10, width 3 gives "  7" for 7, and width 0 gives "7". n is the
// length snprintf reports, so the string holds only the digits written.
std::string FormatNumber(const AssemblerSyntax& syntax, long value) {
    char text[32];
    const int n = syntax.hexadecimal ? std::snprintf(text, sizeof text, "%0*lX", syntax.numberWidth, value)
                                     : std::snprintf(text, sizeof text, "%*ld", syntax.numberWidth, value);
    return std::string(text, size_t(n));
}

// The first max characters of a UTF-8 text; a character is never split.
std::string CutCharacters(const std::string& text, int max) {
    // Only lead bytes are counted, not the 10xxxxxx continuation bytes. The cut falls before lead
    // byte number max + 1. Example: with max 2, "aéb" has lead bytes at offsets 0, 1 and 3, so it
    // is cut at 3, giving "aé". A text of at most max characters comes back whole.
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == max) return text.substr(0, i);
    }
    return text;
}

}  // namespace

bool Graphic::ExportAsmSource(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2,
                              int sort3, int sort4, int maskFirst, int asmType, int appendFile, int zigZag,
                              int attrMask, int attrMaskByte, int interleave, int z88dkSize,
                              int noLabel) const {
    // A graphic the stream cannot be built from is reported, and no file is written.
    if (!StreamableGraphic(*this)) {
        ReportSaveFailure(path);
        return false;
    }
    const AssemblerSyntax& syntax = SyntaxFor(asmType);
    const StreamOptions options = MakeStreamOptions(dataOutputted, sort0, sort1, sort2, sort3, sort4,
                                                    maskFirst, zigZag, attrMask, attrMaskByte, interleave);
    const std::vector<uint8_t> data = BuildExportStream(*this, options);
    const std::string directive = Tr(syntax.directive);
    // An empty prefix skips Tr and stays empty.
    const std::string prefix = *syntax.numberPrefix ? Tr(syntax.numberPrefix) : std::string();

    ExportFile file(path, appendFile != 0);
    file.Line(AsmBanner);
    file.Line(AsmAuthorship);
    if (syntax.targetLine) file.Line(syntax.targetLine);
    file.Line("");
    // Each summary line becomes an assembler comment through its leading ';'.
    for (const std::string& line : ExportSummaryLines(*this, options, z88dkSize)) file.Line(";" + line);
    file.Line("");
    // The label is the graphic's name. It is cut only when the syntax sets a positive limit.
    if (noLabel == 0) {
        if (syntax.labelMaxLength > 0)
            file.Line(CutCharacters(name, syntax.labelMaxLength) + (syntax.labelColon ? Tr(":") : ""));
        else
            file.Line(name + (syntax.labelColon ? Tr(":") : ""));
    }
    // This optional line comes before the data: the first frame's height, then its width modulo
    // 256. Example: a width of 300 is written as 44.
    if (z88dkSize == 1)
        file.Line(directive + prefix + FormatNumber(syntax, firstFrame->height) + "," + prefix +
                  FormatNumber(syntax, firstFrame->width % 256));

    // Every byte's prefix and digits, formatted once.
    std::array<std::string, 256> numbers;
    // All 256 byte texts are formatted once, so the loop below only joins strings.
    for (int v = 0; v < 256; ++v) numbers[size_t(v)] = prefix + FormatNumber(syntax, v);
    const size_t perLine = size_t(syntax.bytesPerLine);
    size_t k = 0;
    // A line break is written before a byte that starts a new line, never after the last byte.
    // Example: 17 bytes at 8 per line give lines of 8, 8 and 1, with no final newline. Empty data
    // writes no data line.
    for (size_t i = 0; i < data.size(); ++i) {
        if (k == perLine) {
            file.Put('\n');
            k = 0;
        }
        if (k == 0)
            file.Put(directive);
        else
            file.Put(',');
        file.Put(numbers[data[i]]);
        ++k;
    }
    return file.Finish();
}
