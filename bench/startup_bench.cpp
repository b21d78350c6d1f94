// Start-up to the visible main window: the editor against two yardsticks on
// the same wx, an empty frame and a frame of the editor's widgets without
// the editor's code. The three run in rounds (the order rotating from round
// to round) on the display named by DISPLAY; run it under xvfb-run. A
// program counts as up when the X server maps its top-level window.
//   startup_bench [rounds] [editor] [empty frame] [widget frame]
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
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string folder = OwnFolder();
    std::vector<std::string> programs = {
        argc > 2 ? argv[2] : folder + "/orvel",
        argc > 3 ? argv[3] : folder + "/startup_empty_frame",
        argc > 4 ? argv[4] : folder + "/startup_widget_frame",
    };
    for (int a = 5; a < argc; ++a) programs.push_back(argv[a]);
    std::vector<std::string> names = {"editor", "empty frame", "widget frame"};
    for (size_t p = names.size(); p < programs.size(); ++p) names.push_back("other " + std::to_string(p - 2));
    constexpr int Editor = 0, Empty = 1, Widgets = 2;
    const int Programs = int(programs.size());
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    // One unmeasured run each fills the file cache.
    for (const std::string& program : programs) TimeToWindow(display, program);
    std::vector<std::vector<double>> ms(programs.size()), otherToEmpty(programs.size()),
        editorToOther(programs.size());
    std::vector<double> editorToEmpty, widgetsToEmpty, editorToWidgets;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> t(programs.size());
        for (int k = 0; k < Programs; ++k) {
            const int p = (round + k) % Programs;
            t[p] = TimeToWindow(display, programs[p]);
            if (t[p] <= 0) {
                std::fprintf(stderr, "round %d: %s showed no window\n", round, programs[p].c_str());
                return 1;
            }
        }
        for (int p = 0; p < Programs; ++p) ms[p].push_back(t[p]);
        editorToEmpty.push_back(t[Editor] / t[Empty]);
        widgetsToEmpty.push_back(t[Widgets] / t[Empty]);
        editorToWidgets.push_back(t[Editor] / t[Widgets]);
        for (int p = Widgets + 1; p < Programs; ++p) {
            otherToEmpty[p].push_back(t[p] / t[Empty]);
            editorToOther[p].push_back(t[Editor] / t[p]);
        }
    }
    std::printf("start-up to the visible main window, median of %d rounds\n", rounds);
    for (int p = 0; p < Programs; ++p)
        std::printf("  %-13s %8.1f ms  (%s)\n", names[p].c_str(), Median(ms[p]), programs[p].c_str());
    std::printf("  ratios (medians of the rounds' ratios):\n");
    std::printf("    editor / empty frame:        %.3f\n", Median(editorToEmpty));
    std::printf("    widget frame / empty frame:  %.3f\n", Median(widgetsToEmpty));
    std::printf("    editor / widget frame:       %.3f\n", Median(editorToWidgets));
    for (int p = Widgets + 1; p < Programs; ++p)
        std::printf("    %s / empty frame: %.3f, editor / %s: %.3f\n", names[p].c_str(),
                    Median(otherToEmpty[p]), names[p].c_str(), Median(editorToOther[p]));
    XCloseDisplay(display);
    return 0;
}
