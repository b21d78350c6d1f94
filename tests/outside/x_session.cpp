/*
 * Drives an X display for tests: it forks and reaps child programs, walks the window tree to find
 * windows by title, injects key and pointer events through XTest, and reads the root window back
 * into RGB screenshots. All methods share the one Display connection opened by the constructor,
 * except Sync, which opens a second one so that its reply is read only there. Every Wait method
 * repeats a check with Poll until a steady-clock deadline made by Deadline. Pids stay in started
 * until Exited reaps them, and the destructor stops any still running before it closes the
 * display.
 */
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/child_wait.h"

namespace {
using Clock = std::chrono::steady_clock;

// Seconds become whole milliseconds, truncated: 0.0015 s gives 1 ms, and 0 seconds gives a
// deadline of now.
Clock::time_point Deadline(double seconds) {
    return Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
}

// The pause between two looks at a condition.
void Poll() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// Counts the trailing zero bits of mask, which is how far a channel must shift right to reach bit
// 0: 0x00FF00 gives 8. A zero mask gives 0 instead of looping forever.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}

// Windows of other programs come and go while the tree is walked: an error
// about one that has just gone is not a failure.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

// Copies pixels row by row into wxImage's packed buffer, three bytes per pixel, so pixels.size()
// must equal width * height, as Shoot makes it.
bool Screenshot::Save(const std::string& pngPath) const {
    wxImage image(width, height);
    unsigned char* data = image.GetData();
    for (size_t i = 0; i < pixels.size(); ++i) {
        data[3 * i] = pixels[i].r;
        data[3 * i + 1] = pixels[i].g;
        data[3 * i + 2] = pixels[i].b;
    }
    return image.SaveFile(pngPath, wxBITMAP_TYPE_PNG);
}

XSession::XSession() {
    // The handler is installed for the whole process before any connection opens. X errors on
    // every connection, Sync's included, are then ignored instead of going to Xlib's default
    // handler, which exits.
    XSetErrorHandler(IgnoreXError);
    // A null name lets DISPLAY choose the server; a failed open leaves display null, which Ok
    // reports.
    display = XOpenDisplay(nullptr);
}

XSession::~XSession() {
    // Iterates over a copy because Exited erases reaped pids from started; each child still
    // running goes to StopChild with SIGTERM and a three-second allowance.
    for (pid_t pid : std::vector<pid_t>(started))
        if (!Exited(pid)) StopChild(pid, SIGTERM, std::chrono::seconds(3));
    if (display) XCloseDisplay(display);
}

pid_t XSession::Start(const std::vector<std::string>& argv, rlim_t fileSizeLimit,
                      const std::string& errorsTo) {
    // In the child, exit status 126 marks a failed limit or redirection and 127 a failed execv, so
    // a caller can tell setup failures from the program's own status.
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        // The limit is set as both soft and hard, so the program cannot raise it.
        if (fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        if (!errorsTo.empty()) {
            const int fd = open(errorsTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // dup2 makes the file standard error, and the original descriptor is then closed so
            // only fd 2 holds it; O_TRUNC empties output left by an earlier run.
            if (fd < 0 || dup2(fd, 2) != 2) _exit(126);
            close(fd);
        }
        std::vector<char*> args;
        // The pointers point into the child's copy of argv, which lives until execv replaces the
        // image; execv does not search PATH, so argv[0] must be a path.
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // A failed fork returns -1 unrecorded; only real children enter started, so only they are
    // stopped at the end.
    if (pid > 0) started.push_back(pid);
    return pid;
}

// A pid not in started counts as exited, whether it was reaped earlier or never started here, and
// then exitCode is left unchanged.
bool XSession::Exited(pid_t pid, int* exitCode) {
    for (size_t i = 0; i < started.size(); ++i)
        if (started[i] == pid) {
            int status = 0;
            // With WNOHANG, waitpid returns 0 while the child runs, so this reports false without
            // blocking.
            if (waitpid(pid, &status, WNOHANG) != pid) return false;
            started.erase(started.begin() + long(i));
            // A child ended by a signal reports -1 instead of an exit status.
            if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
    return true;  // already reaped
}

// The clock is tested before the first check, so a wait of 0 seconds can return false without
// looking at the child.
bool XSession::WaitExit(pid_t pid, double seconds, int* exitCode) {
    const auto end = Deadline(seconds);
    while (Clock::now() < end) {
        if (Exited(pid, exitCode)) return true;
        Poll();
    }
    return false;
}

// Names are taken only where depth < 3. Called from FindWindow with 3 on the root, that is the
// three levels below it, which holds top-level windows whether or not a window manager has put
// them inside frames. Only viewable children are descended into, and parents come before their
// children.
void XSession::Collect(Window w, int depth, std::vector<std::pair<Window, std::string>>& out) {
    char* name = nullptr;
    if (depth < 3 && XFetchName(display, w, &name) && name) {
        out.emplace_back(w, name);
        XFree(name);
    }
    if (depth == 0) return;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // A window that has just gone makes XQueryTree fail; its branch is dropped.
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            Collect(children[i], depth - 1, out);
    }
    if (children) XFree(children);
}

// Returns the first match in the tree walk's order; 0 is None.
Window XSession::FindWindow(const std::string& text) {
    std::vector<std::pair<Window, std::string>> windows;
    Collect(DefaultRootWindow(display), 3, windows);
    for (const auto& w : windows)
        if (w.second.find(text) != std::string::npos) return w.first;
    return 0;
}

bool XSession::HasWindow(const std::string& text) { return FindWindow(text) != 0; }

// The do-while looks at least once, even with a zero wait.
Window XSession::WaitWindow(const std::string& text, double seconds) {
    const auto end = Deadline(seconds);
    do {
        if (const Window w = FindWindow(text)) return w;
        Poll();
    } while (Clock::now() < end);
    return 0;
}

bool XSession::WaitWindowGone(const std::string& text, double seconds) {
    const auto end = Deadline(seconds);
    do {
        if (!HasWindow(text)) return true;
        Poll();
    } while (Clock::now() < end);
    return false;
}

// Climbs from the focus window through its parents until it reaches w or the root; None and
// PointerRoot name no window and give false.
bool XSession::HasFocus(Window w) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    // GTK puts the focus on a window of its own inside the top-level one.
    while (focus != None && focus != PointerRoot && focus != root) {
        if (focus == w) return true;
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, focus, &rootReturn, &parent, &children, &count)) return false;
        // Only parent is used; the child list is freed at once.
        if (children) XFree(children);
        focus = parent;
    }
    return false;
}

bool XSession::WaitFocus(Window w, double seconds) {
    const auto end = Deadline(seconds);
    do {
        if (HasFocus(w)) return true;
        Poll();
    } while (Clock::now() < end);
    return false;
}

// Sends WM_PROTOCOLS/_NET_WM_PING straight to w with this call's stamp. Under EWMH the client
// returns the message to the root window, which this connection watches with
// SubstructureNotifyMask.
bool XSession::Sync(Window w, double seconds) {
    // A connection of its own, so that the answer, sent to the root window,
    // is read only here.
    Display* own = XOpenDisplay(nullptr);
    if (!own) return false;
    const Window root = DefaultRootWindow(own);
    XSelectInput(own, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(own, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(own, "_NET_WM_PING", False);
    // The counter is static, so each call uses a new stamp and a late reply to an earlier ping
    // never matches.
    static long stamp = 1;
    const long mine = ++stamp;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping);
    event.xclient.data.l[1] = mine;
    event.xclient.data.l[2] = long(w);
    // With an empty event mask the X server delivers the event to the client that created w.
    XSendEvent(own, w, False, NoEventMask, &event);
    XFlush(own);
    const auto end = Deadline(seconds);
    bool answered = false;
    while (!answered) {
        // Drains every queued event, skipping unrelated notifications, before sleeping.
        while (!answered && XPending(own)) {
            XEvent got;
            XNextEvent(own, &got);
            answered = got.type == ClientMessage && got.xclient.message_type == protocols &&
                       Atom(got.xclient.data.l[0]) == ping && got.xclient.data.l[1] == mine;
        }
        // The deadline is checked only after a full drain, so a reply already queued wins over a
        // timeout.
        if (answered || Clock::now() >= end) break;
        Poll();
    }
    XCloseDisplay(own);
    return answered;
}

bool XSession::WaitWindowManager(double seconds) {
    // Polls until _NET_SUPPORTING_WM_CHECK on the root holds a window ID; without the property no
    // data comes back.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto end = Deadline(seconds);
    do {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            // At most one long is asked for, so count is 1 only when the property is set.
            const bool set = count == 1;
            XFree(data);
            if (set) return true;
        }
        Poll();
    } while (Clock::now() < end);
    return false;
}

void XSession::SendKey(unsigned code, bool down) {
    // XTest presses or releases a keycode at the server's current time; XFlush sends it at once.
    XTestFakeKeyEvent(display, code, down, CurrentTime);
    XFlush(display);
}

// Peels any number of prefixes in any order: "ctrl+shift+Tab" gives modifiers Control_L then
// Shift_L and the name "Tab". Modifiers go down in order, the key goes down and up, and modifiers
// come up in reverse. An unknown name ends the process with status 2.
void XSession::Key(const std::string& spec) {
    std::vector<unsigned> modifiers;
    std::string name = spec;
    for (;;) {
        // rfind(prefix, 0) tests whether name starts with prefix.
        if (name.rfind("ctrl+", 0) == 0) {
            modifiers.push_back(XKeysymToKeycode(display, XK_Control_L));
            name = name.substr(5);
        } else if (name.rfind("shift+", 0) == 0) {
            modifiers.push_back(XKeysymToKeycode(display, XK_Shift_L));
            name = name.substr(6);
        } else {
            break;
        }
    }
    const KeySym sym = XStringToKeysym(name.c_str());
    const unsigned code = XKeysymToKeycode(display, sym);
    // XKeysymToKeycode gives 0 when no key in the current keymap makes the keysym.
    if (sym == NoSymbol || code == 0) {
        std::fprintf(stderr, "no key for %s\n", name.c_str());
        std::exit(2);
    }
    for (unsigned m : modifiers) SendKey(m, true);
    SendKey(code, true);
    SendKey(code, false);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) SendKey(*m, false);
    // XSync returns once the server has processed every event sent.
    XSync(display, False);
}

void XSession::Type(const std::string& text) {
    const unsigned shift = XKeysymToKeycode(display, XK_Shift_L);
    for (unsigned char c : text) {
        // Latin-1 keysyms are the character codes.
        const KeySym sym = c;
        const unsigned code = XKeysymToKeycode(display, sym);
        if (code == 0) {
            std::fprintf(stderr, "no key types '%c'\n", c);
            std::exit(2);
        }
        // Shift is held when the key's level-0 keysym differs from the wanted one: on a US layout
        // the key for 'A' gives 'a' at level 0, so Shift is pressed.
        const bool shifted = XkbKeycodeToKeysym(display, static_cast<::KeyCode>(code), 0, 0) != sym;
        if (shifted) SendKey(shift, true);
        SendKey(code, true);
        SendKey(code, false);
        if (shifted) SendKey(shift, false);
        XSync(display, False);
    }
}

void XSession::MoveTo(int x, int y) {
    // Screen -1 means the current screen; x and y are absolute.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
}

void XSession::Press(int button) {
    XTestFakeButtonEvent(display, unsigned(button), True, CurrentTime);
    XSync(display, False);
}

void XSession::Release(int button) {
    XTestFakeButtonEvent(display, unsigned(button), False, CurrentTime);
    XSync(display, False);
}

// Steps one pixel on each axis that still differs: from (0,0) to (3,1) it visits (1,1), (2,1),
// (3,1). Each step is a synced MoveTo, and equal endpoints send nothing.
void XSession::MoveAlong(int x0, int y0, int x1, int y1) {
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        x += (x1 > x) - (x1 < x);
        y += (y1 > y) - (y1 < y);
        MoveTo(x, y);
    }
}

void XSession::Click(int x, int y, int button) {
    // The pointer moves first so that the press lands at (x, y).
    MoveTo(x, y);
    Press(button);
    Release(button);
}

Screenshot XSession::Shoot(int x, int y, int width, int height) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    // A negative size reaches the screen's right or bottom edge, so the defaults shoot the whole
    // root.
    if (width < 0) width = attributes.width - x;
    if (height < 0) height = attributes.height - y;
    Screenshot shot;
    XImage* image = XGetImage(display, root, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    // A null image, as from a rectangle outside the root, leaves the shot with size 0 and no
    // pixels.
    if (!image) return shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(size_t(width) * size_t(height));
    // Each channel is masked and then shifted: 24-bit masks 0xFF0000, 0x00FF00, 0x0000FF give
    // shifts 16, 8, 0.
    const int rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const unsigned long p = XGetPixel(image, px, py);
            shot.pixels[size_t(py) * size_t(width) + size_t(px)] =
                Rgb{uint8_t((p & image->red_mask) >> rs), uint8_t((p & image->green_mask) >> gs),
                    uint8_t((p & image->blue_mask) >> bs)};
        }
    XDestroyImage(image);
    return shot;
}

// Shoots the whole screen on every try and tries at least once, even when no time is left.
bool XSession::WaitScreen(const std::function<bool(const Screenshot&)>& test, double seconds,
                          Screenshot* last) {
    const auto end = Deadline(seconds);
    for (;;) {
        Screenshot shot = Shoot();
        const bool ok = test(shot);
        // The shot moves out only after test has seen it, so last holds the final shot, accepted
        // or not.
        if (last) *last = std::move(shot);
        if (ok) return true;
        if (Clock::now() >= end) return false;
        Poll();
    }
}
