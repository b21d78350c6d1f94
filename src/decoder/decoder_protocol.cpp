/*
 * Sends fixed-size messages with up to two descriptors over a socket, moves descriptors above the
 * numbers a started process is given, closes inherited descriptors, kills and collects processes,
 * and builds a decoder's environment. ReceiveMessage accepts only a whole message with at most
 * MaxFds descriptors and otherwise closes whatever arrived. CloseDescriptorsFrom falls back to
 * CloseDescriptorsOneByOne, which lists open descriptors through ListDescriptors and sweeps
 * numbers only when no list can be read. RememberProgramFile must run at start-up for ProgramFile
 * to have a path when /proc is missing.
 */
#include "decoder/decoder_protocol.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace decoder {
const char ModeVariable[] = "BRIXELO_PICTURE_DECODER";
const char ServerMode[] = "server";
const char ChildMode[] = "child:";

namespace {
constexpr int MaxFds = 2;
// Without any limit to go by, numbers beyond this are taken for unused.
constexpr rlim_t CloseCeiling = 1 << 20;

std::string& RememberedProgram() {
    static std::string path;
    return path;
}
}  // namespace

bool SendMessage(int socket, const Message& message, const int* fds, int fdCount) {
    char control[CMSG_SPACE(MaxFds * sizeof(int))] = {};
    iovec io = {const_cast<Message*>(&message), sizeof message};
    msghdr msg = {};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    if (fdCount > 0) {
        msg.msg_control = control;
        // Only fdCount slots are announced, e.g. one descriptor gives CMSG_SPACE(sizeof(int)), not
        // the full buffer.
        msg.msg_controllen = CMSG_SPACE(fdCount * sizeof(int));
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(fdCount * sizeof(int));
        std::memcpy(CMSG_DATA(c), fds, fdCount * sizeof(int));
    }
    for (;;) {
        const ssize_t n = sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A partial send counts as failure; MSG_NOSIGNAL turns a gone peer into false instead of
        // SIGPIPE.
        return n == ssize_t(sizeof message);
    }
}

Received ReceiveMessage(int socket, Message& message, int fds[2], int& fdCount) {
    fdCount = 0;
    char control[CMSG_SPACE(MaxFds * sizeof(int))];
    iovec io = {&message, sizeof message};
    msghdr msg = {};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    // MSG_CMSG_CLOEXEC marks each arriving descriptor close-on-exec before this process can start
    // another program.
    do n = recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    // Zero bytes means the peer closed; any other error is treated the same.
    if (n <= 0) return Received::Gone;
    std::vector<int> got;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // Payload length over int size, e.g. CMSG_LEN(8) minus CMSG_LEN(0) is 8, so two
        // descriptors.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            got.push_back(fd);
        }
    }
    // Descriptors are gathered before this check so a rejected message still has each of them
    // closed; MSG_CTRUNC means the kernel dropped some.
    if (size_t(n) != sizeof message || got.size() > size_t(MaxFds) ||
        (msg.msg_flags & (MSG_CTRUNC | MSG_TRUNC))) {
        for (int fd : got) close(fd);
        return Received::Malformed;
    }
    for (int fd : got) fds[fdCount++] = fd;
    return Received::Message;
}

int RaisedDescriptor(int fd) {
    // A negative fd passes through as failure; one already at 10 or above is returned unchanged.
    if (fd < 0 || fd >= SafeFdFloor) return fd;
    const int raised = fcntl(fd, F_DUPFD_CLOEXEC, SafeFdFloor);
    // The low number is closed whether or not the copy succeeded, so failure leaves nothing open.
    close(fd);
    return raised;
}

bool ResultPipe(int& readEnd, int& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd = RaisedDescriptor(fds[0]);
    writeEnd = RaisedDescriptor(fds[1]);
    if (readEnd >= 0 && writeEnd >= 0) return true;
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
    return false;
}

void CloseDescriptorsFrom(int first) {
#ifdef SYS_close_range
    // On a kernel without close_range this fails and the loop below does the work.
    if (syscall(SYS_close_range, unsigned(first), ~0u, 0) == 0) return;
#endif
    CloseDescriptorsOneByOne(first);
}

bool ListDescriptors(int first, const char* listFolder, std::vector<int>& open) {
    DIR* dir = opendir(listFolder);
    if (!dir) return false;
    const int own = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Only whole decimal names pass, so "." and ".." are skipped, as is the listing's own
        // descriptor.
        if (end != entry->d_name && *end == '\0' && fd >= first && fd != own && fd <= INT_MAX)
            open.push_back(int(fd));
    }
    closedir(dir);
    return true;
}

void CloseDescriptorsOneByOne(int first, const char* listFolder) {
    // Collected first: closing while the folder is read would change it.
    std::vector<int> open;
    if (ListDescriptors(first, listFolder, open)) {
        for (int fd : open) close(fd);
        return;
    }
    rlimit files = {};
    rlim_t ceiling = CloseCeiling;
    // A finite soft limit below 1 << 20 becomes the ceiling, e.g. 1024 closes first through 1023.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur < ceiling)
        ceiling = files.rlim_cur;
    for (rlim_t fd = rlim_t(first); fd < ceiling; ++fd) close(int(fd));
}

int KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    // Retries only on EINTR; any other failure returns status 0.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

int MillisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already passed gives 0 rather than a negative timeout.
    return left < 0 ? 0 : int(left);
}

void RememberProgramFile() {
    // Only the first call records a path.
    if (!RememberedProgram().empty()) return;
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    char resolved[PATH_MAX];
    // realpath makes the started path absolute, so a later change of working directory does not
    // affect it.
    if (started && realpath(started, resolved)) RememberedProgram() = resolved;
}

const char* ProgramFile() {
    static const char Own[] = "/proc/self/exe";
    // /proc/self/exe is also returned when nothing was remembered.
    if (access(Own, X_OK) == 0 || RememberedProgram().empty()) return Own;
    return RememberedProgram().c_str();
}

Environment::Environment(const std::string& mode, const std::string& extraAsanOptions) {
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        // An inherited mode is dropped so only the one appended below is set.
        if (key == ModeVariable || key == "DISPLAY" || key == "WAYLAND_DISPLAY") continue;
#ifdef BRIXELO_ADDRESS_SANITIZER
        // The inherited value is dropped only because it is re-added below with the extra options.
        if (key == "ASAN_OPTIONS" && !extraAsanOptions.empty()) continue;
#endif
        strings.push_back(entry);
    }
    strings.push_back(std::string(ModeVariable) + "=" + mode);
#ifdef BRIXELO_ADDRESS_SANITIZER
    if (!extraAsanOptions.empty()) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        strings.push_back("ASAN_OPTIONS=" + (asan ? std::string(asan) + ":" : std::string()) +
                          extraAsanOptions);
    }
#else
    (void)extraAsanOptions;
#endif
    // The pointers refer into strings, which must not change afterwards; the trailing null ends
    // the list for execve.
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
}
}  // namespace decoder
