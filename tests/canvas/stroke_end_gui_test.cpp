// The end of a stroke as wxGTK delivers it: the last motion of a drag comes
// only after the release and without the button, so the release's own
// position must finish the line; a drag over the frame's background, which
// GTK sends to the canvas, ends the stroke.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "edit/mouse_actions.h"
#include "frame/frame_fixture.h"
#include "graphic/render.h"
#include "support/canvas_screen.h"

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
    EXPECT_EQ(f.heldButton, NoHeldButton);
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

// Real drags that leave the canvas and come back, sent through the X server.
class DragOut : public FrameTest {
protected:
    TheFrame& Open() {
        TheFrame& f = Start(Settings + "Cursor_Mode=0;\n");
        f.RegisterGraphic(new Graphic(16, 16, false, 1), false);
        f.ShowCurrentGraphic();
        FocusCanvas(f);
        return f;
    }
    // Screen positions: the middle of plane pixel (x, y), and a point in the
    // frame's client coordinates.
    wxPoint Pixel(int x, int y) const {
        const int z = zoomTable[frame->zoomIndex];
        return frame->canvas->ClientToScreen(wxPoint(x * z + z / 2, y * z + z / 2));
    }
    wxPoint InFrame(int x, int y) const { return frame->ClientToScreen(wxPoint(x, y)); }

    // Whether a point in the frame's client coordinates is on its own
    // background as GTK has laid the window out: inside the widget that
    // holds the frame's controls, on none of the widgets placed in it.
    bool FrameBackground(const wxPoint& at) const {
        GtkWidget* client = gtk_widget_get_parent(frame->scroller->GetHandle());
        if (!client || !gtk_widget_get_mapped(client)) return false;
        const wxPoint screen = frame->ClientToScreen(at);
        gint x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(client), &x, &y);
        GtkAllocation own;
        gtk_widget_get_allocation(client, &own);
        if (gtk_widget_get_has_window(client)) own.x = own.y = 0;
        const wxPoint inside(screen.x - x - own.x, screen.y - y - own.y);
        if (!wxRect(0, 0, own.width, own.height).Contains(inside)) return false;
        struct Look {
            GtkWidget* client;
            wxPoint at;
            bool covered;
        } look = {client, inside, false};
        gtk_container_forall(
            GTK_CONTAINER(client),
            [](GtkWidget* child, gpointer data) {
                auto* l = static_cast<Look*>(data);
                if (l->covered || !gtk_widget_get_mapped(child)) return;
                gint cx = 0, cy = 0;
                if (!gtk_widget_translate_coordinates(l->client, child, l->at.x, l->at.y, &cx, &cy)) return;
                l->covered = cx >= 0 && cy >= 0 && cx < gtk_widget_get_allocated_width(child) &&
                             cy < gtk_widget_get_allocated_height(child);
            },
            &look);
        return !look.covered;
    }

    // A press at the first point, the pointer moved through the others a
    // few screen pixels at a time, each step handed to the program before
    // the next, and a release at the last.
    void Drag(const std::vector<wxPoint>& path) {
        MovePointer(path[0]);
        PressButton(wxMOUSE_BTN_LEFT);
        wxPoint p = path[0];
        for (size_t i = 1; i < path.size(); ++i) {
            while (p != path[i]) {
                p.x += std::clamp(path[i].x - p.x, -3, 3);
                p.y += std::clamp(path[i].y - p.y, -3, 3);
                MovePointer(p);
            }
        }
        ReleaseButton(wxMOUSE_BTN_LEFT);
        MovePointer(path.back() + wxPoint(1, 0));  // an event without buttons
    }

    std::set<std::pair<int, int>> InkPixels() const {
        std::set<std::pair<int, int>> ink;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (frame->currentPlane->Pixel(x, y)) ink.emplace(x, y);
        return ink;
    }
};

// Row 5 from x 3 to 0 and row 9 from 0 to 3: the drag leaves the canvas on
// its left edge and comes back there (pausing on the edge pixels, as GTK
// merges the motions of a fast hand).
std::set<std::pair<int, int>> LeftRows() {
    std::set<std::pair<int, int>> ink;
    for (int x = 0; x <= 3; ++x) ink.emplace(x, 5), ink.emplace(x, 9);
    return ink;
}

TEST_F(DragOut, ADragOverTheFramesMarginEndsTheStroke) {
    TheFrame& f = Open();
    // The scroller's left margin: frame background all the way down.
    const int margin = f.scroller->GetRect().x / 2;
    const int y5 = f.ScreenToClient(Pixel(0, 5)).y, y9 = f.ScreenToClient(Pixel(0, 9)).y;
    ASSERT_TRUE(FrameBackground({margin, y5}) && FrameBackground({margin, y9}))
        << "no margin at x " << margin;
    ASSERT_FALSE(FrameBackground(f.ScreenToClient(Pixel(0, 5)))) << "the canvas taken for background";
    Drag({Pixel(3, 5), Pixel(0, 5), InFrame(margin, y5), InFrame(margin, y9), Pixel(0, 9), Pixel(3, 9)});
    EXPECT_EQ(InkPixels(), LeftRows());
    EXPECT_EQ(f.heldButton, NoHeldButton);
    EXPECT_EQ(f.undoCount, 1);  // the stroke that came back took no step of its own
    EXPECT_TRUE(ScreenShowsCanvas(f));
}

TEST_F(DragOut, ADragOverTheBackgroundBesideTheColourButtonsEndsTheStroke) {
    TheFrame& f = Open();
    const int margin = f.scroller->GetRect().x / 2;
    const wxRect label = f.inkLabel->GetRect();
    const wxPoint beside(label.x / 2, label.y + label.height / 2);
    ASSERT_TRUE(FrameBackground(beside)) << "the ink row leaves no background on its left";
    ASSERT_FALSE(FrameBackground(label.GetPosition() + wxPoint(2, label.height / 2)))
        << "the ink label taken for background";
    const int y5 = f.ScreenToClient(Pixel(0, 5)).y, y9 = f.ScreenToClient(Pixel(0, 9)).y;
    // Down the margin, along the ink row to the point and back, up the margin.
    Drag({Pixel(3, 5), Pixel(0, 5), InFrame(margin, y5), InFrame(margin, beside.y),
          InFrame(beside.x, beside.y), InFrame(margin, beside.y), InFrame(margin, y9), Pixel(0, 9),
          Pixel(3, 9)});
    EXPECT_EQ(InkPixels(), LeftRows());
    EXPECT_EQ(f.heldButton, NoHeldButton);
    EXPECT_TRUE(ScreenShowsCanvas(f));
}

TEST_F(DragOut, ADragOverTheScrollersOwnAreaGoesOnAlongALine) {
    TheFrame& f = Open();
    // Right of the canvas, inside the scroller: still the canvas's area.
    const wxRect scroller = f.scroller->GetScreenRect();
    const int right = f.canvas->GetScreenRect().GetRight() + 20;
    ASSERT_LT(right, scroller.GetRight() - 20) << "the scroller is no wider than the canvas";
    Drag({Pixel(12, 5), Pixel(15, 5), wxPoint(right, Pixel(15, 5).y), wxPoint(right, Pixel(15, 9).y),
          Pixel(15, 9), Pixel(12, 9)});
    std::set<std::pair<int, int>> want;
    for (int x = 12; x <= 15; ++x) want.emplace(x, 5), want.emplace(x, 9);
    for (int y = 6; y <= 8; ++y) want.emplace(15, y);  // the join
    EXPECT_EQ(InkPixels(), want);
    EXPECT_EQ(f.undoCount, 1);
}

}  // namespace
