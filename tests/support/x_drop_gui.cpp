/*
 * Plays the source side of an XDND drop on an Xlib connection of its own. DropFilesOn turns the
 * paths into a CRLF-ended list of file URIs, finds the X window of the target's top-level GTK
 * window and hands it, with the target's screen centre, to a DropSource. DropOn takes
 * XdndSelection with a server timestamp, sends enter and position, waits for a status, then always
 * sends drop and waits for finished. While it waits, requests for the uri list are answered and
 * the program's events are pumped so that it can reply.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "support/gui_harness.h"
#include "support/x_drop.h"

namespace {
// How long the source waits for each answer of the target.
constexpr auto AnswerTime = std::chrono::seconds(3);
// Goes in the top byte of the enter message's second long, where XDND carries the protocol
// version.
constexpr long XdndVersion = 5;

class DropSource {
public:
    // When the connection fails, the window and atoms stay zero and DropOn returns an all-false
    // outcome.
    explicit DropSource(const std::string& uriList) : uriList_(uriList), display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        // ServerTime needs this mask to see the PropertyNotify of its own change.
        XSelectInput(display_, window_, PropertyChangeMask);
        enter_ = Intern("XdndEnter");
        position_ = Intern("XdndPosition");
        status_ = Intern("XdndStatus");
        drop_ = Intern("XdndDrop");
        finished_ = Intern("XdndFinished");
        selection_ = Intern("XdndSelection");
        copy_ = Intern("XdndActionCopy");
        uriType_ = Intern("text/uri-list");
    }
    ~DropSource() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    DropSource(const DropSource&) = delete;
    DropSource& operator=(const DropSource&) = delete;

    DropOutcome DropOn(Window target, int rootX, int rootY) {
        DropOutcome outcome;
        if (!display_) return outcome;
        const Time now = ServerTime();
        // Owning XdndSelection lets the target ask this window for the data; the same timestamp
        // then goes into position and drop.
        XSetSelectionOwner(display_, selection_, window_, now);
        Send(target, enter_, {long(window_), XdndVersion << 24, long(uriType_), 0, 0});
        // The root position packs x in the high 16 bits and y in the low 16, so (300, 200) gives
        // 300 << 16 | 200 = 19661000; the copy action is offered last.
        Send(target, position_, {long(window_), 0, (long(rootX) << 16) | rootY, long(now), long(copy_)});
        outcome.statusSeen = WaitFor(
            [&](const XEvent& e) {
                if (!IsMessage(e, status_)) return false;
                // Bit 0 of the status message's second long is the target's accept flag.
                outcome.accepted = (e.xclient.data.l[1] & 1) != 0;
                return true;
            },
            outcome);
        // Dropped even when refused: the target must hold its own line.
        Send(target, drop_, {long(window_), 0, long(now), 0, 0});
        outcome.finishedSeen = WaitFor(
            [&](const XEvent& e) {
                if (!IsMessage(e, finished_)) return false;
                // Bit 0 of the finished message's second long says the target took the drop.
                outcome.succeeded = (e.xclient.data.l[1] & 1) != 0;
                return true;
            },
            outcome);
        return outcome;
    }

private:
    Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

    static bool IsMessage(const XEvent& e, Atom type) {
        return e.type == ClientMessage && e.xclient.message_type == type;
    }

    void Send(Window target, Atom type, const std::array<long, 5>& data) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = display_;
        e.xclient.window = target;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        for (size_t i = 0; i < data.size(); ++i) e.xclient.data.l[i] = data[i];
        // With an empty event mask, the event goes to the client that created the target window.
        XSendEvent(display_, target, False, NoEventMask, &e);
        XFlush(display_);
    }

    // A timestamp from the server: the time of a change to our own window.
    Time ServerTime() {
        // Appending zero bytes changes nothing but still makes the server send a PropertyNotify
        // that carries its time.
        XChangeProperty(display_, window_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XFlush(display_);
        XEvent e;
        const auto end = std::chrono::steady_clock::now() + AnswerTime;
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(display_)) {
                XNextEvent(display_, &e);
                if (e.type == PropertyNotify) return e.xproperty.time;
            }
            PumpEvents(5);
        }
        // CurrentTime is returned only when no notify came within AnswerTime.
        return CurrentTime;
    }

    // Hands the file list to whoever asks for the drop's selection.
    void Answer(const XSelectionRequestEvent& request, DropOutcome& outcome) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display_;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None tells the requestor it was refused, which is the reply to any other selection or
        // target.
        reply.xselection.property = None;
        if (request.selection == selection_ && request.target == uriType_) {
            outcome.dataAsked = true;
            // The list is written as 8-bit data straight into the property the requestor named.
            XChangeProperty(display_, request.requestor, request.property, uriType_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uriList_.data()), int(uriList_.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

    // Lets the toolkit run until handle takes an event of ours, answering
    // selection requests meanwhile; false when the time ran out.
    bool WaitFor(const std::function<bool(const XEvent&)>& handle, DropOutcome& outcome) {
        const auto end = std::chrono::steady_clock::now() + AnswerTime;
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(display_)) {
                XEvent e;
                XNextEvent(display_, &e);
                // Selection requests never reach handle, so a data request is served during either
                // wait.
                if (e.type == SelectionRequest)
                    Answer(e.xselectionrequest, outcome);
                else if (handle(e))
                    return true;
            }
            PumpEvents(5);
        }
        return false;
    }

    std::string uriList_;
    Display* display_;
    Window window_ = 0;
    // Interned once in the constructor and left zero when the display could not be opened.
    Atom enter_ = 0, position_ = 0, status_ = 0, drop_ = 0, finished_ = 0, selection_ = 0, copy_ = 0,
         uriType_ = 0;
};
}  // namespace

DropOutcome DropFilesOn(wxWindow& window, const std::vector<std::string>& paths) {
    std::string uriList;
    for (const std::string& path : paths) {
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (uri) uriList += std::string(uri) + "\r\n";
        g_free(uri);
    }
    // The messages go to the top level's X window, while the position is the centre of window
    // itself.
    wxWindow* top = wxGetTopLevelParent(&window);
    GdkWindow* gdkWindow = top ? gtk_widget_get_window(top->GetHandle()) : nullptr;
    // Without a realized GDK window no message is sent and every field stays false.
    if (!gdkWindow) return DropOutcome{};
    const wxRect box = window.GetScreenRect();
    DropSource source(uriList);
    // A box at (100, 50) of 200 x 80 is dropped at (200, 90).
    return source.DropOn(gdk_x11_window_get_xid(gdkWindow), box.x + box.width / 2, box.y + box.height / 2);
}
