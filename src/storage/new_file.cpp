/*
 * Makes a new file beside a target, fills it, and gives it the target's name. Open first asks for
 * an unnamed O_TMPFILE file in the target's folder and falls back to an exclusively created
 * temporary name. Write fills the file, Name links an unnamed file under a temporary name, and
 * TakeName renames temp_ onto the target. An unnamed file therefore needs Name before TakeName.
 * Discard closes the file and unlinks any temporary name.
 */
#include "storage/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "storage/file_identity.h"
#include "storage/regular_file.h"

// The name joins the process id, a per-process counter, and the clock mixed with the attempt
// number. It is not checked here: callers create or link it exclusively and retry on EEXIST.
std::string UnusedName(const std::string& folder, const std::string& prefix, const std::string& suffix,
                       int attempt) {
    static unsigned counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char number[64];
    std::snprintf(number, sizeof number, "%ld-%u-%x", long(getpid()), counter++,
                  unsigned(now) ^ unsigned(attempt * 2654435761u));
    return folder + prefix + number + suffix;
}

// EEXIST returns at once so the caller can try another name. Other refusals of the empty-path link
// fall back to linking the /proc path of the descriptor.
bool LinkDescriptor(int fd, const std::string& path) {
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    char descriptor[32];
    std::snprintf(descriptor, sizeof descriptor, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, descriptor, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Syncing the folder makes a new or renamed entry durable. Failures are ignored, and an empty
// folder means the current one.
void FlushFolder(const std::string& folder) {
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

namespace {
std::string TemporaryName(const std::string& folder, int attempt) {
    return UnusedName(folder, ".brixelo-", ".tmp", attempt);
}
}  // namespace

Step NewFile::Open(const std::string& target, mode_t mode) {
    const std::string folder = ContainingFolder(target);
    fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0) {
        unnamed_ = true;
        return Step::Done;
    }
    // NoUnnamedFiles decides which errors fall back to a named temporary file.
    if (NoUnnamedFiles(errno)) return OpenNamed(target, mode);
    return StepFailed(errno);
}

Step NewFile::OpenNamed(const std::string& target, mode_t mode) {
    const std::string folder = ContainingFolder(target);
    for (int attempt = 0; attempt < MaxNameTries && fd_ < 0; ++attempt) {
        temp_ = TemporaryName(folder, attempt);
        fd_ = open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name clash tries again; any other error ends the loop with errno kept.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ >= 0) return Step::Done;
    // Cleared so that Discard never unlinks a name this object did not create.
    temp_.clear();
    return StepFailed(errno);
}

bool NewFile::Write(const void* data, size_t size) { return WriteAll(fd_, data, size); }

bool NewFile::Name(const std::string& target) {
    const std::string folder = ContainingFolder(target);
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        temp_ = TemporaryName(folder, attempt);
        if (LinkDescriptor(fd_, temp_)) {
            unnamed_ = false;
            return true;
        }
        if (errno != EEXIST) break;
    }
    // errno is kept for the caller across the clear.
    const int error = errno;
    temp_.clear();
    errno = error;
    return false;
}

bool NewFile::Close() {
    const int fd = fd_;
    // fd_ is reset before closing, so a failed close is never closed again by Discard.
    fd_ = -1;
    return close(fd) == 0;
}

Step NewFile::TakeName(const std::string& target, bool replacing) {
    // Replacing uses plain rename, which puts the new file over the old one in one step.
    const bool taken = replacing ? rename(temp_.c_str(), target.c_str()) == 0 : TakeFreeName(target);
    if (!taken) return replacing ? RenameFailed(errno) : Step::Failed;
    temp_.clear();
    return Step::Done;
}

// A rename that replaces no file where the file system has one, else a
// second name that cannot be made over a file; where it has neither (FAT
// through FUSE), the name is taken by an empty file of the saver's own made
// only if none has it, and the new file renamed over that.
bool NewFile::TakeFreeName(const std::string& target) {
    if (renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    if (link(temp_.c_str(), target.c_str()) == 0) {
        unlink(temp_.c_str());
        return true;
    }
    // EEXIST means the name is taken. Only a refusal or EMLINK goes on to claim the name with an
    // empty file.
    if (errno == EEXIST || !(Refused(errno) || errno == EMLINK)) return false;
    const int claim = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, PrivateMode);
    if (claim < 0) return false;
    close(claim);
    if (rename(temp_.c_str(), target.c_str()) == 0) return true;
    const int error = errno;
    // The empty claim file made above is removed again, with the rename's errno kept.
    unlink(target.c_str());
    errno = error;
    return false;
}

void NewFile::Discard() {
    // errno is kept so the caller can still report the failure that led here.
    const int error = errno;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    unnamed_ = false;
    errno = error;
}
