#include "files/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/report.h"
#include "graphic/translate.h"

namespace {
// A file to append to, created when missing. O_NONBLOCK: a named pipe
// without a reader must not hold the editor; only a regular file is taken.
int OpenForAppending(const std::string& path) {
    const int fd =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

ExportFile::ExportFile(const std::string& path, bool append) : path_(path) {
    if (append)
        appended_ = OpenForAppending(path);
    else
        replacement_ = std::make_unique<ReplacementFile>(path);
    failed_ = append && appended_ < 0;
    buffer_.reserve(FlushSize + 256);
}

ExportFile::~ExportFile() {
    if (appended_ >= 0) close(appended_);
}

bool ExportFile::Out(const char* data, size_t size) {
    if (replacement_) return replacement_->Write(data, size);
    while (size > 0) {
        const ssize_t wrote = write(appended_, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= size_t(wrote);
    }
    return true;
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
