// The decoder server's side: started as the program itself in its server
// mode, it forks one limited child per picture ahead of time (the spare),
// hands each request on to it, keeps the picture's time and tells the
// editor how the child ended. The child fits the picture into the box the
// request names and writes only that to the editor's pipe.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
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
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decoder/decoder_protocol.h"
#include "decoder/picture_decoder.h"
#include "decoder/picture_fit.h"
#include "storage/regular_file.h"

using namespace decoder;

namespace {
constexpr size_t PreparedBytes = size_t(6) << 20;   // a picture of about two million pixels
constexpr size_t PreparedChunk = size_t(64) << 10;  // a picture waits no longer than this takes
// How long a spare may take to say it has the picture before another is
// forked in its place; well within the time the editor gives the server.
constexpr int SpareAnswerMs = 500;

rlim_t CpuSeconds(int timeMs) { return rlim_t((timeMs + 999) / 1000 + 1); }

// A limit only ever goes down: the lower of the child's own value and what
// it inherited (a shell's ulimit, a shared machine's policy), soft and hard
// alike, so an inherited limit makes the child stricter and never stops it.
bool LowerLimit(int resource, rlim_t value) {
    rlimit now;
    if (getrlimit(resource, &now) != 0) return false;
    const rlimit lowered = {std::min(now.rlim_cur, value), std::min(now.rlim_max, value)};
    return setrlimit(resource, &lowered) == 0;
}

// The limits come first, before any byte of the picture is looked at; a
// child that cannot set them does not decode. The processor limit only backs
// up the wall-clock limit that the server enforces.
bool LimitThisProcess(unsigned long long memoryBytes, int timeMs) {
#ifndef BRIXELO_ADDRESS_SANITIZER
    // The address sanitizer reserves far more address space than any limit;
    // its builds limit allocations through ASAN_OPTIONS instead.
    if (!LowerLimit(RLIMIT_AS, rlim_t(memoryBytes))) return false;
#else
    (void)memoryBytes;
#endif
    return LowerLimit(RLIMIT_CPU, CpuSeconds(timeMs));
}

// A decoder that a damaged picture crashes leaves no core behind: none in
// the user's folder, none for a crash reporter (which a pipe in the core
// pattern reaches whatever the size limit; an undumpable process it never
// reaches). Set before any picture byte is read; execve makes a process
// dumpable again, so a process started afresh sets it once more.
bool NoCoreDumps() {
    const rlimit none = {0, 0};
    return setrlimit(RLIMIT_CORE, &none) == 0 && prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

// A console application object keeps the framework's start-up away from the
// display; the image module adds the BMP handler.
bool StartImageLibrary() {
    wxApp::SetInstance(new wxAppConsole);
    if (!wxInitialize()) return false;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    return true;
}

// Decodes the picture on pictureFd, fits it into the box and writes it to
// resultFd; the exit code of the child that runs it.
int DecodeTo(int pictureFd, int resultFd, int boxWidth, int boxHeight) {
    try {
        wxLogNull quiet;
        wxImage picture;
        // From the start, whatever a spare that was given up on read before.
        if (lseek(pictureFd, 0, SEEK_SET) != 0) return 1;
        {
            // As wxImage::LoadFile(name) reads a file: buffered, any type.
            wxFileInputStream file(pictureFd);
            wxBufferedInputStream buffered(file);
            if (!file.IsOk() || !picture.LoadFile(buffered, wxBITMAP_TYPE_ANY) || !picture.IsOk()) return 1;
        }
        if (!FitPictureInto(picture, boxWidth, boxHeight)) return 1;
        const uint32_t size[2] = {uint32_t(picture.GetWidth()), uint32_t(picture.GetHeight())};
        char header[PictureHeaderBytes];
        std::memcpy(header, PictureMagic, sizeof PictureMagic);
        std::memcpy(header + sizeof PictureMagic, size, sizeof size);
        const size_t pixelBytes = size_t(size[0]) * size[1] * 3;
        if (!WriteAll(resultFd, header, sizeof header) || !WriteAll(resultFd, picture.GetData(), pixelBytes))
            return 1;
    } catch (...) {
        return 1;
    }
    return 0;
}

#ifdef BRIXELO_ADDRESS_SANITIZER
std::string ChildModeValue(const Message& m) {
    return std::string(ChildMode) + std::to_string(m.memoryBytes) + "," + std::to_string(m.timeMs) + "," +
           std::to_string(m.boxWidth) + "," + std::to_string(m.boxHeight);
}

// Under the sanitizer only a fresh start can bound allocations: the spare
// starts the program again as a decoder child, with its allocation limit.
[[noreturn]] void DecodeAfresh(const Message& m, int pictureFd, int resultFd) {
    Environment env(ChildModeValue(m),
                    "allocator_may_return_null=1:detect_leaks=0:max_allocation_size_mb=" +
                        std::to_string(std::max(1ull, (unsigned long long)(m.memoryBytes >> 20))));
    pictureFd = RaisedDescriptor(pictureFd);
    resultFd = RaisedDescriptor(resultFd);
    if (pictureFd < 0 || resultFd < 0 || dup2(pictureFd, PictureFd) < 0 || dup2(resultFd, ResultFd) < 0)
        _exit(1);
    CloseDescriptorsFrom(ResultFd + 1);
    char* argv[] = {DecoderProgramName(), nullptr};
    execve(ProgramFile(), argv, env.Pointers());
    _exit(1);
}

// A child started afresh: the descriptors a spare sets up and the mode's
// limits and box.
bool CalledAsChild(const char* value, Message& m) {
    struct stat result, picture;
    if (fstat(ResultFd, &result) != 0 || !S_ISFIFO(result.st_mode) || fstat(PictureFd, &picture) != 0 ||
        !S_ISREG(picture.st_mode))
        return false;
    unsigned long long memoryBytes;
    int timeMs, w, h;
    if (std::sscanf(value, "%llu,%d,%d,%d", &memoryBytes, &timeMs, &w, &h) != 4 || timeMs <= 0 || w <= 0 ||
        h <= 0)
        return false;
    m = {};
    m.memoryBytes = memoryBytes;
    m.timeMs = timeMs;
    m.boxWidth = w;
    m.boxHeight = h;
    return true;
}
#endif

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

// For tests: the target of each descriptor above the standard three, each
// ended by a zero byte, written to out (itself left out). Only the process
// itself may read them: it is not dumpable, so its /proc folder is root's.
void ListOwnDescriptors(int out) {
    std::vector<int> open;
    if (!ListDescriptors(3, "/proc/self/fd", open)) return;
    std::string list;
    for (int fd : open) {
        if (fd == out) continue;
        char target[PATH_MAX];
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
        list.append(target, size_t(std::max<ssize_t>(n, 0)));
        list += '\0';
    }
    WriteAll(out, list.data(), list.size());
}

// The child for one picture, forked before its picture comes: it takes the
// request the server hands on and says so, limits itself, then decodes from
// the descriptors the editor sent.
[[noreturn]] void RunSpare(int fromServer, pid_t server) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != server) _exit(1);
    Message m;
    int fds[2], count = 0;
    for (;;) {
        PrepareMemory(fromServer);
        if (ReceiveMessage(fromServer, m, fds, count) != Received::Message) _exit(1);
        if (m.kind != Kind::AskOpen || count != 1) break;
        ListOwnDescriptors(fds[0]);
        close(fds[0]);
    }
    if (m.kind != Kind::Decode || count != 2) _exit(1);
    Message taken = {};
    taken.kind = Kind::Taken;
    taken.pid = getpid();
    if (!SendMessage(fromServer, taken)) _exit(1);
    close(fromServer);
    // The framework's complaints about a damaged file are no news.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, 2);
        close(null);
    }
    if (!LimitThisProcess(m.memoryBytes, m.timeMs)) _exit(1);
#ifdef BRIXELO_ADDRESS_SANITIZER
    DecodeAfresh(m, fds[0], fds[1]);
#else
    _exit(DecodeTo(fds[0], fds[1], m.boxWidth, m.boxHeight));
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
        if (dup2(pair[1], ServerSocketFd) != ServerSocketFd) _exit(1);
        CloseDescriptorsFrom(ServerSocketFd + 1);
        RunSpare(ServerSocketFd, server);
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

// Hands the request on; true once the spare has said it has it.
bool HandOver(Spare& spare, const Message& request, const int fds[2]) {
    if (spare.pid <= 0 || !SendMessage(spare.socket, request, fds, 2)) return false;
    pollfd p = {spare.socket, POLLIN, 0};
    int ready;
    do ready = poll(&p, 1, SpareAnswerMs);
    while (ready < 0 && errno == EINTR);
    Message answer;
    int got[2], count = 0;
    if (ready <= 0 || ReceiveMessage(spare.socket, answer, got, count) != Received::Message) return false;
    for (int i = 0; i < count; ++i) close(got[i]);
    if (answer.kind != Kind::Taken || count != 0) return false;
    close(spare.socket);
    spare.socket = -1;
    return true;
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

struct ChildEnd {
    int status = -1;  // as waitpid gives it
    bool timedOut = false;
    bool editorGone = false;
};

// The one wait for a decoding child: until it ends, or until the deadline or
// the editor's going away, when it is killed.
ChildEnd AwaitChild(pid_t child, Clock::time_point deadline, int editor) {
    const int pidFd = OpenPidFd(child);
    ChildEnd end;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            end.status = status;
            break;
        }
        if (done < 0 && errno != EINTR) break;
        const int left = MillisLeft(deadline);
        if (left == 0) {
            end.status = KillAndReap(child);
            end.timedOut = true;
            break;
        }
        // Without a process descriptor (old kernels) the child is looked at
        // every millisecond.
        pollfd fds[2] = {{editor, POLLRDHUP, 0}, {pidFd, POLLIN, 0}};
        poll(fds, pidFd >= 0 ? 2 : 1, pidFd >= 0 ? left : std::min(left, 1));
        if (fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) {
            KillAndReap(child);
            end.editorGone = true;
            break;
        }
    }
    if (pidFd >= 0) close(pidFd);
    return end;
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

bool Tell(int editor, Kind kind, pid_t pid = 0) {
    Message m = {};
    m.kind = kind;
    m.pid = int32_t(pid);
    return SendMessage(editor, m);
}

// One picture at a time: the spare child takes it, the server keeps the
// time and tells the editor how the child ended, then forks the next spare.
[[noreturn]] void Serve(int editor) {
    if (!StartImageLibrary()) _exit(1);
    WarmUp();
    Spare spare = ForkSpare();
    if (!Tell(editor, Kind::Ready, getpid())) _exit(0);
    for (;;) {
        Message request;
        int fds[2], count = 0;
        const Received received = ReceiveMessage(editor, request, fds, count);
        if (received == Received::Gone) _exit(0);
        if (received == Received::Message && request.kind == Kind::AskSpare && count == 0) {
            if (spare.pid <= 0) spare = ForkSpare();
            if (!Tell(editor, Kind::Spare, spare.pid)) _exit(0);
            continue;
        }
        // Answered by the pipe alone: its end, with nothing written when
        // neither the server nor its spare is the one asked.
        if (received == Received::Message && request.kind == Kind::AskOpen && count == 1) {
            if (request.pid == getpid())
                ListOwnDescriptors(fds[0]);
            else if (spare.pid > 0 && request.pid == spare.pid)
                SendMessage(spare.socket, request, fds, 1);
            close(fds[0]);
            continue;
        }
        if (received != Received::Message || request.kind != Kind::Decode || count != 2) {
            for (int i = 0; i < count; ++i) close(fds[i]);
            if (!Tell(editor, Kind::Refused)) _exit(0);
            continue;
        }
        // A spare that has died meanwhile (killed, or taken by the
        // out-of-memory killer) gives way to a fresh one.
        bool handed = HandOver(spare, request, fds);
        if (!handed) {
            EndSpare(spare);
            spare = ForkSpare();
            handed = HandOver(spare, request, fds);
        }
        // The editor's file and pipe stay open in the child only.
        close(fds[0]);
        close(fds[1]);
        if (!handed) {
            EndSpare(spare);
            if (!Tell(editor, Kind::Refused)) _exit(0);
            spare = ForkSpare();
            continue;
        }
        if (!Tell(editor, Kind::Taken, spare.pid)) {
            KillAndReap(spare.pid);
            _exit(0);
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(1, int(request.timeMs)));
        const ChildEnd end = AwaitChild(spare.pid, deadline, editor);
        spare = {};
        if (end.editorGone) _exit(0);
        Message done = {};
        done.kind = Kind::Done;
        done.status = end.status;
        done.timedOut = end.timedOut;
        if (!SendMessage(editor, done)) _exit(0);
        spare = ForkSpare();
    }
}

// Who made the packet socket on the server's descriptor: the process that
// started this one (its editor), another one (an editor that has gone, the
// server then being some other process's child), or there is no such socket.
enum class Caller { None, Parent, Gone };
Caller ServerCaller() {
    struct stat s;
    if (fstat(ServerSocketFd, &s) != 0 || !S_ISSOCK(s.st_mode)) return Caller::None;
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(ServerSocketFd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET)
        return Caller::None;
    ucred peer = {};
    length = sizeof peer;
    const bool parents =
        getsockopt(ServerSocketFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid == getppid();
    return parents ? Caller::Parent : Caller::Gone;
}
}  // namespace

void RunPictureDecoderIfAsked() {
    RememberProgramFile();
    const char* mode = std::getenv(ModeVariable);
    if (!mode) return;
    const Caller caller = std::strcmp(mode, ServerMode) == 0 ? ServerCaller() : Caller::None;
    // Started as a server by an editor that has gone since: it ends here
    // rather than carry on as an editor that nobody asked for.
    if (caller == Caller::Gone) _exit(1);
    if (caller == Caller::Parent) {
        if (!NoCoreDumps()) _exit(1);
        const pid_t editor = getppid();
        // Ends with the editor, even when it is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != editor) _exit(0);
        // Nothing the editor had open is held here.
        CloseDescriptorsFrom(ServerSocketFd + 1);
        Serve(ServerSocketFd);
    }
#ifdef BRIXELO_ADDRESS_SANITIZER
    Message m;
    const size_t prefix = std::strlen(ChildMode);
    if (std::strncmp(mode, ChildMode, prefix) == 0 && CalledAsChild(mode + prefix, m)) {
        if (!NoCoreDumps() || !LimitThisProcess(m.memoryBytes, m.timeMs)) _exit(1);
        // Straight out: nothing of the framework's clean-up is needed.
        _exit(StartImageLibrary() ? DecodeTo(PictureFd, ResultFd, m.boxWidth, m.boxHeight) : 1);
    }
#endif
    // No server's socket: the variable is only the environment's, and the
    // program runs as usual.
    unsetenv(ModeVariable);
}
