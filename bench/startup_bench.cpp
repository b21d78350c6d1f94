// Start-up to the visible main window: the editor against an empty wx frame
// on the same wx, run in pairs (alternating which goes first) on the display
// named by DISPLAY; run it under xvfb-run. A program counts as up when the X
// server maps its top-level window.
//   startup_bench [pairs] [editor] [empty-frame program]
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
constexpr double TimeLimitMs = 20000;

std::string OwnFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string s(path, size_t(n));
    return s.substr(0, s.rfind('/'));
}

// Milliseconds from the start of the program to the map of its first
// top-level window; negative when it never maps one.
double TimeToWindow(Display* display, const std::string& program) {
    while (XPending(display)) {
        XEvent discard;
        XNextEvent(display, &discard);
    }
    char* args[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ) != 0) return -1;
    double ms = -1;
    const int fd = ConnectionNumber(display);
    while (ms < 0) {
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (elapsed > TimeLimitMs) break;
        if (!XPending(display)) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval wait{0, 10000};
            select(fd + 1, &fds, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect)
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Let the server finish with the closed client before the next start.
    XSync(display, False);
    usleep(100000);
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string folder = OwnFolder();
    const std::string editor = argc > 2 ? argv[2] : folder + "/orvel";
    const std::string empty = argc > 3 ? argv[3] : folder + "/startup_empty_frame";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    // One unmeasured run each fills the file cache.
    TimeToWindow(display, editor);
    TimeToWindow(display, empty);
    std::vector<double> editorMs, emptyMs, ratios;
    for (int i = 0; i < pairs; ++i) {
        double a, b;
        if (i % 2 == 0) {
            a = TimeToWindow(display, editor);
            b = TimeToWindow(display, empty);
        } else {
            b = TimeToWindow(display, empty);
            a = TimeToWindow(display, editor);
        }
        if (a < 0 || b <= 0) {
            std::fprintf(stderr, "pair %d: a program showed no window\n", i);
            return 1;
        }
        editorMs.push_back(a);
        emptyMs.push_back(b);
        ratios.push_back(a / b);
    }
    std::printf("start-up to the visible main window, median of %d pairs\n", pairs);
    std::printf("  editor (%s): %8.1f ms\n", editor.c_str(), Median(editorMs));
    std::printf("  empty wx frame:      %8.1f ms\n", Median(emptyMs));
    std::printf("  ratio (median of the pairs' ratios): %.3f\n", Median(ratios));
    XCloseDisplay(display);
    return 0;
}
