#include "storage/replace_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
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
// A file that will be another's copy opens to nobody else until it is one:
// a folder's default ACL then gives its named entries nothing (the mask is
// the group's bits).
constexpr mode_t PrivateMode = 0600;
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

// The saver may not do this here, or the file system has no way to: the
// file can still be written in place. Any other failure (no space, a quota,
// an I/O error, no descriptor left) would fail there too.
bool Refused(int error) { return error == EACCES || error == EPERM || error == ENOTSUP || error == ENOSYS; }

// Some file systems refuse even a call that changes nothing (fusefat answers
// fchmod with ENOSYS), so none is made.
bool SetMode(int fd, mode_t mode) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    return (st.st_mode & 07777) == mode || fchmod(fd, mode) == 0;
}

// A copy-on-write file system takes new blocks for every block overwritten,
// and fallocate reserves none of them: the free space must hold the whole
// new contents, with room for the extent and checksum records, before a
// byte is written in place. A check only: another writer may take the
// space meanwhile.
bool RoomToOverwrite(int fd, off_t length) {
    constexpr long Bcachefs = 0xca451a4e, Zfs = 0x2fc12fc1;
    struct statfs kind;
    if (fstatfs(fd, &kind) != 0) return false;
    if (kind.f_type != BTRFS_SUPER_MAGIC && kind.f_type != Bcachefs && kind.f_type != Zfs) return true;
    struct statvfs space;
    if (fstatvfs(fd, &space) != 0) return false;
    constexpr unsigned long long MetadataMargin = 1 << 20;
    const unsigned long long need =
        (unsigned long long)(length) + (unsigned long long)(length) / 16 + MetadataMargin;
    if ((unsigned long long)(space.f_bavail) * space.f_frsize >= need) return true;
    errno = ENOSPC;
    return false;
}

bool ReadAt(int fd, off_t offset, std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, offset + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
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
        failed_ = OpenNew(NewFileMode) != Step::Done;  // a new file is the saver's own
        return;
    }
    if (!S_ISREG(old_.st_mode) || faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        // Only a regular file is replaced: a folder, device or pipe is no
        // file of ours, and a file we may not write keeps its contents. A
        // link is one put under the name since it was resolved.
        failed_ = true;
        return;
    }
    Step step = RenameKeepsTheFile() ? OpenNew(PrivateMode) : Step::InPlace;
    if (step == Step::Done) step = TakeOver();
    if (step == Step::Done) return;
    Discard();
    if (step == Step::InPlace) failed_ = !OpenInPlace();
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

// An unnamed file where the file system makes one: nothing is left of it if
// the save ends before it is complete, and nobody can open it meanwhile.
ReplacementFile::Step ReplacementFile::OpenNew(mode_t mode) {
    const std::string folder = ContainingFolder(target_);
    fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0) {
        unnamed_ = true;
        return Step::Done;
    }
    // What FUSE and FAT answer: the file system has no unnamed files.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return OpenTemporary(mode);
    return Refused(errno) ? Step::InPlace : Step::Failed;
}

ReplacementFile::Step ReplacementFile::OpenTemporary(mode_t mode) {
    const std::string folder = ContainingFolder(target_);
    for (int attempt = 0; attempt < MaxNameTries && fd_ < 0; ++attempt) {
        temp_ = TemporaryName(folder, attempt);
        fd_ = open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ >= 0) return Step::Done;
    temp_.clear();
    return Refused(errno) ? Step::InPlace : Step::Failed;
}

// The new file gets the old one's owner, group, attributes and permission
// bits before its first byte, in that order, so that it never grants more
// than the old file did; or the save goes in place where the saver may not
// give it them: someone else's file stays theirs.
ReplacementFile::Step ReplacementFile::TakeOver() {
    struct stat made;
    if (fstat(fd_, &made) != 0) return Step::Failed;
    if ((made.st_uid != old_.st_uid || made.st_gid != old_.st_gid) &&
        fchown(fd_, old_.st_uid, old_.st_gid) != 0)
        return Refused(errno) ? Step::InPlace : Step::Failed;
    return CarryAttributes();
}

// The renamed file must carry exactly the old one's extended attributes, as
// far as the saver can see them. They are copied over: the ACL, the user
// attributes, and the security label where policy gave the new file another
// and the saver may set it. What the new file got that the old one lacks
// (the folder's default ACL) is taken away first. InPlace when some
// attribute could not be made the same.
ReplacementFile::Step ReplacementFile::CarryAttributes() {
    auto failure = [] { return Refused(errno) ? Step::InPlace : Step::Failed; };
    Attributes old, made;
    if (!AttributesOf(target_, old) || !AttributesOf(fd_, made)) return failure();
    if (old != made) {
        for (const auto& entry : made)
            if (old.count(entry.first) == 0 && fremovexattr(fd_, entry.first.c_str()) != 0 && !Refused(errno))
                return Step::Failed;
        for (const auto& [name, value] : old) {
            const auto there = made.find(name);
            if ((there == made.end() || there->second != value) &&
                fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0) != 0 && !Refused(errno))
                return Step::Failed;
        }
    }
    // An ACL set or taken away leaves its mask in the group's bits: the old
    // bits go back, and with them the old mask.
    if (!SetMode(fd_, old_.st_mode & PermissionBits)) return failure();
    made.clear();
    if (!AttributesOf(fd_, made)) return failure();
    return old == made ? Step::Done : Step::InPlace;
}

bool ReplacementFile::OpenInPlace() {
    fd_ = OpenRegularFileForWriting(target_);
    struct stat now;
    // The very file looked at, not one put under its name since.
    if (fd_ < 0 || fstat(fd_, &now) != 0 || now.st_dev != old_.st_dev || now.st_ino != old_.st_ino)
        return false;
    inPlace_ = true;
    failed_ = false;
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

// errno stays what made the save fail.
void ReplacementFile::Discard() {
    const int error = errno;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    unnamed_ = false;
    held_.clear();
    failed_ = true;
    errno = error;
}

bool ReplacementFile::Write(const void* data, size_t size) {
    if (failed_) return false;
    // Held either way: a new file that cannot take the target's place gives
    // way to a write in place, and some file systems (fusefat) read a file
    // just written back wrong.
    held_.append(static_cast<const char*>(data), size);
    if (!inPlace_ && !WriteAll(fd_, data, size)) Discard();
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
    if (replacing_) {
        const Step step = CarryAttributes();
        if (step == Step::InPlace) return SwitchToInPlace();
        if (step == Step::Failed) return false;
    }
    if (fsync(fd_) != 0) return false;
    if (unnamed_) {
        const Step step = Name();
        if (step == Step::InPlace) return SwitchToInPlace();
        if (step == Step::Failed) return false;
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        if (!replacing_ || !(Refused(errno) || errno == EBUSY || errno == EXDEV)) return false;
        return SwitchToInPlace();
    }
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

// The complete unnamed file gets a temporary name, to be renamed over the
// target at once. Linking a descriptor takes a privilege (CAP_DAC_READ_SEARCH)
// or /proc; with neither, the contents go to a named file made now, which
// gets all that the unnamed one had before its first byte.
ReplacementFile::Step ReplacementFile::Name() {
    const std::string folder = ContainingFolder(target_);
    char descriptor[32];
    std::snprintf(descriptor, sizeof descriptor, "/proc/self/fd/%d", fd_);
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        temp_ = TemporaryName(folder, attempt);
        if (linkat(fd_, "", AT_FDCWD, temp_.c_str(), AT_EMPTY_PATH) == 0) return Step::Done;
        if (errno != EEXIST && linkat(AT_FDCWD, descriptor, AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return Step::Done;
        if (errno == EEXIST) continue;
        temp_.clear();
        if (errno != ENOENT && errno != ENOTDIR && !Refused(errno)) return Step::Failed;
        return CopyToNamed();
    }
    temp_.clear();
    return Step::Failed;
}

ReplacementFile::Step ReplacementFile::CopyToNamed() {
    if (!LetGo()) return Step::Failed;
    Step step = OpenTemporary(replacing_ ? PrivateMode : NewFileMode);
    if (step == Step::Done && replacing_) step = TakeOver();
    if (step != Step::Done) {
        if (fd_ >= 0) LetGo();
        return replacing_ ? step : Step::Failed;
    }
    return WriteAll(fd_, held_.data(), held_.size()) && fsync(fd_) == 0 ? Step::Done : Step::Failed;
}

// The new file gone; its contents stay held.
bool ReplacementFile::LetGo() {
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    unnamed_ = false;
    return closed;
}

// The new file gives way to a write of the held contents in place.
bool ReplacementFile::SwitchToInPlace() { return LetGo() && OpenInPlace() && CommitInPlace(); }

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
    if (!WithinSizeLimit(newLength) || !RoomToOverwrite(fd_, newLength)) return false;
    // A failure after the first byte puts these back.
    std::string old(size_t(oldLength), '\0');
    if (!ReadAt(fd_, 0, old)) return false;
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
        const int error = errno;
        if (CutBack(oldLength)) fsync(fd_);
        errno = error;
        return false;
    }
    if (WriteAt(fd_, 0, held_.data(), held_.size()) && CutBack(newLength) && fsync(fd_) == 0) return true;
    const int error = errno;
    if (WriteAt(fd_, 0, old.data(), old.size()) && CutBack(oldLength)) fsync(fd_);
    errno = error;
    return false;
}

// The file ends at length; no call when it does already (fusefat refuses a
// truncation to the length a file has).
bool ReplacementFile::CutBack(off_t length) {
    struct stat st;
    if (fstat(fd_, &st) != 0) return false;
    return st.st_size == length || ftruncate(fd_, length) == 0;
}

bool ReplaceFile(const std::string& path, const void* data, size_t size) {
    ReplacementFile file(path);
    return file.Write(data, size) && file.Commit();
}
