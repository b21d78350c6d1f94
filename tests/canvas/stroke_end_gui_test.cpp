// The end of a stroke as wxGTK delivers it: the last motion of a drag comes
// only after the release and without the button, so the release's own
// position must finish the line.
#include <gtest/gtest.h>

#include "edit/mouse_actions.h"
#include "frame/frame_fixture.h"
#include "graphic/render.h"

namespace {

const std::string Settings = "\nZoom=5;\nAutoZoom=0;\nPixel_grid=0;\nCharacter_grid=0;\n";

class StrokeEnd : public FrameTest {
protected:
    void Send(wxEventType type, int x, int y, bool left, bool right) {
        const int z = zoomTable[frame->zoomIndex];
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x * z + z / 2, y * z + z / 2));
        event.SetLeftDown(left);
        event.SetRightDown(right);
        event.SetEventObject(frame->canvas);
        frame->canvas->ProcessWindowEvent(event);
    }
};

struct StrokeCase {
    const char* name;
    int mode;
    bool left;
    bool startInk;  // the plane before the stroke
    bool endInk;    // the stroke's pixels after it
};

class StrokeEndCases : public StrokeEnd, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(StrokeEndCases, ReleaseFinishesTheLineAndEndsTheStroke) {
    const StrokeCase& c = GetParam();
    TheFrame& f = Start(Settings);
    auto* g = new Graphic(16, 16, false, 1);
    if (c.startInk)
        for (int x = 0; x < 16; ++x) g->firstFrame->Cell(x >> 3, 0)[5] = 0xFF;
    f.RegisterGraphic(g, false);
    f.ShowCurrentGraphic();
    f.SetBasicMode(c.mode);
    const wxEventType down = c.left ? wxEVT_LEFT_DOWN : wxEVT_RIGHT_DOWN;
    const wxEventType up = c.left ? wxEVT_LEFT_UP : wxEVT_RIGHT_UP;
    Send(down, 2, 5, c.left, !c.left);
    Send(wxEVT_MOTION, 5, 5, c.left, !c.left);
    Send(up, 9, 5, false, false);
    Send(wxEVT_MOTION, 12, 5, false, false);  // the late motion, buttons up

    const CellPlane& p = *f.currentPlane;
    for (int x = 0; x < 16; ++x) {
        const bool inStroke = x >= 2 && x <= 9;
        EXPECT_EQ(p.Pixel(x, 5), inStroke ? c.endInk : c.startInk) << "pixel " << x;
    }
    EXPECT_EQ(f.canvas->heldButton, 0);
    EXPECT_EQ(f.undoCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Strokes, StrokeEndCases,
                         ::testing::Values(StrokeCase{"LeftSets", PixelMode, true, false, true},
                                           StrokeCase{"RightResets", PixelMode, false, true, false},
                                           StrokeCase{"LeftTogglesInSelectMode", SelectMode, true, false,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrokeEnd, ReleaseWithoutAStrokeDrawsNothing) {
    TheFrame& f = Start(Settings);
    f.RegisterGraphic(new Graphic(16, 16, false, 1), false);
    f.ShowCurrentGraphic();
    f.SetBasicMode(PixelMode);
    Send(wxEVT_MOTION, 3, 3, false, false);
    Send(wxEVT_LEFT_UP, 8, 3, false, false);
    for (int x = 0; x < 16; ++x) EXPECT_FALSE(f.currentPlane->Pixel(x, 3)) << "pixel " << x;
    // No right drags in select mode: a release there selects nothing more.
    f.SetBasicMode(SelectMode);
    Send(wxEVT_RIGHT_DOWN, 1, 1, false, true);
    Send(wxEVT_RIGHT_UP, 6, 6, false, false);
    EXPECT_EQ(f.selectionState, 1);
    EXPECT_EQ(f.selX0, 1);
}

}  // namespace
