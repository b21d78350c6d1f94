// C source export: banner, the options summary as a comment, and one array
// of unsigned chars holding the export stream.
#include <cstring>

#include "files/export_stream.h"
#include "files/export_summary.h"
#include "graphic/graphic.h"
#include "storage/export_file.h"
#include "storage/report.h"

namespace {

constexpr char CBanner[] = "/* C source file created by Brixelo v1.21                                */";
constexpr char CAuthorship[] = "/* Written by Brixelo, the graphics editor for ZX Spectrum developers    */";
static_assert(sizeof CBanner - 1 == 75 && sizeof CAuthorship - 1 == 75, "the banner lines are 75 characters");

constexpr int NumbersPerLine = 8;

}  // namespace

bool Graphic::ExportCSource(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2,
                            int sort3, int sort4, int maskFirst, int appendFile, int zigZag, int attrMask,
                            int attrMaskByte, int interleave, int z88dkSize) const {
    // Checked before the file is opened, so an unusable graphic opens no file at all.
    if (!StreamableGraphic(*this)) {
        ReportSaveFailure(path);
        return false;
    }
    const StreamOptions options = MakeStreamOptions(dataOutputted, sort0, sort1, sort2, sort3, sort4,
                                                    maskFirst, zigZag, attrMask, attrMaskByte, interleave);
    const std::vector<uint8_t> data = BuildExportStream(*this, options);
    const bool withSize = z88dkSize == 1;

    ExportFile file(path, appendFile != 0);
    file.Line(CBanner);
    file.Line(CAuthorship);
    file.Line("");
    file.Line("/*");
    for (const std::string& line : ExportSummaryLines(*this, options, z88dkSize)) file.Line(line);
    file.Line("*/");
    file.Line("");
    // The declared length counts the two size bytes too: 300 stream bytes with z88dkSize 1 give
    // "[302]".
    file.Line("unsigned char " + name + "[" + std::to_string(data.size() + (withSize ? 2 : 0)) + "] = {");
    // The size prefix, height then width modulo 256, on a line of its own; a width of 260 is
    // written as 4.
    if (withSize) file.Line(In3(firstFrame->height) + ", " + In3(firstFrame->width % 256) + ", ");

    // Each byte with its separator, formatted once: "nnn," and "nnn,\n".
    char numbers[256][4];
    // Each entry holds the first three characters of In3(v) and a comma, so the loop below writes
    // four fixed bytes per value.
    for (int v = 0; v < 256; ++v) {
        std::memcpy(numbers[v], In3(v).data(), 3);
        numbers[v][3] = ',';
    }
    const size_t count = data.size();
    // Every byte but the last is written with its comma, and a newline follows every eighth: with
    // 17 bytes, lines break after bytes 8 and 16 and byte 17 stands alone.
    for (size_t i = 0; i + 1 < count; ++i) {
        file.Put(numbers[data[i]], 4);
        if ((i + 1) % NumbersPerLine == 0) file.Put('\n');
    }
    // The last byte has no comma and "};" follows it on the same line; an empty stream writes no
    // numbers.
    if (count > 0) file.Put(numbers[data[count - 1]], 3);
    file.Line("};");
    // Finish writes what is buffered and reports a failed save itself.
    return file.Finish();
}
