#include "storage/in_place.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "storage/file_identity.h"
#include "storage/old_copy.h"
#include "storage/regular_file.h"

// Another save of the same file holds the lock only for the length of its
// write; one held longer is another program's, kept maybe for ever. The save
// runs on the GUI thread, so it waits no longer than this, then fails with
// the file untouched and can be tried again.
const std::chrono::milliseconds LockWaitLimit = std::chrono::seconds(10);

namespace {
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

// A write past the file size limit stops there with the bytes before it
// written: a write in place, or a copy, that would pass it fails before its
// first byte.
bool WithinSizeLimit(off_t length) {
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        rlim_t(length) <= limit.rlim_cur)
        return true;
    errno = EFBIG;
    return false;
}

// How long the lock is tried, and retried, each time it is taken.
std::chrono::milliseconds lockWait = LockWaitLimit;
std::function<void()> lockTaken;

// Another save of the file, in this process or another, waits here until
// this one has written its last byte or put the old ones back, up to
// lockWait: past it the save fails before its first byte. A file system
// without locks is written without one.
bool Lock(int fd) {
    constexpr std::chrono::milliseconds RetryInterval(20);
    const auto end = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno == ENOLCK || errno == EOPNOTSUPP;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) break;
        if (lockTaken) lockTaken();
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(RetryInterval, end - now));
    }
    errno = EWOULDBLOCK;
    return false;
}
}  // namespace

void SetLockWaitForTests(std::chrono::milliseconds limit, std::function<void()> taken) {
    lockWait = limit;
    lockTaken = std::move(taken);
}

InPlaceWrite::~InPlaceWrite() {
    if (fd_ >= 0) close(fd_);
}

bool InPlaceWrite::Open(const std::string& target, const struct stat& old) {
    target_ = target;
    old_ = old;
    fd_ = OpenRegularFileForWriting(target);
    struct stat now;
    if (fd_ >= 0 && fstat(fd_, &now) == 0 && now.st_dev == old.st_dev && now.st_ino == old.st_ino)
        return true;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return false;
}

bool InPlaceWrite::Write(const std::string& contents) {
    struct stat st;
    if (fd_ < 0 || !Lock(fd_) || fstat(fd_, &st) != 0) return false;
    const off_t oldLength = st.st_size;
    if (!WithinSizeLimit(std::max(oldLength, off_t(contents.size())))) return false;
    OldCopy copy;
    if (!copy.Make(fd_, oldLength, target_)) return false;
    const bool done = RoomToOverwrite(fd_, off_t(contents.size())) && Overwrite(contents, oldLength);
    const int error = errno;
    bool putBack = true;
    if (!done && (grown_ || changedEnd_ > 0)) {
        // Nothing is left past the old end, whether or not the old bytes
        // come back. No truncation to the length the file has (fusefat
        // refuses one) unless space was reserved past it.
        const bool cut =
            (fstat(fd_, &st) == 0 && st.st_size == oldLength && !grown_) || ftruncate(fd_, oldLength) == 0;
        putBack = cut && (changedEnd_ == 0 || copy.PutBack(fd_, changedEnd_)) && fsync(fd_) == 0;
    }
    KeepSpecialBits(fd_, old_);
    if (putBack)
        copy.Remove();
    else
        keptCopy_ = copy.Path();
    // The new contents (or the old ones) are on disk: a failing close
    // changes nothing of that.
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
    errno = error;
    return done;
}

// The space is taken before a byte of the old contents changes, without
// moving the file's end. A file system that cannot reserve gets the part
// past the old end first, on disk before the old bytes are overwritten in
// the blocks they hold.
bool InPlaceWrite::Overwrite(const std::string& contents, off_t oldLength) {
    const off_t newLength = off_t(contents.size());
    bool reserved = ReserveSpace(fd_, 0, contents.size(), true);
    if (reserved && newLength > oldLength) grown_ = true;
    if (!reserved && errno == EOPNOTSUPP)
        reserved = newLength <= oldLength || (WriteAt(oldLength, contents.data() + oldLength,
                                                      size_t(newLength - oldLength), oldLength) &&
                                              fsync(fd_) == 0);
    if (!reserved || !WriteAt(0, contents.data(), contents.size(), oldLength)) return false;
    if (newLength < oldLength) {
        changedEnd_ = oldLength;
        if (ftruncate(fd_, newLength) != 0) return false;
    }
    return fsync(fd_) == 0;
}

// Only bytes that a write took count as changed: a write refused whole
// changed nothing.
bool InPlaceWrite::WriteAt(off_t at, const char* data, size_t size, off_t oldLength) {
    while (size > 0) {
        const ssize_t n = pwrite(fd_, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        if (at < oldLength) changedEnd_ = std::max(changedEnd_, std::min(oldLength, at + off_t(n)));
        if (at + off_t(n) > oldLength) grown_ = true;
        data += n;
        size -= size_t(n);
        at += off_t(n);
    }
    return true;
}
