#pragma once
// Ends a child process of the test within a bounded time: a child that hangs
// must neither hang the test nor be left running or unreaped after it.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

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
