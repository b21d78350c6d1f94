#pragma once
// Saves run in a child of their own with failures injected into their
// calls (injected_calls.h): the N-th call that writes, reserves, cuts,
// flushes or closes a file under the test's folder fails, once or for good,
// or takes half its bytes before the next one fails. A first run with
// nothing injected counts the calls, so that every one of them is tried.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "storage/injected_calls.h"
#include "storage/replace_file.h"
#include "support/child_wait.h"
#include "support/ordinary_user.h"

// Bytes that differ from place to place and from seed to seed, so that a
// piece written at the wrong offset or left over from another file shows.
inline std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i * (2 * seed + 1) + seed + i / 251);
    return bytes;
}

enum class Fault { None, Fails, FailsForGood, HalfThenFails, HalfThenFailsForGood };

inline const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "nothing injected";
        case Fault::Fails:
            return "fails";
        case Fault::FailsForGood:
            return "fails, and every call after it";
        case Fault::HalfThenFails:
            return "takes half, and the next call fails";
        case Fault::HalfThenFailsForGood:
            return "takes half, and every call after it fails";
    }
    return "";
}

// A call that changes or lets go of a file, on a file under root.
inline bool Counted(const SeenCall& seen, const std::string& root) {
    return seen.call != Call::Look && seen.call != Call::Open && seen.call != Call::Link &&
           seen.call != Call::Rename && seen.path.compare(0, root.size(), root) == 0;
}

struct FaultedSave {
    std::string problem;  // what kept the child from reporting; empty when it did
    bool saved = false;
    std::string keptCopy;
    std::vector<Call> calls;   // the counted calls, in order
    std::vector<bool> onFile;  // for each, whether it was made on the saved file itself
};

// In the child: the counted calls numbered from 1, and call `at` given fault.
inline CallPlan FaultPlan(const std::string& root, const std::string& file, int at, Fault fault,
                          std::string* seen) {
    auto number = std::make_shared<int>(0);
    return [=](const SeenCall& call) {
        Action action;
        if (!Counted(call, root)) return action;
        const int n = ++*number;
        seen->push_back(char((call.path == file ? 'A' : 'a') + int(call.call)));
        if (fault == Fault::None || n < at) return action;
        const bool half = fault == Fault::HalfThenFails || fault == Fault::HalfThenFailsForGood;
        const bool forGood = fault == Fault::FailsForGood || fault == Fault::HalfThenFailsForGood;
        if (n == at)
            action.kind = half ? Action::Part : Action::Fail;
        else if (forGood || (half && n == at + 1))
            action.kind = Action::Fail;
        return action;
    };
}

// contents saved over path in a child with calls under root faulted; the
// child's XDG_STATE_HOME and TMPDIR lie under root (root/state, root/tmp).
inline FaultedSave SaveWithFault(const std::string& path, const std::string& contents,
                                 const std::string& root, int at, Fault fault, bool asSaver = false) {
    const std::string text = InChild([&] {
        setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        if (asSaver && !BecomeSaver()) return std::string("!cannot become the saver");
        std::string calls;
        calls.reserve(1000);
        PlanCalls(FaultPlan(root, path, at, fault, &calls));
        const SaveResult result = ReplaceFile(path, contents.data(), contents.size());
        PlanCalls(nullptr);
        return std::string(result.saved ? "1" : "0") + "\n" + result.keptCopy + "\n" + calls;
    });
    FaultedSave save;
    const size_t first = text.find('\n'),
                 second = first == std::string::npos ? first : text.find('\n', first + 1);
    if (text.empty() || text[0] == '!' || second == std::string::npos) {
        save.problem = text.empty() ? "the child said nothing" : text;
        return save;
    }
    save.saved = text[0] == '1';
    save.keptCopy = text.substr(first + 1, second - first - 1);
    for (char c : text.substr(second + 1)) {
        const bool onFile = c < 'a';
        save.calls.push_back(Call(c - (onFile ? 'A' : 'a')));
        save.onFile.push_back(onFile);
    }
    return save;
}

// Waits for a byte on fd, as long as seconds; false when none came.
inline bool AwaitByte(int fd, int seconds) {
    pollfd p{fd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return false;
        const int got = poll(&p, 1, int(left));
        if (got > 0) {
            char c;
            return read(fd, &c, 1) == 1;
        }
        if (got < 0 && errno != EINTR) return false;
    }
}

// A saving child that stops at the call that `stop` picks, until resumed
// or killed.
class PausedSave {
public:
    // The child saves contents over path; stop sees each call (counted or
    // not) and says whether to pause at it, or to take half of it first.
    PausedSave(const std::string& path, const std::string& contents, const std::string& root,
               std::function<Action::Kind(const SeenCall&)> stop) {
        if (pipe(notify_) != 0 || pipe(resume_) != 0) return;
        pid_ = ForkChild([&] {
            setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
            setenv("TMPDIR", (root + "/tmp").c_str(), 1);
            bool paused = false;
            PlanCalls([&](const SeenCall& call) {
                Action action;
                if (paused) return action;
                action.kind = stop(call);
                action.notify = notify_[1];
                action.resume = resume_[0];
                paused = action.kind == Action::Pause;
                return action;
            });
            const bool saved = ReplaceFile(path, contents.data(), contents.size());
            PlanCalls(nullptr);
            return saved ? 0 : 1;
        });
    }
    ~PausedSave() {
        if (pid_ > 0) ReapChild(pid_, std::chrono::seconds(30));
        for (int fd : {notify_[0], notify_[1], resume_[0], resume_[1]})
            if (fd >= 0) close(fd);
    }
    PausedSave(const PausedSave&) = delete;
    PausedSave& operator=(const PausedSave&) = delete;

    pid_t Pid() const { return pid_; }
    // True once the child stands at its pause, within seconds.
    bool Paused(int seconds = 30) { return pid_ > 0 && AwaitByte(notify_[0], seconds); }
    void Resume() { (void)!write(resume_[1], "r", 1); }
    // The child's wait status once it ended, -1 when it did not within the time.
    int Wait(int seconds = 30) {
        int status = 0;
        const bool ended = ReapChild(pid_, std::chrono::seconds(seconds), &status);
        pid_ = -1;
        return ended ? status : -1;
    }
    int Kill() {
        kill(pid_, SIGKILL);
        return Wait();
    }

private:
    pid_t pid_ = -1;
    int notify_[2] = {-1, -1}, resume_[2] = {-1, -1};
};
