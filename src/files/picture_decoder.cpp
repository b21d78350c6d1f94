// The picture decoder child: started through posix_spawn from the running
// program's own file, it reads the picture from descriptor 3 and writes a
// small header and the RGB pixels to the pipe on descriptor 4.
#include "files/picture_decoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

PictureDecoderLimits& Limits() {
    static PictureDecoderLimits limits;
    return limits;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// Runs in the child: the limits come first, before any byte of the picture
// is looked at.
[[noreturn]] void DecodeAndExit(unsigned long long memoryBytes, int timeMs) {
#ifndef BRIXELO_ADDRESS_SANITIZER
    // The address sanitizer reserves far more address space than any limit;
    // its builds limit allocations through ASAN_OPTIONS instead.
    const rlimit memory = {rlim_t(memoryBytes), rlim_t(memoryBytes)};
    setrlimit(RLIMIT_AS, &memory);
#else
    (void)memoryBytes;
#endif
    const rlim_t seconds = rlim_t(timeMs / 1000 + 1);
    const rlimit cpu = {seconds, seconds};
    setrlimit(RLIMIT_CPU, &cpu);

    try {
        // A console application object keeps the framework's start-up away
        // from the display; the image module adds the BMP handler.
        wxApp::SetInstance(new wxAppConsole);
        wxInitializer library;
        if (!library.IsOk()) _exit(1);
        wxInitAllImageHandlers();
        wxLogNull quiet;
        wxImage picture;
        {
            // As wxImage::LoadFile(name) reads a file: buffered, any type.
            wxFileInputStream file(PictureFd);
            wxBufferedInputStream buffered(file);
            if (!file.IsOk() || !picture.LoadFile(buffered, wxBITMAP_TYPE_ANY) || !picture.IsOk()) _exit(1);
        }
        const uint32_t size[2] = {uint32_t(picture.GetWidth()), uint32_t(picture.GetHeight())};
        char header[HeaderBytes];
        std::memcpy(header, Magic, sizeof Magic);
        std::memcpy(header + sizeof Magic, size, sizeof size);
        const size_t pixelBytes = size_t(size[0]) * size[1] * 3;
        if (!WriteAll(ResultFd, header, sizeof header) || !WriteAll(ResultFd, picture.GetData(), pixelBytes))
            _exit(1);
    } catch (...) {
        _exit(1);
    }
    // Straight out: nothing of the framework's clean-up is needed any more.
    _exit(0);
}

// A descriptor moved above the ones the child is given, close-on-exec.
int Raised(int fd) {
    if (fd < 0 || fd >= SafeFdFloor) return fd;
    const int raised = fcntl(fd, F_DUPFD_CLOEXEC, SafeFdFloor);
    close(fd);
    return raised;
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

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

// Reads up to size bytes, waiting no later than deadline; returns the count
// read, 0 at the end of the pipe, -1 on an error or when time is up.
ssize_t ReadBefore(int fd, void* dest, size_t size, Clock::time_point deadline) {
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, MillisLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return -1;
        const ssize_t n = read(fd, dest, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

// The child's result: its pixels, read as they arrive, so that no more is
// held than the child has sent.
bool ReadPicture(int fd, Clock::time_point deadline, unsigned long long memoryBytes, wxImage& picture) {
    char header[HeaderBytes];
    size_t got = 0;
    while (got < HeaderBytes) {
        const ssize_t n = ReadBefore(fd, header + got, HeaderBytes - got, deadline);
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
        const ssize_t n = ReadBefore(fd, pixels + have, capacity - have, deadline);
        if (n <= 0) return fail();
        have += size_t(n);
    }
    char extra;
    if (ReadBefore(fd, &extra, 1, deadline) != 0) return fail();
    // wxImage takes the malloc'ed buffer over.
    picture = wxImage(int(size[0]), int(size[1]), pixels, false);
    return picture.IsOk();
}

// The child's exit status once it has ended, killing it at the deadline.
int WaitForChild(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (Clock::now() >= deadline) break;
        usleep(200);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
}
}  // namespace

PictureDecoderLimits GetPictureDecoderLimits() { return Limits(); }
void SetPictureDecoderLimits(const PictureDecoderLimits& limits) { Limits() = limits; }

void RunPictureDecoderIfAsked() {
    const char* mode = std::getenv(ModeVariable);
    if (!mode) return;
    struct stat result, picture;
    if (fstat(ResultFd, &result) != 0 || !S_ISFIFO(result.st_mode) || fstat(PictureFd, &picture) != 0) {
        // Not started by a parent of ours: the variable is only the
        // environment's, and the program runs as usual.
        unsetenv(ModeVariable);
        return;
    }
    char* end = nullptr;
    const unsigned long long memoryBytes = std::strtoull(mode, &end, 10);
    const int timeMs = (end && *end == ',') ? std::atoi(end + 1) : Limits().timeMs;
    DecodeAndExit(memoryBytes ? memoryBytes : Limits().memoryBytes, timeMs > 0 ? timeMs : Limits().timeMs);
}

bool DecodePictureFile(const std::string& path, wxImage& picture) {
    // A program that was started as a decoder but did not take that road
    // must not start decoders of its own.
    if (std::getenv(ModeVariable)) return false;
    const PictureDecoderLimits limits = Limits();
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.timeMs);

    const int file = Raised(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file < 0) return false;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        close(file);
        return false;
    }
    const int readEnd = Raised(pipeFds[0]), writeEnd = Raised(pipeFds[1]);

    std::vector<std::string> env = ChildEnvironment(limits);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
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
    const bool started = readEnd >= 0 && writeEnd >= 0 &&
                         posix_spawn(&pid, DecoderProgram, &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(file);
    if (writeEnd >= 0) close(writeEnd);
    if (!started) {
        if (readEnd >= 0) close(readEnd);
        return false;
    }

    wxImage decoded;
    const bool read = ReadPicture(readEnd, deadline, limits.memoryBytes, decoded);
    close(readEnd);
    if (!read) kill(pid, SIGKILL);  // whatever it still does is of no use
    const int status = WaitForChild(pid, deadline);
    if (!read || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    picture = decoded;
    return true;
}
