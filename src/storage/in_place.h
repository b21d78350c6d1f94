#pragma once
// The target itself overwritten with the new contents, for a file that a
// renamed new file would not be (see save_route.h). Undoable from disk:
// under an exclusive lock, the old file is first copied aside (old_copy.h);
// a failure after the first byte puts the old bytes and length back from
// that copy, and where even that fails the copy stays and is named.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>

class InPlaceWrite {
public:
    InPlaceWrite() = default;
    ~InPlaceWrite();
    InPlaceWrite(const InPlaceWrite&) = delete;
    InPlaceWrite& operator=(const InPlaceWrite&) = delete;

    // Opens target for the write: the very file looked at (old), not one put
    // under its name since, and one the saver may read and write.
    bool Open(const std::string& target, const struct stat& old);
    // contents as the whole file, flushed to disk. False on any failure,
    // which leaves the old bytes at the old length, or KeptCopy naming the
    // file that holds them.
    bool Write(const std::string& contents);
    // The copy holding the old bytes that a failed write could not put back;
    // empty when there is none.
    const std::string& KeptCopy() const { return keptCopy_; }

private:
    bool Overwrite(const std::string& contents, off_t oldLength);
    bool WriteAt(off_t at, const char* data, size_t size, off_t oldLength);

    std::string target_;
    struct stat old_ = {};
    int fd_ = -1;
    std::string keptCopy_;
    // What the write has changed so far: the old bytes before changedEnd_,
    // and the file past its old end.
    off_t changedEnd_ = 0;
    bool grown_ = false;
};

// For tests only: how long a save waits for another's lock on the file
// (a shorter limit keeps a test of it fast), and a call made each time it
// finds the lock taken; SetLockWaitForTests(LockWaitLimit, {}) restores both.
extern const std::chrono::milliseconds LockWaitLimit;
void SetLockWaitForTests(std::chrono::milliseconds limit, std::function<void()> taken);
