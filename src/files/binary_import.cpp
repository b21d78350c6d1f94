// Binary import: a raw file laid out as the BIN export of the same options
// is read back into the graphic's pixels and frame attributes.
#include "files/export_stream.h"
#include "graphic/graphic.h"
#include "graphic/translate.h"
#include "storage/regular_file.h"
#include "storage/report.h"

namespace {

constexpr int Z88dkPrefixBytes = 2;

// Each "%d" of the (translated) text takes the next number, so that sizes of
// any magnitude print whole and a translation cannot misuse the arguments.
std::string SizeMessage(long long size, long long expected) {
    const std::string format = Tr("Size: %d, expected: %d");
    const long long values[2] = {size, expected};
    std::string text;
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && used < 2) {
            text += std::to_string(values[used++]);
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

}  // namespace

bool Graphic::ImportBinary(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2,
                           int sort3, int sort4, int maskFirst, int zigZag, int attrMask, int attrMaskByte,
                           int interleave, int z88dkSize) {
    const StreamOptions options = MakeStreamOptions(dataOutputted, sort0, sort1, sort2, sort3, sort4,
                                                    maskFirst, zigZag, attrMask, attrMaskByte, interleave);
    if (!StreamableGraphic(*this)) return false;
    const size_t dataCount = CountExportStreams(*this, options).dataCount;
    const long long expected = (long long)dataCount + (z88dkSize == 1 ? Z88dkPrefixBytes : 0);

    RegularFileStream in;
    long long size = -1;
    // Anything but a regular file (a pipe, a folder, a device) counts as a
    // file that cannot be opened.
    if (OpenRegularStream(path, in)) {
        const std::streamoff end = in.seekg(0, std::ios::end).tellg();
        size = end < 0 ? -1 : (long long)end;
        in.seekg(0);
    }
    if (size != expected) {
        Report(SizeMessage(size, expected), Tr("Warning!"));
        return false;
    }
    if (z88dkSize == 1) in.ignore(Z88dkPrefixBytes);
    std::vector<uint8_t> data(dataCount);
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(dataCount));
    // A file that shrank or cannot be read past its start is treated like a missing one.
    if (!in || size_t(in.gcount()) != dataCount) {
        Report(SizeMessage(-1, expected), Tr("Warning!"));
        return false;
    }
    return ScatterImportStream(*this, options, data.data(), data.size());
}
