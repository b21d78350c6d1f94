#pragma once
// Files that are no regular files, made where a test expects a file: a named
// pipe without a writer, a folder, a link to /dev/zero and a socket. A
// reader that wrongly waits on a pipe is let go by PipeRelease, so that a
// test fails instead of hanging.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SpecialFile {
    std::string kind;  // what it is, for the test's trace
    std::string path;
    bool pipe = false;
};

// One of each kind, named folder/stem plus a kind mark and extension. Each
// kind can be made by any user on a local file system; one that is not
// fails the running test, so that no table of cases runs over fewer kinds.
inline std::vector<SpecialFile> MakeSpecialFiles(const std::string& folder, const std::string& stem,
                                                 const std::string& extension) {
    std::vector<SpecialFile> files;
    const std::string base = folder + "/" + stem;
    auto made = [&files](bool ok, const char* kind, const std::string& path, bool pipe = false) {
        if (ok)
            files.push_back({kind, path, pipe});
        else
            ADD_FAILURE() << "could not make the " << kind << " " << path << ": " << std::strerror(errno);
    };
    const std::string pipePath = base + "-pipe" + extension;
    made(mkfifo(pipePath.c_str(), 0600) == 0, "named pipe", pipePath, true);
    const std::string folderPath = base + "-folder" + extension;
    made(mkdir(folderPath.c_str(), 0700) == 0, "folder", folderPath);
    const std::string zeroPath = base + "-zero" + extension;
    made(symlink("/dev/zero", zeroPath.c_str()) == 0, "link to /dev/zero", zeroPath);
    const std::string socketPath = base + "-socket" + extension;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    bool bound = false;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (socketPath.size() >= sizeof address.sun_path)
        errno = ENAMETOOLONG;
    else if (fd >= 0) {
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    made(bound, "socket", socketPath);
    if (fd >= 0) close(fd);
    return files;
}

// While it lives, a reader or writer blocked on the pipe at path longer than
// the given time is released: a writer opens the pipe and closes it again, which ends
// the reader's wait. Blocked() tells whether that was needed.
class PipeRelease {
public:
    PipeRelease(const std::string& path, std::chrono::milliseconds after) : path_(path) {
        watcher_ = std::thread([this, after] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_cv_.wait_for(lock, after, [this] { return done_; })) return;
            blocked_ = true;
            // A reader held open lets a waiting writer through (and keeps its
            // writes from ending the test with SIGPIPE); a writer opened and
            // closed again ends a reader's wait.
            const int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            while (!done_) {
                const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) close(fd);
                done_cv_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
            }
            if (reader >= 0) close(reader);
        });
    }
    ~PipeRelease() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        watcher_.join();
    }
    PipeRelease(const PipeRelease&) = delete;
    PipeRelease& operator=(const PipeRelease&) = delete;

    bool Blocked() const { return blocked_; }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::atomic<bool> blocked_{false};
    std::thread watcher_;
};
