#include "storage/export_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/regular_file.h"
#include "storage/report.h"

ExportFile::ExportFile(const std::string& path, bool append) : path_(path) {
    if (append) {
        appendedName_ = FinalTarget(path);
        if (!appendedName_.empty()) appended_ = OpenRegularFileForAppending(appendedName_, &made_);
        struct stat st;
        if (appended_ >= 0 && fstat(appended_, &st) == 0) {
            appendedFrom_ = st.st_size;
        } else if (appended_ >= 0) {
            close(appended_);  // a file whose end is unknown could not be cut back
            appended_ = -1;
        }
        failed_ = appended_ < 0;
    } else {
        replacement_ = std::make_unique<ReplacementFile>(path);
    }
    buffer_.reserve(FlushSize + 256);
}

ExportFile::~ExportFile() {
    // Gone without Finish: the writer was cut short (by an exception), and
    // what it appended goes again as on a failed write.
    if (appended_ >= 0) {
        TakeBack();
        close(appended_);
    }
}

void ExportFile::TakeBack() {
    if (!(made_ && RemoveMadeFile()) && ftruncate(appended_, appendedFrom_) == 0) fsync(appended_);
}

bool ExportFile::Out(const char* data, size_t size) {
    if (replacement_) return replacement_->Write(data, size);
    // The space goes to the file before the bytes do, where the file system
    // can take it; without moving the end, as the writes go there.
    struct stat st;
    if (fstat(appended_, &st) != 0) return false;
    if (!ReserveSpace(appended_, st.st_size, size, true) && errno != EOPNOTSUPP) return false;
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
    std::string keptCopy;
    if (replacement_) {
        if (!failed_) failed_ = !replacement_->Commit();
        keptCopy = replacement_->KeptCopy();
        replacement_.reset();
    } else if (appended_ >= 0) {
        failed_ = failed_ || fsync(appended_) != 0;
        if (failed_) TakeBack();
        failed_ = close(appended_) != 0 || failed_;
        appended_ = -1;
    }
    if (failed_) {
        ReportSaveFailure(path_, keptCopy);
        return false;
    }
    return true;
}

bool ExportFile::RemoveMadeFile() {
    struct stat mine, named;
    return fstat(appended_, &mine) == 0 && stat(appendedName_.c_str(), &named) == 0 &&
           mine.st_dev == named.st_dev && mine.st_ino == named.st_ino && unlink(appendedName_.c_str()) == 0;
}
