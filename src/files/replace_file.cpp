#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "files/regular_file.h"

namespace {
constexpr int MaxLinks = 40;  // as the kernel follows them
constexpr int MaxNameTries = 100;
constexpr mode_t NewFileMode = 0666;  // less the umask, as for any new file
constexpr mode_t PermissionBits = 07777;

// Only "/" separates folders here: these are the file system's own names.
std::string ContainingFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that path names once every symbolic link is followed; it need
// not exist (a link may point at a file still to be made). Empty on a loop.
std::string FinalTarget(std::string path) {
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t got = readlink(path.c_str(), link.data(), link.size());
        if (got <= 0 || size_t(got) >= link.size()) return std::string();
        link.resize(size_t(got));
        path = link[0] == '/' ? link : ContainingFolder(path) + link;
    }
    errno = ELOOP;
    return std::string();
}

// A name for the temporary file in folder that no file has yet: dotted, so
// that the file choosers do not list it while it exists.
std::string TemporaryName(const std::string& folder, int attempt) {
    static unsigned counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char name[64];
    std::snprintf(name, sizeof name, ".brixelo-%ld-%u-%x.tmp", long(getpid()), counter++,
                  unsigned(now) ^ unsigned(attempt * 2654435761u));
    return folder + name;
}
}  // namespace

ReplacementFile::ReplacementFile(const std::string& path) : target_(FinalTarget(path)) {
    if (target_.empty()) {
        failed_ = true;
        return;
    }
    struct stat old;
    const bool replacing = stat(target_.c_str(), &old) == 0;
    // Only a regular file is replaced; a folder, device or pipe is no file
    // of ours to rename something over, and a file we may not write keeps
    // its contents as it did when it was written in place.
    if (replacing && (!S_ISREG(old.st_mode) || access(target_.c_str(), W_OK) != 0)) {
        failed_ = true;
        return;
    }
    const std::string folder = ContainingFolder(target_);
    for (int attempt = 0; attempt < MaxNameTries && fd_ < 0; ++attempt) {
        temp_ = TemporaryName(folder, attempt);
        fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        temp_.clear();
        failed_ = true;
        return;
    }
    if (replacing) {
        // The old group bits are meant for the old file's group: they go
        // when the new file cannot have that group.
        mode_t mode = old.st_mode & PermissionBits;
        struct stat made;
        if (fstat(fd_, &made) != 0 || (made.st_gid != old.st_gid && fchown(fd_, uid_t(-1), old.st_gid) != 0))
            mode &= ~mode_t(S_IRWXG | S_ISGID);
        if (fchmod(fd_, mode) != 0) Discard();
    }
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    failed_ = true;
}

bool ReplacementFile::Write(const void* data, size_t size) {
    if (!failed_ && !WriteAll(fd_, data, size)) Discard();
    return !failed_;
}

bool ReplacementFile::Commit() {
    if (failed_ || fsync(fd_) != 0) {
        Discard();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    // The rename itself reaches the disk with the folder's entry.
    const std::string folder = ContainingFolder(target_);
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool ReplaceFile(const std::string& path, const void* data, size_t size) {
    ReplacementFile file(path);
    return file.Write(data, size) && file.Commit();
}
