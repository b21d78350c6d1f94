/*
 * Turns wheel rotation into scrolling of a wxScrolledWindow, with a per-axis remainder so partial
 * notches add up, and each whole notch moving the view by WheelStep of the visible extent;
 * ScrollByWheelSteps binds one scroller object to the window's wheel event.
 */
#include "frame/wheel_scroll.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
class WheelScroller {
public:
    explicit WheelScroller(wxScrolledWindow* scroller) : scroller_(scroller) {}

    void OnWheel(wxMouseEvent& event) {
        const int delta = event.GetWheelDelta();
        if (delta <= 0) {
            event.Skip();
            return;
        }
        const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
        // Smooth-scrolling devices send parts of a notch; they add up.
        int& pending = horizontal ? pendingX_ : pendingY_;
        pending += event.GetWheelRotation();
        // Division truncates toward zero: with delta 120, a pending 200 gives one notch and keeps
        // 80, while -50 gives none and stays pending.
        const int notches = pending / delta;
        pending -= notches * delta;
        if (notches == 0) return;

        const wxSize client = scroller_->GetClientSize();
        int x = 0, y = 0;
        scroller_->GetViewStart(&x, &y);
        // A positive rotation turns the wheel up (view moves up) or right.
        if (horizontal)
            x += notches * WheelStep(client.x);
        else
            y -= notches * WheelStep(client.y);
        scroller_->Scroll(std::max(x, 0), std::max(y, 0));
    }

private:
    wxScrolledWindow* scroller_;
    int pendingX_ = 0, pendingY_ = 0;
};
}  // namespace

int WheelStep(int visible) {
    // For example, 512 visible pixels give 512^(2/3) = 64 pixels per notch.
    return std::max(1, int(std::lround(std::pow(std::max(visible, 1), 2.0 / 3.0))));
}

void ScrollByWheelSteps(wxScrolledWindow* scroller) {
    auto wheel = std::make_shared<WheelScroller>(scroller);
    // The lambda's shared copy keeps the scroller object, and its pending counts, alive for as
    // long as the binding lasts.
    scroller->Bind(wxEVT_MOUSEWHEEL, [wheel](wxMouseEvent& event) { wheel->OnWheel(event); });
}
