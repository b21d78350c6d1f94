// The picture decoder: a server forked at start-up that forks one limited
// child per picture, and the older child started through posix_spawn from
// the running program's own file, used when the server is gone. Either child
// reads the picture from a descriptor and writes a small header and the RGB
// pixels to a pipe that the editor reads.
#include "files/picture_decoder.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/regular_file.h"

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
#define BRIXELO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIXELO_ADDRESS_SANITIZER 1
#endif
#endif

namespace {
const char ModeVariable[] = "BRIXELO_PICTURE_DECODER";
const char DecoderProgram[] = "/proc/self/exe";
constexpr int PictureFd = 3, ResultFd = 4, FirstUnusedFd = 5;
constexpr int SafeFdFloor = 10;  // above every descriptor the child is given
constexpr char Magic[4] = {'B', 'X', 'P', 'X'};
constexpr size_t HeaderBytes = 12;  // magic, width, height
constexpr size_t ReadChunk = size_t(1) << 20;
constexpr int PipeBytes = 1 << 20;                  // a whole 640 × 480 picture in one go
constexpr size_t PreparedBytes = size_t(6) << 20;   // a picture of about two million pixels
constexpr size_t PreparedChunk = size_t(64) << 10;  // a picture waits no longer than this takes
// How long the editor waits for the server's word beyond the time limit
// before it takes the server for broken.
constexpr int ServerGraceMs = 1000;
constexpr int TickMs = 20;       // between two repaints of the waiting window
constexpr int HoldAfterMs = 80;  // a quick decode changes nothing on screen

using Clock = std::chrono::steady_clock;

PictureDecoderLimits& Limits() {
    static PictureDecoderLimits limits;
    return limits;
}

PictureWaitHandler waitHandler = nullptr;

// The editor's end of the socket pair, the server's process id, and the
// process that started it.
int serverSocket = -1;
pid_t serverPid = 0, serverOwner = 0;

// A forked copy of the program has no server of its own: the one it
// inherited belongs to its parent and is left alone.
void ForgetInheritedServer() {
    if (serverSocket < 0 || serverOwner == getpid()) return;
    close(serverSocket);
    serverSocket = -1;
    serverPid = 0;
}

// What the editor sends with the two descriptors, and what the server
// answers once the child has ended.
struct Request {
    uint64_t memoryBytes;
    int32_t timeMs;
    int32_t unused;
};
struct Outcome {
    int32_t status;    // as waitpid gives it
    int32_t timedOut;  // killed at the time limit
};

// A descriptor moved above the ones a spawned child is given, close-on-exec.
int Raised(int fd) {
    if (fd < 0 || fd >= SafeFdFloor) return fd;
    const int raised = fcntl(fd, F_DUPFD_CLOEXEC, SafeFdFloor);
    close(fd);
    return raised;
}

// A pipe for a child's result, both ends raised; false with nothing open
// when it cannot be made.
bool ResultPipe(int& readEnd, int& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd = Raised(fds[0]);
    writeEnd = Raised(fds[1]);
    if (readEnd >= 0 && writeEnd >= 0) return true;
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
    return false;
}

rlim_t CpuSeconds(int timeMs) { return rlim_t((timeMs + 999) / 1000 + 1); }

// The limits come first, before any byte of the picture is looked at. The
// processor limit only backs up the wall-clock limit that the waiting side
// enforces.
void LimitThisProcess(unsigned long long memoryBytes, int timeMs) {
#ifndef BRIXELO_ADDRESS_SANITIZER
    // The address sanitizer reserves far more address space than any limit;
    // its builds limit allocations through ASAN_OPTIONS instead.
    const rlimit memory = {rlim_t(memoryBytes), rlim_t(memoryBytes)};
    setrlimit(RLIMIT_AS, &memory);
#else
    (void)memoryBytes;
#endif
    const rlimit cpu = {CpuSeconds(timeMs), CpuSeconds(timeMs)};
    setrlimit(RLIMIT_CPU, &cpu);
}

// A console application object keeps the framework's start-up away from the
// display; the image module adds the BMP handler.
bool StartImageLibrary() {
    wxApp::SetInstance(new wxAppConsole);
    if (!wxInitialize()) return false;
    // A server started again from a program that has its handlers already.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    return true;
}

// Decodes the picture on pictureFd and writes it to resultFd; the exit code
// of the child that runs it.
int DecodeTo(int pictureFd, int resultFd) {
    try {
        wxLogNull quiet;
        wxImage picture;
        {
            // As wxImage::LoadFile(name) reads a file: buffered, any type.
            wxFileInputStream file(pictureFd);
            wxBufferedInputStream buffered(file);
            if (!file.IsOk() || !picture.LoadFile(buffered, wxBITMAP_TYPE_ANY) || !picture.IsOk()) return 1;
        }
        const uint32_t size[2] = {uint32_t(picture.GetWidth()), uint32_t(picture.GetHeight())};
        char header[HeaderBytes];
        std::memcpy(header, Magic, sizeof Magic);
        std::memcpy(header + sizeof Magic, size, sizeof size);
        const size_t pixelBytes = size_t(size[0]) * size[1] * 3;
        if (!WriteAll(resultFd, header, sizeof header) || !WriteAll(resultFd, picture.GetData(), pixelBytes))
            return 1;
    } catch (...) {
        return 1;
    }
    return 0;
}

// The parent's environment without the display, with the decoding mode and
// its limits.
std::vector<std::string> ChildEnvironment(const PictureDecoderLimits& limits) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        if (key == ModeVariable || key == "DISPLAY" || key == "WAYLAND_DISPLAY") continue;
#ifdef BRIXELO_ADDRESS_SANITIZER
        if (key == "ASAN_OPTIONS") continue;
#endif
        env.push_back(entry);
    }
    env.push_back(std::string(ModeVariable) + "=" + std::to_string(limits.memoryBytes) + "," +
                  std::to_string(limits.timeMs));
#ifdef BRIXELO_ADDRESS_SANITIZER
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = asan ? std::string(asan) + ":" : std::string();
    options += "allocator_may_return_null=1:detect_leaks=0:max_allocation_size_mb=" +
               std::to_string(std::max(1ull, limits.memoryBytes >> 20));
    env.push_back("ASAN_OPTIONS=" + options);
#endif
    return env;
}

struct ChildEnvironmentBlock {
    explicit ChildEnvironmentBlock(const PictureDecoderLimits& limits) : strings(ChildEnvironment(limits)) {
        for (std::string& e : strings) pointers.push_back(e.data());
        pointers.push_back(nullptr);
    }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

int MillisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

// The editor's side of one wait: polls until a descriptor is ready or the
// deadline has passed, and lets the window layer repaint meanwhile.
class Waiter {
public:
    Waiter() : start_(Clock::now()), handler_(nested_ ? nullptr : waitHandler) { ++nested_; }
    ~Waiter() {
        if (begun_) handler_(PictureWait::End);
        --nested_;
    }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // poll's result: > 0 ready, 0 when time is up, -1 on an error.
    int Poll(pollfd* fds, nfds_t count, Clock::time_point deadline) {
        for (;;) {
            const int left = MillisLeft(deadline);
            const int ready = poll(fds, count, handler_ ? std::min(left, TickMs) : left);
            if (ready > 0) return ready;
            if (ready < 0 && errno != EINTR) return -1;
            if (Clock::now() >= deadline) return 0;
            if (!handler_) continue;
            if (!begun_ && Clock::now() - start_ >= std::chrono::milliseconds(HoldAfterMs)) {
                handler_(PictureWait::Begin);
                begun_ = true;
            }
            if (begun_) handler_(PictureWait::Tick);
        }
    }

    // Reads up to size bytes; the count read, 0 at the end of the pipe, -1 on
    // an error or when time is up.
    ssize_t Read(int fd, void* dest, size_t size, Clock::time_point deadline) {
        for (;;) {
            pollfd p = {fd, POLLIN, 0};
            if (Poll(&p, 1, deadline) <= 0) return -1;
            const ssize_t n = read(fd, dest, size);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

private:
    static int nested_;  // a repaint that itself waits does not repaint again
    Clock::time_point start_;
    PictureWaitHandler handler_;
    bool begun_ = false;
};
int Waiter::nested_ = 0;

// The child's result: its pixels, read as they arrive, so that no more is
// held than the child has sent.
bool ReadPicture(Waiter& waiter, int fd, Clock::time_point deadline, unsigned long long memoryBytes,
                 wxImage& picture) {
    char header[HeaderBytes];
    size_t got = 0;
    while (got < HeaderBytes) {
        const ssize_t n = waiter.Read(fd, header + got, HeaderBytes - got, deadline);
        if (n <= 0) return false;
        got += size_t(n);
    }
    if (std::memcmp(header, Magic, sizeof Magic) != 0) return false;
    uint32_t size[2];
    std::memcpy(size, header + sizeof Magic, sizeof size);
    const unsigned long long total = (unsigned long long)size[0] * size[1] * 3;
    // The child could hold no larger picture than its memory allows.
    if (size[0] == 0 || size[1] == 0 || size[0] > INT32_MAX || size[1] > INT32_MAX || total > memoryBytes)
        return false;

    unsigned char* pixels = nullptr;
    size_t have = 0, capacity = 0;
    auto fail = [&] {
        std::free(pixels);
        return false;
    };
    while (have < total) {
        if (have == capacity) {
            capacity = size_t(std::min<unsigned long long>(total, std::max(capacity * 2, ReadChunk)));
            auto* grown = static_cast<unsigned char*>(std::realloc(pixels, capacity));
            if (!grown) return fail();
            pixels = grown;
        }
        const ssize_t n = waiter.Read(fd, pixels + have, capacity - have, deadline);
        if (n <= 0) return fail();
        have += size_t(n);
    }
    char extra;
    if (waiter.Read(fd, &extra, 1, deadline) != 0) return fail();
    // wxImage takes the malloc'ed buffer over.
    picture = wxImage(int(size[0]), int(size[1]), pixels, false);
    return picture.IsOk();
}

// ---- the server ----

// Ends the process and collects it; its wait status.
int KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Waits for the child until timeMs have passed and kills it then; also ends
// it at once when the editor goes away.
Outcome AwaitChild(pid_t child, int timeMs, int socket, bool& editorGone) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeMs);
    const int pidFd = OpenPidFd(child);
    Outcome outcome = {0, 0};
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            outcome.status = status;
            break;
        }
        if (done < 0 && errno != EINTR) {
            outcome.status = -1;
            break;
        }
        const int left = MillisLeft(deadline);
        if (left == 0) {
            outcome = {KillAndReap(child), 1};
            break;
        }
        // Without a process descriptor (old kernels) the child is looked at
        // every millisecond.
        pollfd fds[2] = {{socket, POLLRDHUP, 0}, {pidFd, POLLIN, 0}};
        poll(fds, pidFd >= 0 ? 2 : 1, pidFd >= 0 ? left : std::min(left, 1));
        if (fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) {
            KillAndReap(child);
            editorGone = true;
            break;
        }
    }
    if (pidFd >= 0) close(pidFd);
    return outcome;
}

// Receives one request and its two descriptors. False when the other side
// has gone (or the socket broke); malformed is set, with nothing kept open,
// for a message that is no request.
bool ReceiveRequest(int socket, Request& request, int& pictureFd, int& resultFd, bool& malformed) {
    pictureFd = resultFd = -1;
    malformed = false;
    char control[CMSG_SPACE(2 * sizeof(int))];
    iovec io = {&request, sizeof request};
    msghdr msg = {};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do n = recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    std::vector<int> fds;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            fds.push_back(fd);
        }
    }
    if (size_t(n) == sizeof request && fds.size() == 2 && !(msg.msg_flags & MSG_CTRUNC)) {
        pictureFd = fds[0];
        resultFd = fds[1];
        return true;
    }
    for (int fd : fds) close(fd);
    malformed = true;
    return true;
}

bool SendRequest(int socket, const Request& request, int pictureFd, int resultFd) {
    char control[CMSG_SPACE(2 * sizeof(int))] = {};
    iovec io = {const_cast<Request*>(&request), sizeof request};
    msghdr msg = {};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {pictureFd, resultFd};
    std::memcpy(CMSG_DATA(c), fds, sizeof fds);
    for (;;) {
        const ssize_t n = sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return n == ssize_t(sizeof request);
    }
}

// A fresh process pays for every page it touches first, which costs more
// than the decoding itself on some machines: while it waits, the spare
// child touches the memory that a picture's decoding will use, and stops as
// soon as its picture comes.
void PrepareMemory(int fromServer) {
    // Large buffers then come from the prepared heap (up to the largest
    // threshold the allocator takes) and are never returned.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    auto* memory = static_cast<volatile char*>(std::malloc(PreparedBytes));
    if (!memory) return;
    const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    for (size_t done = 0; done < PreparedBytes; done += PreparedChunk) {
        pollfd p = {fromServer, POLLIN, 0};
        if (poll(&p, 1, 0) != 0) break;
        for (size_t i = done; i < done + PreparedChunk && i < PreparedBytes; i += size_t(page)) memory[i] = 0;
    }
    std::free(const_cast<char*>(memory));
}

// The child for one picture, forked before its picture comes: it waits for
// the request that the server hands on, limits itself, then decodes from
// the descriptors the editor sent.
[[noreturn]] void RunSpare(int fromServer, pid_t server) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != server) _exit(1);
    PrepareMemory(fromServer);
    Request request;
    int pictureFd, resultFd;
    bool malformed;
    if (!ReceiveRequest(fromServer, request, pictureFd, resultFd, malformed) || malformed) _exit(1);
    close(fromServer);
    // The framework's complaints about a damaged file are no news.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, 2);
        close(null);
    }
    LimitThisProcess(request.memoryBytes, request.timeMs);
#ifdef BRIXELO_ADDRESS_SANITIZER
    // Under the sanitizer only a fresh start can bound allocations: the
    // program starts again as a decoder child, with its allocation limit.
    PictureDecoderLimits limits;
    limits.memoryBytes = request.memoryBytes;
    limits.timeMs = request.timeMs;
    ChildEnvironmentBlock env(limits);
    pictureFd = Raised(pictureFd);
    resultFd = Raised(resultFd);
    if (pictureFd < 0 || resultFd < 0 || dup2(pictureFd, PictureFd) < 0 || dup2(resultFd, ResultFd) < 0)
        _exit(1);
    syscall(SYS_close_range, FirstUnusedFd, ~0u, 0);
    char programName[] = "brixelo-picture-decoder";
    char* argv[] = {programName, nullptr};
    execve(DecoderProgram, argv, env.pointers.data());
    _exit(1);
#else
    _exit(DecodeTo(pictureFd, resultFd));
#endif
}

struct Spare {
    pid_t pid = 0;
    int socket = -1;
};

// A spare holds only the standard descriptors and its own socket, nothing
// of the editor's.
Spare ForkSpare() {
    const pid_t server = getpid();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(pair[1], PictureFd) != PictureFd) _exit(1);
        syscall(SYS_close_range, PictureFd + 1, ~0u, 0);
        RunSpare(PictureFd, server);
    }
    close(pair[1]);
    if (pid < 0) {
        close(pair[0]);
        return {};
    }
    return {pid, pair[0]};
}

void EndSpare(Spare& spare) {
    if (spare.socket >= 0) close(spare.socket);
    if (spare.pid > 0) KillAndReap(spare.pid);
    spare = {};
}

// Decodes a small picture of every kind the handlers can write, so that
// the library's code is loaded and its symbols bound once here instead of
// in every child.
void WarmUp() {
    wxLogNull quiet;
    wxImage small(8, 8, false);
    for (int i = 0; i < 8 * 8 * 3; ++i) small.GetData()[i] = (unsigned char)(i * 37);
    for (wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF,
                              wxBITMAP_TYPE_PCX, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_XPM}) {
        wxMemoryOutputStream out;
        if (!small.SaveFile(out, type)) continue;
        wxMemoryInputStream in(out);
        wxImage back;
        back.LoadFile(in, wxBITMAP_TYPE_ANY);
    }
}

// One picture at a time: the spare child takes it, the server keeps the
// time and tells the editor how the child ended, then forks the next spare.
[[noreturn]] void Serve(int socket) {
    if (!StartImageLibrary()) _exit(1);
    WarmUp();
    Spare spare = ForkSpare();
    for (;;) {
        Request request;
        int pictureFd, resultFd;
        bool malformed;
        if (!ReceiveRequest(socket, request, pictureFd, resultFd, malformed)) _exit(0);
        Outcome outcome = {-1, 0};
        if (!malformed) {
            if (spare.pid <= 0) spare = ForkSpare();
            const bool handed = spare.pid > 0 && SendRequest(spare.socket, request, pictureFd, resultFd);
            // The editor's file and pipe stay open in the child only.
            close(pictureFd);
            close(resultFd);
            if (handed) {
                close(spare.socket);
                spare.socket = -1;
                bool editorGone = false;
                outcome = AwaitChild(spare.pid, std::max(1, int(request.timeMs)), socket, editorGone);
                spare = {};
                if (editorGone) _exit(0);
            } else {
                EndSpare(spare);
            }
        }
        if (send(socket, &outcome, sizeof outcome, MSG_NOSIGNAL) != ssize_t(sizeof outcome)) _exit(0);
        spare = ForkSpare();
    }
}

void StartServer() {
    ForgetInheritedServer();
    if (serverSocket >= 0) return;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
    const pid_t editor = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Ends with the editor, even when it is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != editor) _exit(0);
        close(pair[0]);
        // Only the socket and standard error stay: nothing the editor had
        // open is held here.
        const int socket = dup2(pair[1], PictureFd) == PictureFd ? PictureFd : -1;
        if (socket < 0) _exit(1);
        syscall(SYS_close_range, PictureFd + 1, ~0u, 0);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            if (null > 2 && null != socket) close(null);
        }
        Serve(socket);
    }
    close(pair[1]);
    if (pid < 0) {
        close(pair[0]);
        return;
    }
    serverSocket = Raised(pair[0]);
    serverPid = pid;
    serverOwner = getpid();
}

void DropServer() {
    if (serverSocket >= 0) close(serverSocket);
    serverSocket = -1;
    if (serverPid > 0) KillAndReap(serverPid);
    serverPid = 0;
}

enum class Through { Done, ServerGone };

// One picture through the server. ServerGone when the server did not take
// the picture or never answered, so that the caller can decode it another
// way: no child of the server has then said anything about it.
Through DecodeThroughServer(int file, const PictureDecoderLimits& limits, wxImage& decoded, bool& good) {
    good = false;
    int readEnd, writeEnd;
    if (!ResultPipe(readEnd, writeEnd)) return Through::Done;
    fcntl(readEnd, F_SETPIPE_SZ, PipeBytes);
    const Request request = {limits.memoryBytes, limits.timeMs, 0};
    const bool sent = SendRequest(serverSocket, request, file, writeEnd);
    close(writeEnd);
    if (!sent) {
        close(readEnd);
        return Through::ServerGone;
    }

    // The server ends the child at the limit; its word comes right after.
    Waiter waiter;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.timeMs + ServerGraceMs);
    const bool read = ReadPicture(waiter, readEnd, deadline, limits.memoryBytes, decoded);
    // Whatever the child still writes is of no use: the closed pipe ends it.
    close(readEnd);
    Outcome outcome = {-1, 0};
    pollfd p = {serverSocket, POLLIN, 0};
    ssize_t n = -1;
    if (waiter.Poll(&p, 1, deadline) > 0) {
        do n = recv(serverSocket, &outcome, sizeof outcome, 0);
        while (n < 0 && errno == EINTR);
    }
    // No word in time: the server is broken; this picture and every later
    // one go without it.
    if (n != ssize_t(sizeof outcome)) return Through::ServerGone;
    good = read && !outcome.timedOut && outcome.status >= 0 && WIFEXITED(outcome.status) &&
           WEXITSTATUS(outcome.status) == 0;
    return Through::Done;
}

// The child's exit status once it has ended, killing it at the deadline.
int WaitForChild(Waiter& waiter, pid_t pid, Clock::time_point deadline) {
    int status = 0;
    const int pidFd = OpenPidFd(pid);
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            status = -1;
            break;
        }
        if (Clock::now() >= deadline) {
            KillAndReap(pid);
            status = -1;
            break;
        }
        if (pidFd >= 0) {
            pollfd p = {pidFd, POLLIN, 0};
            waiter.Poll(&p, 1, deadline);
        } else {
            usleep(200);
        }
    }
    if (pidFd >= 0) close(pidFd);
    return status;
}

// One picture through a child started from the program's own file, ended
// at the deadline.
bool DecodeThroughSpawn(int file, const PictureDecoderLimits& limits, Clock::time_point deadline,
                        wxImage& decoded) {
    int readEnd, writeEnd;
    if (!ResultPipe(readEnd, writeEnd)) return false;

    ChildEnvironmentBlock env(limits);
    char programName[] = "brixelo-picture-decoder";
    char* argv[] = {programName, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, file, PictureFd);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, ResultFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, FirstUnusedFd);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, DecoderProgram, &actions, nullptr, argv, env.pointers.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(writeEnd);
    if (!started) {
        close(readEnd);
        return false;
    }

    Waiter waiter;
    const bool read = ReadPicture(waiter, readEnd, deadline, limits.memoryBytes, decoded);
    close(readEnd);
    if (!read) kill(pid, SIGKILL);  // whatever it still does is of no use
    const int status = WaitForChild(waiter, pid, deadline);
    return read && status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

PictureDecoderLimits GetPictureDecoderLimits() { return Limits(); }
void SetPictureDecoderLimits(const PictureDecoderLimits& limits) { Limits() = limits; }
void SetPictureWaitHandler(PictureWaitHandler handler) { waitHandler = handler; }
int PictureDecoderServerPid() {
    ForgetInheritedServer();
    return serverSocket >= 0 ? int(serverPid) : 0;
}
void StopPictureDecoderServer() {
    ForgetInheritedServer();
    DropServer();
}

void RunPictureDecoderIfAsked() {
    const char* mode = std::getenv(ModeVariable);
    if (mode) {
        struct stat result, picture;
        if (fstat(ResultFd, &result) == 0 && S_ISFIFO(result.st_mode) && fstat(PictureFd, &picture) == 0) {
            char* end = nullptr;
            const unsigned long long memoryBytes = std::strtoull(mode, &end, 10);
            const int timeMs = (end && *end == ',') ? std::atoi(end + 1) : Limits().timeMs;
            LimitThisProcess(memoryBytes ? memoryBytes : Limits().memoryBytes,
                             timeMs > 0 ? timeMs : Limits().timeMs);
            // Straight out: nothing of the framework's clean-up is needed.
            _exit(StartImageLibrary() ? DecodeTo(PictureFd, ResultFd) : 1);
        }
        // Not started by a parent of ours: the variable is only the
        // environment's, and the program runs as usual.
        unsetenv(ModeVariable);
    }
    StartServer();
}

bool DecodePictureFile(const std::string& path, wxImage& picture) {
    // A program that was started as a decoder but did not take that road
    // must not start decoders of its own.
    if (std::getenv(ModeVariable)) return false;
    const PictureDecoderLimits limits = Limits();
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.timeMs);
    const int file = Raised(OpenRegularFile(path));
    if (file < 0) return false;

    ForgetInheritedServer();
    wxImage decoded;
    bool good = false;
    if (serverSocket < 0 || DecodeThroughServer(file, limits, decoded, good) == Through::ServerGone) {
        DropServer();
        // The same file from its start, in the time that is left.
        good = lseek(file, 0, SEEK_SET) == 0 && DecodeThroughSpawn(file, limits, deadline, decoded);
    }
    close(file);
    if (!good) return false;
    picture = decoded;
    return true;
}
