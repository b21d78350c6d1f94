// Both the plain names and their 64-bit twins are caught: the file offset
// setting that the rest of the build takes would make them one name here.
#undef _FILE_OFFSET_BITS
#include "storage/injected_calls.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {
// A function-local static is built on its first use, so an interposed call made before main still
// finds an empty plan rather than an unconstructed one.
CallPlan& Plan() {
    static CallPlan plan;
    return plan;
}
// Set while the plan runs, so the calls the plan itself makes go straight through instead of
// asking the plan again; it is per thread, so another thread's calls are still asked meanwhile.
thread_local bool planning = false;

// Reads the /proc/self/fd link by raw syscall, so the lookup is never itself interposed; on
// failure it gives an empty name, and a name is cut at 4095 bytes.
std::string NameOf(int fd) {
    char link[64], name[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const long got = syscall(SYS_readlinkat, AT_FDCWD, link, name, sizeof name - 1);
    return got > 0 ? std::string(name, size_t(got)) : std::string();
}

// What the plan wants of this call; Pass outside a plan.
Action Ask(Call call, int fd, const char* path, size_t size) {
    // An empty plan, or a call made from inside the plan, gets a default Action and runs
    // unchanged.
    if (!Plan() || planning) return Action();
    planning = true;
    const Action action = Plan()({call, fd, path ? std::string(path) : NameOf(fd), size});
    planning = false;
    // A pause sends one byte on notify and blocks until a byte arrives on resume, retrying after
    // signals. Both use raw syscalls, so the plan never sees them. Once resumed, the call is not
    // Fail or Part, so it then runs in full.
    if (action.kind == Action::Pause) {
        char c = 'p';
        syscall(SYS_write, action.notify, &c, 1);
        while (syscall(SYS_read, action.resume, &c, 1) < 0 && errno == EINTR) {
        }
    }
    return action;
}

// The libc convention for a failed call: errno from the action, then -1.
long Failed(const Action& action) {
    errno = action.error;
    return -1;
}

// A write or copy of size bytes as the action says: size itself, half of it,
// or none.
bool Shortened(const Action& action, size_t& size) {
    // Half of a 1-byte write would be 0 bytes, so Part on fewer than 2 bytes fails instead. For
    // example, 5 bytes become 2, while Pass and Pause keep all 5.
    if (action.kind == Action::Fail || (action.kind == Action::Part && size < 2)) return false;
    if (action.kind == Action::Part) size /= 2;
    return true;
}
}  // namespace

// Indexed by the Call value, so this order must follow the enum's.
const char* CallName(Call call) {
    static const char* const names[] = {"look",     "open",  "write", "copy", "reserve",
                                        "truncate", "flush", "close", "link", "rename"};
    return names[int(call)];
}

// Replaces any earlier plan; passing nullptr ends planning.
void PlanCalls(CallPlan plan) { Plan() = std::move(plan); }

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    const Action a = Ask(Call::Write, fd, nullptr, size);
    if (!Shortened(a, size)) return Failed(a);
    // The raw syscall keeps this wrapper from calling itself.
    return syscall(SYS_write, fd, data, size);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    const Action a = Ask(Call::Write, fd, nullptr, size);
    if (!Shortened(a, size)) return Failed(a);
    return syscall(SYS_pwrite64, fd, data, size, at);
}

// Each narrower or plainer name forwards to its 64-bit twin, so a call is asked exactly once.
ssize_t pwrite(int fd, const void* data, size_t size, off_t at) { return pwrite64(fd, data, size, at); }

// Asked under the output descriptor, the file being written.
ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t size, unsigned flags) {
    const Action a = Ask(Call::Copy, out, nullptr, size);
    if (!Shortened(a, size)) return Failed(a);
    return syscall(SYS_copy_file_range, in, inAt, out, outAt, size, flags);
}

int fallocate64(int fd, int mode, off64_t at, off64_t length) {
    // Only Fail is applied here, and the requested length is what the plan sees as the size.
    const Action a = Ask(Call::Reserve, fd, nullptr, size_t(length));
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(syscall(SYS_fallocate, fd, mode, at, length));
}

int fallocate(int fd, int mode, off_t at, off_t length) { return fallocate64(fd, mode, at, length); }

int ftruncate64(int fd, off64_t length) noexcept {
    const Action a = Ask(Call::Truncate, fd, nullptr, size_t(length));
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(syscall(SYS_ftruncate, fd, length));
}

int ftruncate(int fd, off_t length) noexcept { return ftruncate64(fd, length); }

int fsync(int fd) {
    const Action a = Ask(Call::Flush, fd, nullptr, 0);
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(syscall(SYS_fsync, fd));
}

int fdatasync(int fd) {
    const Action a = Ask(Call::Flush, fd, nullptr, 0);
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(syscall(SYS_fdatasync, fd));
}

// A close that fails has still let go of the descriptor, as the kernel's does.
int close(int fd) {
    // Asked before the real close, while the descriptor still resolves to its path for the plan.
    const Action a = Ask(Call::Close, fd, nullptr, 0);
    const long result = syscall(SYS_close, fd);
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(result);
}

int openat64(int dir, const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode is read only when the flags promise one, as the variadic open convention requires.
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    // The path is passed as written, not resolved against dir. The flags travel as the size, so a
    // plan can tell opens apart.
    const Action a = Ask(Call::Open, -1, path, size_t(flags));
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(syscall(SYS_openat, dir, path, flags, mode));
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | __O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    return openat64(dir, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | __O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    return openat64(AT_FDCWD, path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | __O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    return openat64(AT_FDCWD, path, flags, mode);
}

// The look does not follow a final symlink, as lstat's does not.
int lstat64(const char* path, struct stat64* st) noexcept {
    const Action a = Ask(Call::Look, -1, path, 0);
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(syscall(SYS_newfstatat, AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW));
}

int lstat(const char* path, struct stat* st) noexcept {
    return lstat64(path, reinterpret_cast<struct stat64*>(st));
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
    // A link or rename is asked under its destination name; the flags again ride in the size.
    const Action a = Ask(Call::Link, -1, to, size_t(flags));
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

int link(const char* from, const char* to) noexcept { return linkat(AT_FDCWD, from, AT_FDCWD, to, 0); }

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept {
    const Action a = Ask(Call::Rename, -1, to, flags);
    if (a.kind == Action::Fail) return int(Failed(a));
    return int(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    return renameat2(fromDir, from, toDir, to, 0);
}

int rename(const char* from, const char* to) noexcept { return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0); }
}
