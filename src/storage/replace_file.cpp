#include "storage/replace_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "storage/regular_file.h"

namespace {
constexpr int MaxNameTries = 100;
constexpr mode_t NewFileMode = 0666;  // less the umask, as for any new file
// What a new file can be given of the old one's mode: setuid, setgid and
// sticky bits stay with the file they were set on.
constexpr mode_t PermissionBits = 0777;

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

bool WriteAt(int fd, off_t offset, const void* data, size_t size) {
    return lseek(fd, offset, SEEK_SET) == offset && WriteAll(fd, data, size);
}

using Attributes = std::map<std::string, std::string>;
// A call of the listxattr or getxattr kind: the size it needs for size 0.
using AttributeCall = std::function<ssize_t(char* buffer, size_t size)>;

// Asks for the size first and then the bytes; the value may grow in between.
bool ReadAttributeBytes(const AttributeCall& call, std::string& bytes) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return false;
        bytes.assign(size_t(size), '\0');
        const ssize_t got = size == 0 ? 0 : call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(size_t(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// The kernel keeps these from the file's contents and its other attributes
// (a measured hash and a signature over them): every file gets its own,
// so they are neither carried over nor compared.
bool KernelKept(const char* name) {
    return std::strcmp(name, "security.ima") == 0 || std::strcmp(name, "security.evm") == 0;
}

// Every extended attribute that the saver can see and that goes with the
// file, by name: an ACL is one, and so is the security label that some
// systems give every file. None on a file system without them; false when
// they cannot be read.
bool ReadAttributes(const AttributeCall& list, const std::function<ssize_t(const char*, char*, size_t)>& get,
                    Attributes& attributes) {
    std::string names;
    if (!ReadAttributeBytes(list, names)) return errno == ENOTSUP;
    // The names follow each other, each ended by a NUL.
    for (const char* name = names.c_str(); name < names.c_str() + names.size();
         name += std::strlen(name) + 1) {
        if (KernelKept(name)) continue;
        std::string value;
        if (!ReadAttributeBytes([&](char* b, size_t n) { return get(name, b, n); }, value)) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        attributes[name] = value;
    }
    return true;
}

bool AttributesOf(const std::string& path, Attributes& attributes) {
    return ReadAttributes(
        [&](char* b, size_t n) { return llistxattr(path.c_str(), b, n); },
        [&](const char* name, char* b, size_t n) { return lgetxattr(path.c_str(), name, b, n); }, attributes);
}

bool AttributesOf(int fd, Attributes& attributes) {
    return ReadAttributes([&](char* b, size_t n) { return flistxattr(fd, b, n); },
                          [&](const char* name, char* b, size_t n) { return fgetxattr(fd, name, b, n); },
                          attributes);
}

// A write past the file size limit stops there with the bytes before it
// written: a write in place that would pass it fails before its first byte.
bool WithinSizeLimit(off_t length) {
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        rlim_t(length) <= limit.rlim_cur)
        return true;
    errno = EFBIG;
    return false;
}
}  // namespace

ReplacementFile::ReplacementFile(const std::string& path) : target_(FinalTarget(path)) {
    if (target_.empty()) {
        failed_ = true;
        return;
    }
    replacing_ = lstat(target_.c_str(), &old_) == 0;
    if (!replacing_) {
        failed_ = !OpenTemporary();  // a new file is the saver's own
    } else if (!S_ISREG(old_.st_mode) || faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        // Only a regular file is replaced: a folder, device or pipe is no
        // file of ours, and a file we may not write keeps its contents. A
        // link is one put under the name since it was resolved.
        failed_ = true;
    } else if (!(RenameKeepsTheFile() && OpenTemporary() && TakeOver() && CarryAttributes())) {
        Discard();
        failed_ = !OpenInPlace();
    }
}

ReplacementFile::~ReplacementFile() { Discard(); }

// A renamed file is another file under the old name: it is the old one still
// only when no second name shares the old one, the old mode has nothing a
// new file may not be given, and the folder lets us put it there.
bool ReplacementFile::RenameKeepsTheFile() const {
    if (old_.st_nlink != 1 || (old_.st_mode & 07777 & ~PermissionBits) != 0) return false;
    const std::string folder = ContainingFolder(target_);
    const char* dir = folder.empty() ? "." : folder.c_str();
    struct stat d;
    if (stat(dir, &d) != 0 || faccessat(AT_FDCWD, dir, W_OK | X_OK, AT_EACCESS) != 0) return false;
    // In a sticky folder such as /tmp only the file's owner or the folder's
    // may put another file in its place.
    const uid_t saver = geteuid();
    return !(d.st_mode & S_ISVTX) || old_.st_uid == saver || d.st_uid == saver;
}

bool ReplacementFile::OpenTemporary() {
    const std::string folder = ContainingFolder(target_);
    for (int attempt = 0; attempt < MaxNameTries && fd_ < 0; ++attempt) {
        temp_ = TemporaryName(folder, attempt);
        // Readable whatever its mode, for the contents to go in place if the
        // rename is refused.
        fd_ = open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) temp_.clear();
    return fd_ >= 0;
}

// The new file gets the old one's owner, group and permission bits, or the
// save goes in place: someone else's file stays theirs.
bool ReplacementFile::TakeOver() {
    struct stat made;
    if (fstat(fd_, &made) != 0) return false;
    if ((made.st_uid != old_.st_uid || made.st_gid != old_.st_gid) &&
        fchown(fd_, old_.st_uid, old_.st_gid) != 0)
        return false;
    return fchmod(fd_, old_.st_mode & PermissionBits) == 0;
}

// The renamed file must carry exactly the old one's extended attributes, as
// far as the saver can see them. They are copied over: the ACL, the user
// attributes, and the security label where policy gave the new file another
// and the saver may set it. What the new file got that the old one lacks
// (the folder's default ACL) is taken away. False when some attribute could
// not be made the same: the save then goes in place.
bool ReplacementFile::CarryAttributes() {
    Attributes old, made;
    if (!AttributesOf(target_, old) || !AttributesOf(fd_, made)) return false;
    if (old == made) return true;
    for (const auto& entry : made)
        if (old.count(entry.first) == 0) fremovexattr(fd_, entry.first.c_str());
    for (const auto& [name, value] : old) {
        const auto there = made.find(name);
        if (there == made.end() || there->second != value)
            fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0);
    }
    // An ACL set or taken away leaves its mask in the group's bits: the old
    // bits go back, and with them the old mask.
    made.clear();
    return fchmod(fd_, old_.st_mode & PermissionBits) == 0 && AttributesOf(fd_, made) && old == made;
}

bool ReplacementFile::OpenInPlace() {
    fd_ = OpenRegularFileForWriting(target_);
    struct stat now;
    // The very file looked at, not one put under its name since.
    if (fd_ < 0 || fstat(fd_, &now) != 0 || now.st_dev != old_.st_dev || now.st_ino != old_.st_ino)
        return false;
    inPlace_ = true;
    return true;
}

// A write (or a reservation) by a saver without the privilege to keep them
// makes the kernel drop setuid and setgid; they go back only as fchmod lets
// the saver set them (the owner's own file), never on someone else's.
void ReplacementFile::KeepSpecialBits() {
    struct stat st;
    const mode_t kept = old_.st_mode & 07777;
    if (fstat(fd_, &st) == 0 && (st.st_mode & 07777) != kept && fchmod(fd_, kept) == 0) fsync(fd_);
}

void ReplacementFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    held_.clear();
    failed_ = true;
}

bool ReplacementFile::Write(const void* data, size_t size) {
    if (failed_) return false;
    if (inPlace_)
        held_.append(static_cast<const char*>(data), size);
    else if (!WriteAll(fd_, data, size))
        Discard();
    return !failed_;
}

bool ReplacementFile::Commit() {
    const bool done = !failed_ && (inPlace_ ? CommitInPlace() : CommitRename());
    if (!done) Discard();
    return done;
}

bool ReplacementFile::CommitRename() {
    // Once more after the writes, which take a capability set off a file,
    // and for the attributes the old file may have been given meanwhile.
    // A file mounted onto its name (as containers mount single files) cannot
    // be renamed over, but it can be written: the new contents go there in
    // place, with all that the in-place route keeps, as they do when the
    // attributes cannot be carried.
    if (replacing_ && !CarryAttributes()) return ReadBack() && OpenInPlace() && CommitInPlace();
    if (fsync(fd_) != 0) return false;
    if (rename(temp_.c_str(), target_.c_str()) != 0) return ReadBack() && OpenInPlace() && CommitInPlace();
    temp_.clear();
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return false;
    // The rename itself reaches the disk with the folder's entry.
    const std::string folder = ContainingFolder(target_);
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

// The temporary file's contents into held_, and the temporary file gone.
bool ReplacementFile::ReadBack() {
    struct stat st;
    if (fstat(fd_, &st) != 0) return false;
    held_.assign(size_t(st.st_size), '\0');
    for (size_t done = 0; done < held_.size();) {
        const ssize_t got = pread(fd_, held_.data() + done, held_.size() - done, off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += size_t(got);
    }
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
    temp_.clear();
    return true;
}

bool ReplacementFile::CommitInPlace() {
    const bool done = WriteInPlace();
    KeepSpecialBits();
    if (!done) return false;
    held_.clear();
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
}

bool ReplacementFile::WriteInPlace() {
    struct stat st;
    if (fstat(fd_, &st) != 0) return false;
    const off_t oldLength = st.st_size, newLength = off_t(held_.size());
    if (!WithinSizeLimit(newLength)) return false;
    // The space is taken before a byte of the old contents changes. A file
    // system that cannot reserve gets the part past the old end first, on
    // disk before the old bytes are overwritten in the blocks they hold:
    // this keeps what worked before reservations and still fails whole.
    bool reserved = ReserveSpace(fd_, 0, held_.size(), false);
    if (!reserved && errno == EOPNOTSUPP)
        reserved = newLength <= oldLength ||
                   (WriteAt(fd_, oldLength, held_.data() + oldLength, size_t(newLength - oldLength)) &&
                    fsync(fd_) == 0);
    if (!reserved) {
        // Whatever length the attempt added goes again.
        if (fstat(fd_, &st) == 0 && st.st_size != oldLength && ftruncate(fd_, oldLength) == 0) fsync(fd_);
        return false;
    }
    return WriteAt(fd_, 0, held_.data(), held_.size()) && ftruncate(fd_, newLength) == 0 && fsync(fd_) == 0;
}

bool ReplaceFile(const std::string& path, const void* data, size_t size) {
    ReplacementFile file(path);
    return file.Write(data, size) && file.Commit();
}
