// The waits of the GUI tests: each runs the event loop until what a test
// needs has happened, and fails naming it when that takes too long.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <chrono>
#include <map>
#include <utility>

#include "support/canvas_screen.h"
#include "support/gui_harness.h"
#include "support/modal_watch.h"

// Last: the X headers define names such as None and Bool.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {
// Counts of the events handed to handlers, by type and window (nullptr: any).
std::map<std::pair<wxEventType, const wxObject*>, long> seenEvents;
// The last motion position in client coordinates per event object; lastMotionOnScreen holds the
// latest of all in screen coordinates, or wxDefaultPosition once MovePointer has reset it.
std::map<const wxObject*, wxPoint> lastMotion;
wxPoint lastMotionOnScreen = wxDefaultPosition;

class SeenEventsFilter : public wxEventFilter {
public:
    // Each event is counted twice, under its own object and under nullptr, so a watch on nullptr
    // counts that type for every window; Event_Skip lets the event go on to its handlers
    // unchanged.
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        const wxObject* object = event.GetEventObject();
        ++seenEvents[{type, object}];
        ++seenEvents[{type, nullptr}];
        if (type == wxEVT_MOTION) {
            const wxPoint at = static_cast<wxMouseEvent&>(event).GetPosition();
            lastMotion[object] = at;
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
                lastMotionOnScreen = window->ClientToScreen(at);
        }
        return Event_Skip;
    }
};
SeenEventsFilter filter;
bool filtering = false;

// A type and window never seen count 0.
long CountOf(wxEventType type, const wxWindow* window) {
    const auto found = seenEvents.find({type, window});
    return found == seenEvents.end() ? 0 : found->second;
}
}  // namespace

void WatchEvents(bool on) {
    // Adding the same filter twice would count every event twice, so the flag makes turning it on
    // or off again do nothing.
    if (on == filtering) return;
    if (on)
        wxEvtHandler::AddFilter(&filter);
    else
        wxEvtHandler::RemoveFilter(&filter);
    filtering = on;
}

bool WaitUntil(const std::string& what, const std::function<bool()>& done, int ms) {
    const auto start = std::chrono::steady_clock::now();
    if (PumpUntil(done, ms)) return true;
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The failure is non-fatal and names what was awaited with the time actually spent: 2500 ms
    // shows as 2.5 s.
    ADD_FAILURE() << "waited " << waited.count() / 1000.0 << " s in vain for: " << what;
    return false;
}

void DispatchPending() {
    // Each round dispatches every pending event, then runs idle handlers; it ends when a round
    // dispatched nothing and no idle handler asked for more, and the cap of 1000 rounds bounds a
    // handler that always asks.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        bool any = false;
        while (wxTheApp->Pending()) {
            wxTheApp->Dispatch();
            any = true;
        }
        if (!wxTheApp->ProcessIdle() && !any) return;
    }
}

// The count at construction is the baseline, so Seen counts only events after the watch was made;
// a watch must therefore be made before the action it waits on.
EventWatch::EventWatch(wxEventType type, const wxWindow* window)
    : type_(type), window_(window), start_(CountOf(type, window)) {}

long EventWatch::Seen() const { return CountOf(type_, window_) - start_; }

bool EventWatch::Await(const std::string& what, long count, int ms) const {
    return WaitUntil(
        what, [&] { return Seen() >= count; }, ms);
}

// wxDefaultPosition when the window has had no motion while events were watched.
wxPoint LastMotionAt(const wxWindow& window) {
    const auto found = lastMotion.find(&window);
    return found == lastMotion.end() ? wxDefaultPosition : found->second;
}

bool ShownOnScreen(const wxWindow& window) {
    // Three layers must agree: wx shows the window, its GTK widget is mapped, and the top-level
    // GDK window is neither withdrawn nor unviewable.
    if (!window.IsShownOnScreen()) return false;
    GtkWidget* widget = window.GetHandle();
    if (!widget || !gtk_widget_get_mapped(widget)) return false;
    wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(&window));
    GdkWindow* gdk = top ? gtk_widget_get_window(top->GetHandle()) : nullptr;
    // The toolkit marks the window withdrawn until the display server has mapped it.
    return gdk && !(gdk_window_get_state(gdk) & GDK_WINDOW_STATE_WITHDRAWN) && gdk_window_is_viewable(gdk);
}

// Being visible is not enough: two drawing cycles afterwards make sure what was due has been
// painted.
bool AwaitShown(wxWindow& window) {
    return WaitUntil("the window \"" + window.GetLabel().utf8_string() + "\" on the screen",
                     [&] { return ShownOnScreen(window); }) &&
           AwaitPaintsDone(window);
}

bool AwaitFocus(wxWindow& window) {
    wxWindow* top = wxGetTopLevelParent(&window);
    return WaitUntil(
        "the keyboard focus on a " + wxString(window.GetClassInfo()->GetClassName()).utf8_string(), [&] {
            // Both the program's focus and GTK's focus widget must be this window or inside it,
            // and under X WindowHasKeyboard must hold for the top-level, so typed keys arrive
            // here.
            if (wxWindow::FindFocus() != &window || !top) return false;
            // Under Wayland no test types real keys: the program's own focus is all.
            if (OnWayland()) return true;
            GtkWindow* gtkTop = GTK_WINDOW(top->GetHandle());
            GtkWidget* focus = gtk_window_get_focus(gtkTop);
            return focus && WindowHasKeyboard(gtkTop) &&
                   (focus == window.GetHandle() || gtk_widget_is_ancestor(focus, window.GetHandle()));
        });
}

bool KeysReach(wxWindow& window) {
    wxWindow* top = wxGetTopLevelParent(&window);
    // A window with no top-level parent never counts as reachable by keys.
    return top && (OnWayland() || WindowHasKeyboard(GTK_WINDOW(top->GetHandle())));
}

bool AwaitKeysReach(wxWindow& window) {
    wxWindow* top = wxGetTopLevelParent(&window);
    return WaitUntil("the keys reaching the window \"" + (top ? top->GetLabel().utf8_string() : "") + "\"",
                     [&] { return KeysReach(window); });
}

bool AwaitGone(const wxWindow* top) {
    return WaitUntil("a destroyed window deleted", [top] {
        // Only pointers are compared, never dereferenced, since top may already be deleted; the
        // wait ends once it has left wxTopLevelWindows.
        for (const wxWindow* w : wxTopLevelWindows)
            if (w == top) return false;
        return true;
    });
}

bool MovePointer(const wxPoint& screen) {
    // Already there: no move is made, since one would bring no motion event to wait for.
    if (wxGetMousePosition() == screen) return true;
    // Over none of the program's windows, the display server's word is all.
    const bool ours = wxFindWindowAtPoint(screen) != nullptr;
    // Forgetting the last motion keeps an earlier one at the same point from passing the wait
    // below.
    lastMotionOnScreen = wxDefaultPosition;
    if (OnWayland()) {
        ADD_FAILURE() << "no pointer can be moved under Wayland";
        return false;
    }
    wxUIActionSimulator().MouseMove(screen);
    // Over one of the program's windows the pointer counts as arrived only when the program also
    // had a motion at that exact screen point.
    const bool there =
        WaitUntil("the pointer at " + std::to_string(screen.x) + "," + std::to_string(screen.y),
                  [&] { return wxGetMousePosition() == screen && (!ours || lastMotionOnScreen == screen); });
    if (!there)
        ADD_FAILURE() << "the pointer is at " << wxGetMousePosition().x << "," << wxGetMousePosition().y
                      << ", the last motion the program had at " << lastMotionOnScreen.x << ","
                      << lastMotionOnScreen.y << lastMotionOnScreen.y;
    return there;
}

namespace {
wxEventType ButtonEvent(int button, bool down) {
    switch (button) {
        case wxMOUSE_BTN_RIGHT:
            return down ? wxEVT_RIGHT_DOWN : wxEVT_RIGHT_UP;
        case wxMOUSE_BTN_MIDDLE:
            return down ? wxEVT_MIDDLE_DOWN : wxEVT_MIDDLE_UP;
        // Any button other than right or middle is taken as left.
        default:
            return down ? wxEVT_LEFT_DOWN : wxEVT_LEFT_UP;
    }
}

std::string ButtonName(int button) {
    return button == wxMOUSE_BTN_RIGHT ? "right" : button == wxMOUSE_BTN_MIDDLE ? "middle" : "left";
}

wxEventType DoubleClickEvent(int button) {
    return button == wxMOUSE_BTN_RIGHT    ? wxEVT_RIGHT_DCLICK
           : button == wxMOUSE_BTN_MIDDLE ? wxEVT_MIDDLE_DCLICK
                                          : wxEVT_LEFT_DCLICK;
}

bool SendButton(int button, bool down, bool up, long ups, const char* what) {
    // The watches are made before the simulator acts, so their baselines leave out the events it
    // causes.
    const EventWatch pressed(ButtonEvent(button, true)), released(ButtonEvent(button, false)),
        // A press soon after a click at the same place comes as a double click only.
        pressedTwice(DoubleClickEvent(button));
    wxUIActionSimulator sim;
    if (ups == 2)
        sim.MouseDblClick(button);
    else if (down && up)
        sim.MouseClick(button);
    else if (down)
        sim.MouseDown(button);
    else
        sim.MouseUp(button);
    const std::string name = "the " + ButtonName(button) + " button " + what;
    // Releases and clicks wait for that many button-up events: one for a click, two for a double
    // click.
    if (up) return released.Await(name, ups);
    return WaitUntil(name, [&] { return pressed.Seen() + pressedTwice.Seen() > 0; });
}
}  // namespace

bool PressButton(int button) { return SendButton(button, true, false, 0, "pressed"); }
bool ReleaseButton(int button) { return SendButton(button, false, true, 1, "released"); }
bool ClickButton(int button) { return SendButton(button, true, true, 1, "clicked"); }
bool DoubleClickButton(int button) { return SendButton(button, true, true, 2, "double clicked"); }

bool TypeKey(int keycode, int modifiers) {
    // Each modifier held is a key of its own with its own release: Ctrl+Shift+S waits for three
    // key-up events, on any window.
    long keys = 1;
    for (int m : {wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT, wxMOD_META})
        if (modifiers & m) ++keys;
    const EventWatch released(wxEVT_KEY_UP);
    wxUIActionSimulator().Char(keycode, modifiers);
    return released.Await("the key " + std::to_string(keycode) + " (modifiers " + std::to_string(modifiers) +
                              ") typed and released",
                          keys);
}

bool AwaitPaintsDone(wxWindow& window) {
    wxWindow* top = wxGetTopLevelParent(&window);
    GdkWindow* gdk = top ? gtk_widget_get_window(top->GetHandle()) : nullptr;
    GdkFrameClock* clock = gdk ? gdk_window_get_frame_clock(gdk) : nullptr;
    // A window that is not realised has no GDK window and so no frame clock, which fails at once
    // instead of waiting.
    if (!clock) {
        ADD_FAILURE() << "the window has no drawing cycle to wait for: it is not realised";
        return false;
    }
    int cycles = 0;
    const gulong handler = g_signal_connect(
        clock, "after-paint",
        G_CALLBACK(+[](GdkFrameClock*, gpointer count) { ++*static_cast<int*>(count); }), &cycles);
    // The first cycle paints what is due and hands it over; the second
    // starts only once the display server took the first (a Wayland
    // compositor answers when it has shown it).
    const bool done = WaitUntil("two drawing cycles of the window", [&] {
        // Requesting the after-paint phase on each poll keeps the clock cycling even when nothing
        // needs repainting, so the count can reach 2.
        if (cycles < 2) gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
        return cycles >= 2;
    });
    // The handler points at the local count, so it is disconnected before returning, whether the
    // wait succeeded or not.
    g_signal_handler_disconnect(clock, handler);
    return done;
}

bool AwaitConfigured(wxWindow& top, const std::function<void()>& change) {
    GtkWidget* widget = top.GetHandle();
    int configures = 0;
    // Connected before change runs, so a configure answered at once is not missed; returning FALSE
    // leaves the event to the toolkit's own handlers too.
    const gulong handler = g_signal_connect(
        widget, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
            ++*static_cast<int*>(count);
            return FALSE;
        }),
        &configures);
    change();
    GdkWindow* gdk = gtk_widget_get_window(widget);
    const bool answered = WaitUntil("the window's new geometry from the display server", [&] {
        if (configures == 0) return false;
        if (OnWayland()) return true;
        // The size on the server is the one the toolkit took.
        Display* display = gdk_x11_get_default_xdisplay();
        Window root;
        int x, y;
        unsigned w, h, border, depth;
        XGetGeometry(display, GDK_WINDOW_XID(gdk), &root, &x, &y, &w, &h, &border, &depth);
        return int(w) == gdk_window_get_width(gdk) && int(h) == gdk_window_get_height(gdk);
    });
    g_signal_handler_disconnect(widget, handler);
    // Once the geometry has settled, two drawing cycles let the window paint at its new size.
    return answered && AwaitPaintsDone(top);
}

bool AwaitEventsHandled(wxWindow& window) {
    // A round trip to the X server: what it sent before its answer is queued here.
    if (!OnWayland()) XSync(gdk_x11_get_default_xdisplay(), False);
    // Everything queued, idle work included, is handled before the paint cycles are awaited.
    DispatchPending();
    return AwaitPaintsDone(window);
}
