#include "support/ordinary_user.h"

#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <fstream>
#include <sstream>

#include "support/child_wait.h"

namespace {
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
}  // namespace

uid_t SaverUid() { return geteuid() == 0 ? Nobody : geteuid(); }
gid_t SaverGid() { return geteuid() == 0 ? NoGroup : getegid(); }
bool OtherUserAvailable() { return geteuid() == 0; }

// Of root's privileges the saver keeps only the search of folders: the
// test's files must be reachable wherever the tests run, a root folder of
// mode 0700 (as a fresh chroot has) included. Reading a file, and writing
// or making anything, stay as an ordinary user's.
bool KeepOnlyFolderSearch() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].permitted = CAP_TO_MASK(CAP_DAC_READ_SEARCH);
    data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective = CAP_TO_MASK(CAP_DAC_READ_SEARCH);
    return syscall(SYS_capset, &header, data) == 0;
}

bool BecomeSaver() {
    if (geteuid() != 0) return true;
    if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setgroups(0, nullptr) != 0 ||
        setresgid(NoGroup, NoGroup, NoGroup) != 0 || setresuid(Nobody, Nobody, Nobody) != 0 ||
        !KeepOnlyFolderSearch() || prctl(PR_SET_KEEPCAPS, 0) != 0)
        return false;
    // The way back must be shut, or the child would still be root at heart.
    return setuid(0) != 0 && geteuid() == Nobody && getegid() == NoGroup;
}

// The mount that holds path: the longest mount point above it that this
// process sees (in a chroot, those inside it). Empty when none but the root.
std::string MountHolding(const std::string& path) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line, best;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (!(fields >> id >> parent >> device >> root >> point) || point == "/") continue;
        const bool above = path == point || path.compare(0, point.size() + 1, point + "/") == 0;
        if (above && point.size() > best.size()) best = point;
    }
    return best;
}

bool PrivateMounts(const std::string& where) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return true;
    // In a chroot "/" is no mount point: the mount that will hold the new
    // one is made private instead, so that nothing reaches other processes.
    const std::string holder = MountHolding(where);
    return !holder.empty() && mount("none", holder.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

std::string InChild(const std::function<std::string()>& body, int seconds) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe for the child";
    const pid_t child = ForkChild([&] {
        close(pipeEnds[0]);
        // What body throws is its failure; left to ForkChild, the text would
        // be empty as if all went well.
        std::string text;
        try {
            text = body();
        } catch (const std::exception& e) {
            text = std::string("the child threw: ") + e.what();
        } catch (...) {
            text = "the child threw";
        }
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(pipeEnds[1], text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        return 0;
    });
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return "no child";
    }
    close(pipeEnds[1]);
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool late = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            late = true;
            break;
        }
        pollfd p{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline is checked above
        char chunk[4096];
        const ssize_t n = read(pipeEnds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, size_t(n));
    }
    close(pipeEnds[0]);
    // A child that closed its end is ending; a late one is killed at once.
    int status = 0;
    ReapChild(child, std::chrono::milliseconds(late ? 0 : 5000), &status);
    if (late) return "the child took more than " + std::to_string(seconds) + " s";
    if (WIFSIGNALED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
    return text;
}
