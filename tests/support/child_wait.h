#pragma once
// Child processes of the tests: forked so that the copy never returns into
// the tests and runs them on, and ended within a bounded time: a child that
// hangs must neither hang the test nor be left running or unreaped after it.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <thread>

// Forks a child that runs body and ends with the code body returns; a throw
// ends it with 255, its text on stderr. The child's pid, -1 when none.
inline pid_t ForkChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    try {
        _exit(body());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the child threw: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "the child threw\n");
    }
    _exit(255);
}

// Waits until the child pid ends or the time limit is up; a child still
// running then is killed and reaped. True when it ended within the limit;
// *status gets its wait status either way (0 when it had already been reaped).
inline bool ReapChild(pid_t pid, std::chrono::milliseconds limit, int* status = nullptr) {
    int own = 0;
    int& result = status ? *status : own;
    result = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t ended = waitpid(pid, &result, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &result, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// The same after asking the child to end with the signal first.
inline bool StopChild(pid_t pid, int signal, std::chrono::milliseconds limit, int* status = nullptr) {
    kill(pid, signal);
    return ReapChild(pid, limit, status);
}

// Runs body in a forked child and gives its exit code: 255 when body threw,
// -1 when there was no child, or it ended by a signal, or it did not end
// within the limit (it is killed then).
inline int ExitCodeInChild(const std::function<int()>& body,
                           std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const pid_t pid = ForkChild(body);
    if (pid < 0) return -1;
    int status = 0;
    if (!ReapChild(pid, limit, &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
