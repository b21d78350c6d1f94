// The export entry that picks the writer by the file name, and the BIN writer.
#include "files/export_stream.h"
#include "files/file_kinds.h"
#include "graphic/graphic.h"
#include "graphic/translate.h"
#include "storage/export_file.h"
#include "storage/report.h"

// The file name picks the writer: asm files get assembler source and bin files raw bytes. Every
// other name gets C source. asmType and noLabel reach only the assembler writer.
bool Graphic::ExportData(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2,
                         int sort3, int sort4, int maskFirst, int asmType, int appendFile, int zigZag,
                         int attrMask, int attrMaskByte, int interleave, int z88dkSize, int noLabel) const {
    if (IsFileOf(path, FileType::Asm))
        return ExportAsmSource(path, dataOutputted, sort0, sort1, sort2, sort3, sort4, maskFirst, asmType,
                               appendFile, zigZag, attrMask, attrMaskByte, interleave, z88dkSize, noLabel);
    if (IsFileOf(path, FileType::Bin))
        return ExportBinary(path, dataOutputted, sort0, sort1, sort2, sort3, sort4, maskFirst, appendFile,
                            zigZag, attrMask, attrMaskByte, interleave, z88dkSize);
    return ExportCSource(path, dataOutputted, sort0, sort1, sort2, sort3, sort4, maskFirst, appendFile,
                         zigZag, attrMask, attrMaskByte, interleave, z88dkSize);
}

bool Graphic::ExportBinary(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2,
                           int sort3, int sort4, int maskFirst, int appendFile, int zigZag, int attrMask,
                           int attrMaskByte, int interleave, int z88dkSize) const {
    // A graphic the stream cannot be built from is reported, and no file is written.
    if (!StreamableGraphic(*this)) {
        ReportSaveFailure(path);
        return false;
    }
    const std::vector<uint8_t> data =
        BuildExportStream(*this, MakeStreamOptions(dataOutputted, sort0, sort1, sort2, sort3, sort4,
                                                   maskFirst, zigZag, attrMask, attrMaskByte, interleave));
    ExportFile file(path, appendFile != 0);
    // The size header is two raw bytes, height then width, each cut to its low 8 bits. Example: a
    // width of 256 is written as 0.
    if (z88dkSize == 1) {
        file.Put(char(uint8_t(firstFrame->height)));
        file.Put(char(uint8_t(firstFrame->width)));
    }
    // The stream goes out byte for byte, with no separators or trailing newline.
    file.Put(reinterpret_cast<const char*>(data.data()), data.size());
    return file.Finish();
}
