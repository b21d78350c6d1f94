// The editor's side of the picture decoder: it starts the server, sends it
// one request at a time and reads the fitted picture from the child's pipe.
// A server that is gone or does not answer in time is killed and started
// again, and the picture is decoded once more with a time limit of its own:
// only a picture that itself fails comes back as none.
#include "decoder/picture_decoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "decoder/decoder_protocol.h"
#include "storage/regular_file.h"

using namespace decoder;

namespace {
// How long a server may take from its start to its first word, and to
// answer a request or to report a child whose pipe has closed. A request
// is answered as soon as a child has the picture, so a server that says
// nothing is noticed long before any picture's limit.
constexpr int StartMs = 5000;
constexpr int AnswerMs = 2000;
// Beyond the picture's time limit: the server ends the child at the limit.
constexpr int GraceMs = 1000;
constexpr int Attempts = 2;           // a second server for a picture that the first one failed
constexpr int PipeBytes = 256 << 10;  // a whole fitted picture in one go
constexpr int TickMs = 20;            // between two repaints of the waiting window
constexpr int HoldAfterMs = 80;       // a quick decode changes nothing on screen

PictureDecoderLimits& Limits() {
    static PictureDecoderLimits limits;
    return limits;
}

PictureWaitHandler waitHandler = nullptr;

// The editor's end of the socket pair, the server's process id, the
// process that started it and whether its first word has come.
struct Server {
    int socket = -1;
    pid_t pid = 0, owner = 0;
    bool ready = false;
    Clock::time_point started;
} server;

// Set while a request is waited for: the wait lets events through, and one
// of them must not send a second request over the same socket.
bool busy = false;

struct Busy {
    Busy() { busy = true; }
    ~Busy() { busy = false; }
};

// A forked copy of the program has no server of its own: the one it
// inherited belongs to its parent and is left alone.
void ForgetInheritedServer() {
    if (server.socket < 0 || server.owner == getpid()) return;
    close(server.socket);
    server = {};
}

void DropServer() {
    if (server.socket >= 0) close(server.socket);
    if (server.pid > 0) KillAndReap(server.pid);
    server = {};
}

bool SpawnServer() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return false;
    const int mine = RaisedDescriptor(pair[0]), theirs = RaisedDescriptor(pair[1]);
    if (mine < 0 || theirs < 0) {
        if (mine >= 0) close(mine);
        if (theirs >= 0) close(theirs);
        return false;
    }
    Environment env(ServerMode, std::string());
    char* argv[] = {DecoderProgramName(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, theirs, ServerSocketFd);
    // The server waits for its children itself, and writes to pipes that
    // the editor may close: both signals as a fresh program has them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, ProgramFile(), &actions, &attributes, argv, env.Pointers()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(theirs);
    if (!started) {
        close(mine);
        return false;
    }
    server.socket = mine;
    server.pid = pid;
    server.owner = getpid();
    server.ready = false;
    server.started = Clock::now();
    return true;
}

// The editor's side of one wait: polls until a descriptor is ready or the
// deadline has passed, and lets the window layer repaint meanwhile.
class Waiter {
public:
    Waiter() : start_(Clock::now()), handler_(waitHandler) {}
    ~Waiter() {
        if (begun_) handler_(PictureWait::End);
    }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // True when fd is ready for reading (or closed) before the deadline.
    bool Ready(int fd, Clock::time_point deadline) {
        for (;;) {
            pollfd p = {fd, POLLIN, 0};
            const int left = MillisLeft(deadline);
            const int ready = poll(&p, 1, handler_ ? std::min(left, TickMs) : left);
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
            if (Clock::now() >= deadline) return false;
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
            if (!Ready(fd, deadline)) return -1;
            const ssize_t n = read(fd, dest, size);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    // The server's next word; false when none came before the deadline.
    bool Hear(Message& message, Clock::time_point deadline) {
        if (!Ready(server.socket, deadline)) return false;
        int fds[2], count = 0;
        const Received received = ReceiveMessage(server.socket, message, fds, count);
        for (int i = 0; i < count; ++i) close(fds[i]);
        return received == Received::Message && count == 0;
    }

private:
    Clock::time_point start_;
    PictureWaitHandler handler_;
    bool begun_ = false;
};

Clock::time_point After(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// A server that has said it is ready, started or started again as needed.
bool ReadyServer(Waiter& waiter) {
    ForgetInheritedServer();
    if (server.socket >= 0) {
        pollfd p = {server.socket, POLLRDHUP, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) DropServer();
    }
    if (server.socket < 0 && !SpawnServer()) return false;
    if (server.ready) return true;
    Message m;
    server.ready =
        waiter.Hear(m, server.started + std::chrono::milliseconds(StartMs)) && m.kind == Kind::Ready;
    return server.ready;
}

// The child's result: a header and the pixels, fitted into the box and read
// as they arrive, then the pipe's end.
bool ReadPicture(Waiter& waiter, int fd, Clock::time_point deadline, int boxWidth, int boxHeight,
                 wxImage& picture) {
    char header[PictureHeaderBytes];
    size_t got = 0;
    while (got < PictureHeaderBytes) {
        const ssize_t n = waiter.Read(fd, header + got, PictureHeaderBytes - got, deadline);
        if (n <= 0) return false;
        got += size_t(n);
    }
    if (std::memcmp(header, PictureMagic, sizeof PictureMagic) != 0) return false;
    uint32_t size[2];
    std::memcpy(size, header + sizeof PictureMagic, sizeof size);
    if (size[0] == 0 || size[1] == 0 || size[0] > uint32_t(boxWidth) || size[1] > uint32_t(boxHeight))
        return false;
    const size_t total = size_t(size[0]) * size[1] * 3;
    // wxImage takes the malloc'ed buffer over.
    auto* pixels = static_cast<unsigned char*>(std::malloc(total));
    if (!pixels) return false;
    for (size_t have = 0; have < total;) {
        const ssize_t n = waiter.Read(fd, pixels + have, total - have, deadline);
        if (n <= 0) {
            std::free(pixels);
            return false;
        }
        have += size_t(n);
    }
    char extra;
    if (waiter.Read(fd, &extra, 1, deadline) != 0) {
        std::free(pixels);
        return false;
    }
    picture = wxImage(int(size[0]), int(size[1]), pixels, false);
    return picture.IsOk();
}

enum class Outcome { Good, Bad, ServerFault };

// One picture through the server. ServerFault when the server is gone or
// did not answer in time: no child has then judged the picture.
Outcome DecodeOnce(Waiter& waiter, int file, const PictureDecoderLimits& limits, int boxWidth, int boxHeight,
                   wxImage& decoded) {
    if (!ReadyServer(waiter)) return Outcome::ServerFault;
    int readEnd, writeEnd;
    if (lseek(file, 0, SEEK_SET) != 0 || !ResultPipe(readEnd, writeEnd)) return Outcome::Bad;
    fcntl(readEnd, F_SETPIPE_SZ, PipeBytes);
    Message request = {};
    request.kind = Kind::Decode;
    request.timeMs = std::max(1, limits.timeMs);
    request.boxWidth = boxWidth;
    request.boxHeight = boxHeight;
    request.memoryBytes = limits.memoryBytes;
    const int fds[2] = {file, writeEnd};
    const bool sent = SendMessage(server.socket, request, fds, 2);
    close(writeEnd);
    Message answer;
    if (!sent || !waiter.Hear(answer, After(AnswerMs)) || answer.kind != Kind::Taken) {
        close(readEnd);
        return Outcome::ServerFault;
    }
    // The server ends the child at the limit and says so right after.
    const bool read =
        ReadPicture(waiter, readEnd, After(request.timeMs + GraceMs), boxWidth, boxHeight, decoded);
    // Whatever the child still writes is of no use: the closed pipe ends it.
    close(readEnd);
    if (!waiter.Hear(answer, After(AnswerMs)) || answer.kind != Kind::Done) return Outcome::ServerFault;
    const bool good = read && !answer.timedOut && WIFEXITED(answer.status) && WEXITSTATUS(answer.status) == 0;
    return good ? Outcome::Good : Outcome::Bad;
}
}  // namespace

PictureDecoderLimits GetPictureDecoderLimits() { return Limits(); }
void SetPictureDecoderLimits(const PictureDecoderLimits& limits) { Limits() = limits; }
void SetPictureWaitHandler(PictureWaitHandler handler) { waitHandler = handler; }

void StartPictureDecoder() {
    ForgetInheritedServer();
    if (server.socket < 0 && !std::getenv(ModeVariable)) SpawnServer();
}

int PictureDecoderServerPid() {
    ForgetInheritedServer();
    return server.socket >= 0 ? int(server.pid) : 0;
}

int PictureDecoderSparePid() {
    if (busy || std::getenv(ModeVariable)) return 0;
    Busy guard;
    Waiter waiter;
    if (!ReadyServer(waiter)) return 0;
    Message ask = {};
    ask.kind = Kind::AskSpare;
    Message answer;
    if (SendMessage(server.socket, ask) && waiter.Hear(answer, After(AnswerMs)) && answer.kind == Kind::Spare)
        return answer.pid;
    DropServer();
    return 0;
}

std::vector<std::string> PictureDecoderOpenFiles(int pid) {
    std::vector<std::string> targets;
    if (busy || std::getenv(ModeVariable) || pid <= 0) return targets;
    Busy guard;
    Waiter waiter;
    int readEnd, writeEnd;
    if (!ReadyServer(waiter) || !ResultPipe(readEnd, writeEnd)) return targets;
    Message ask = {};
    ask.kind = Kind::AskOpen;
    ask.pid = pid;
    const bool sent = SendMessage(server.socket, ask, &writeEnd, 1);
    close(writeEnd);
    std::string list;
    char chunk[4096];
    ssize_t n = -1;
    const auto deadline = After(AnswerMs);
    while (sent && (n = waiter.Read(readEnd, chunk, sizeof chunk, deadline)) > 0)
        list.append(chunk, size_t(n));
    close(readEnd);
    // The list is whole only once the pipe has ended.
    if (n != 0) {
        DropServer();
        return targets;
    }
    for (size_t from = 0, end; (end = list.find('\0', from)) != std::string::npos; from = end + 1)
        targets.push_back(list.substr(from, end - from));
    return targets;
}

void StopPictureDecoderServer() {
    ForgetInheritedServer();
    DropServer();
}

bool DecodePictureFile(const std::string& path, wxImage& picture, int maxWidth, int maxHeight) {
    // One request at a time; a program that was started as a decoder but
    // did not take that road starts no decoders of its own.
    if (busy || std::getenv(ModeVariable) || maxWidth <= 0 || maxHeight <= 0) return false;
    const int file = RaisedDescriptor(OpenRegularFile(path));
    if (file < 0) return false;
    Busy guard;
    const PictureDecoderLimits limits = Limits();
    wxImage decoded;
    Outcome outcome = Outcome::ServerFault;
    {
        Waiter waiter;
        for (int attempt = 0; attempt < Attempts && outcome == Outcome::ServerFault; ++attempt) {
            outcome = DecodeOnce(waiter, file, limits, maxWidth, maxHeight, decoded);
            if (outcome == Outcome::ServerFault) DropServer();
        }
    }
    close(file);
    if (outcome != Outcome::Good) return false;
    picture = decoded;
    return true;
}
