/*
 * Writes export output either to a ReplacementFile committed only at Finish, or appended to a
 * descriptor opened for appending. Small writes gather in buffer_ and go out once it reaches
 * FlushSize; the first failed write sets failed_, after which nothing more is written, and Finish
 * reports it once.
 */
#include "files/export_file.h"

#include <unistd.h>

#include "files/regular_file.h"
#include "files/report.h"
#include "graphic/translate.h"

ExportFile::ExportFile(const std::string& path, bool append) : path_(path) {
    if (append)
        appended_ = OpenRegularFileForAppending(path);
    else
        replacement_ = std::make_unique<ReplacementFile>(path);
    failed_ = append && appended_ < 0;
    // Room past FlushSize, since a put below it may pass the limit before the flush.
    buffer_.reserve(FlushSize + 256);
}

ExportFile::~ExportFile() {
    if (appended_ >= 0) close(appended_);
}

bool ExportFile::Out(const char* data, size_t size) {
    if (replacement_) return replacement_->Write(data, size);
    return WriteAll(appended_, data, size);
}

void ExportFile::Flush() {
    if (!failed_ && !buffer_.empty()) failed_ = !Out(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void ExportFile::PutLarge(const char* data, size_t size) {
    Flush();
    if (!failed_) failed_ = !Out(data, size);
}

bool ExportFile::Finish() {
    Flush();
    if (replacement_) {
        if (!failed_) failed_ = !replacement_->Commit();
        replacement_.reset();
    } else if (appended_ >= 0) {
        // A failed close fails the export even after good writes; -1 keeps the destructor from
        // closing again.
        failed_ = close(appended_) != 0 || failed_;
        appended_ = -1;
    }
    if (failed_) {
        ReportExportFailure(path_);
        return false;
    }
    return true;
}

void ReportExportFailure(const std::string& path) {
    Report(Tr("Saving ") + path + Tr(" failed!"), Tr("Warning!"));
}
