#include "files/export_file.h"

#include "files/report.h"
#include "graphic/translate.h"

ExportFile::ExportFile(const std::string& path, bool append)
    : path_(path), out_(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc)) {
    buffer_.reserve(FlushSize + 256);
}

void ExportFile::Flush() {
    if (out_ && !buffer_.empty()) out_.write(buffer_.data(), std::streamsize(buffer_.size()));
    buffer_.clear();
}

void ExportFile::PutLarge(const char* data, size_t size) {
    Flush();
    if (out_) out_.write(data, std::streamsize(size));
}

bool ExportFile::Finish() {
    Flush();
    if (out_.is_open()) out_.close();
    if (out_.fail()) {
        ReportExportFailure(path_);
        return false;
    }
    return true;
}

void ReportExportFailure(const std::string& path) {
    Report(Tr("Saving ") + path + Tr(" failed!"), Tr("Warning!"));
}
