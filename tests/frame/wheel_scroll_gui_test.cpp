// The mouse wheel over the canvas scrolls by GTK's step for the visible
// area, while the scroll unit stays one pixel.
#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "frame/wheel_scroll.h"
#include "support/wx_print.h"
#include "support/x_input.h"

namespace {
using WheelScroll = FrameTest;

TEST_F(WheelScroll, NotchesOverTheCanvasScrollByTheWheelStep) {
    TheFrame& f = Start("\nZoom=5;\n");  // x8: a 2048 x 1536 canvas
    f.RegisterGraphic(new Graphic(256, 192, false, 1), false);
    f.ShowCurrentGraphic();
    FocusCanvas(f);
    const wxSize client = f.scroller->GetClientSize();
    const int down = WheelStep(client.y), across = WheelStep(client.x);
    // As far as other GTK programs go: about a tenth of the view.
    EXPECT_GT(down, client.y / 20);
    EXPECT_LT(down, client.y / 4);

    struct Turn {
        int notches;
        bool horizontal;
        wxPoint expected;
    };
    const Turn turns[] = {
        {1, false, {0, down}},         {2, false, {0, 3 * down}}, {-1, false, {0, 2 * down}},
        {1, true, {across, 2 * down}}, {-3, true, {0, 2 * down}},  // stops at the left edge
        {-5, false, {0, 0}},                                       // and at the top
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(testing::Message() << t.notches << (t.horizontal ? " across" : " down"));
        TurnWheel(t.notches, t.horizontal);
        EXPECT_EQ(f.scroller->GetViewStart(), t.expected);
    }
    int unitX = 0, unitY = 0;
    f.scroller->GetScrollPixelsPerUnit(&unitX, &unitY);
    EXPECT_EQ(unitX, 1);
    EXPECT_EQ(unitY, 1);
}
}  // namespace
