#include "storage/old_copy.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "storage/file_identity.h"
#include "storage/new_file.h"
#include "storage/regular_file.h"
#include "storage/save_route.h"

namespace {
constexpr size_t BufferBytes = size_t(1) << 16;
// The kernel's copy is asked for at most this much at once.
constexpr size_t KernelCopyBytes = size_t(1) << 30;
// Room left in a name of at most 255 bytes for what the copy's name adds.
constexpr size_t NameBytes = 200;

bool WriteAllAt(int fd, const char* data, size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
        at += n;
    }
    return true;
}

// Bytes [at, at + length) of from into to at the same places: by the
// kernel where it can copy between the two, else through a fixed buffer.
bool CopyRange(int from, int to, off_t at, off_t length) {
    bool kernel = true;
    std::vector<char> buffer;
    while (length > 0) {
        if (kernel) {
            loff_t in = at, out = at;
            const ssize_t n =
                copy_file_range(from, &in, to, &out, size_t(std::min<off_t>(length, KernelCopyBytes)), 0);
            if (n > 0) {
                at += n;
                length -= n;
                continue;
            }
            if (n == 0) {  // the file ends sooner than it did
                errno = EIO;
                return false;
            }
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
            kernel = false;
            buffer.resize(BufferBytes);
        }
        const ssize_t got = pread(from, buffer.data(), size_t(std::min<off_t>(length, BufferBytes)), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;
            return false;
        }
        if (!WriteAllAt(to, buffer.data(), size_t(got), at)) return false;
        at += got;
        length -= got;
    }
    return true;
}

// A hole at [at, at + length) of fd; zeros where the file system has none.
bool MakeHole(int fd, off_t at, off_t length) {
    if (fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, length) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) return false;
    const std::vector<char> zeros(BufferBytes, '\0');
    for (off_t done = 0; done < length;) {
        const size_t n = size_t(std::min<off_t>(length - done, BufferBytes));
        if (!WriteAllAt(fd, zeros.data(), n, at + done)) return false;
        done += off_t(n);
    }
    return true;
}

// A folder of the saver's own, made (mode 0700) with the folders above it
// where missing; empty when there is none.
std::string OwnFolder(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
        }
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
    return path + "/";
}

std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return OwnFolder(std::string(state) + "/brixelo");
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = getpwuid(geteuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return std::string();
    return OwnFolder(std::string(home) + "/.local/state/brixelo");
}

// Under a folder that everyone may write: the saver's own, and closed to
// everyone else, or none (someone else may have made one of that name).
std::string PrivateTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    const std::string folder = base + "/brixelo-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        errno = EACCES;
        return std::string();
    }
    return folder + "/";
}

std::string FileName(const std::string& target) {
    const std::string name = target.substr(ContainingFolder(target).size());
    return name.substr(0, NameBytes);
}

std::string CopyName(const std::string& folder, const std::string& name, int attempt) {
    return UnusedName(folder, "." + name + ".", ".brixelo-old", attempt);
}

// The saver may not make a file here: the copy goes to the next folder.
// Any other failure (no space, an I/O error) fails the save.
OldCopy::Made NotMade(int error) {
    return Refused(error) || error == EROFS ? OldCopy::Made::NotHere : OldCopy::Made::Failed;
}
}  // namespace

bool CopyKeepingHoles(int from, int to, off_t end, bool punch) {
    for (off_t at = 0; at < end;) {
        off_t data = lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) data = end;  // nothing but a hole to the end
        if (data < 0) return false;
        data = std::min(data, end);
        if (punch && data > at && !MakeHole(to, at, data - at)) return false;
        if (data >= end) break;
        off_t hole = lseek(from, data, SEEK_HOLE);
        if (hole < 0) return false;
        hole = std::min(hole, end);
        if (!CopyRange(from, to, data, hole - data)) return false;
        at = hole;
    }
    return true;
}

OldCopy::~OldCopy() {
    if (fd_ >= 0) close(fd_);
}

bool OldCopy::Make(int fd, off_t length, const std::string& target) {
    const std::string beside = ContainingFolder(target);
    const std::string name = FileName(target);
    Made made = MakeIn(beside.empty() ? "./" : beside, fd, length, name);
    for (const auto& folder : {StateFolder, PrivateTemporaryFolder}) {
        if (made != Made::NotHere) break;
        const std::string there = folder();
        if (!there.empty()) made = MakeIn(there, fd, length, name);
    }
    if (made == Made::Yes) return true;
    if (made == Made::NotHere) errno = EACCES;
    return false;
}

OldCopy::Made OldCopy::MakeIn(const std::string& folder, int from, off_t length, const std::string& name) {
    const Made made = MakeUnnamed(folder, from, length, name);
    return made == Made::NoUnnamed ? MakeNamed(folder, from, length, name) : made;
}

// Unnamed while it is filled: a copy cut short leaves nothing.
OldCopy::Made OldCopy::MakeUnnamed(const std::string& folder, int from, off_t length,
                                   const std::string& name) {
    fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, PrivateMode);
    if (fd_ < 0) return NoUnnamedFiles(errno) ? Made::NoUnnamed : NotMade(errno);
    if (!Fill(from, length)) return Failed();
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        path_ = CopyName(folder, name, attempt);
        if (LinkDescriptor(fd_, path_)) {
            FlushFolder(folder);
            return Made::Yes;
        }
        if (errno != EEXIST) break;
    }
    path_.clear();
    const bool unlinkable = NoLinkOfDescriptor(errno);
    Failed();
    return unlinkable ? Made::NoUnnamed : Made::Failed;
}

OldCopy::Made OldCopy::MakeNamed(const std::string& folder, int from, off_t length, const std::string& name) {
    for (int attempt = 0; attempt < MaxNameTries && fd_ < 0; ++attempt) {
        path_ = CopyName(folder, name, attempt);
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, PrivateMode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        path_.clear();
        return NotMade(errno);
    }
    if (!Fill(from, length)) return Failed();
    FlushFolder(folder);
    return Made::Yes;
}

// The length set only where a hole ends the file (fusefat refuses a
// truncation to the length a file has).
bool OldCopy::Fill(int from, off_t length) {
    struct stat st;
    return CopyKeepingHoles(from, fd_, length, false) && fstat(fd_, &st) == 0 &&
           (st.st_size == length || ftruncate(fd_, length) == 0) && fsync(fd_) == 0;
}

OldCopy::Made OldCopy::Failed() {
    Remove();
    return Made::Failed;
}

bool OldCopy::PutBack(int fd, off_t end) const { return CopyKeepingHoles(fd_, fd, end, true); }

void OldCopy::Remove() {
    const int error = errno;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
    errno = error;
}
