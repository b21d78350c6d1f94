// The readout of status field 1 is shown whole on the screen, at the
// default text size and under larger text (this suite runs a second time
// with GDK_DPI_SCALE=1.5): the fields stay equal while it fits into half
// the bar, and only then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frame/frame_fixture.h"
#include "graphic/cell_plane.h"
#include "support/modal_watch.h"
#include "support/screen_shot.h"

namespace {

// The widest readout, found by measuring every value as a whole number.
wxString WidestByMeasure(const wxWindow& bar) {
    auto width = [&bar](int value) { return bar.GetTextExtent(wxString::Format("%d", value)).x; };
    int coordinate = 0, widest = -1;
    for (int c = 0; c < MaxPlaneSize; ++c)
        if (width(c) + width(c / 8) > widest) widest = width(c) + width(c / 8), coordinate = c;
    auto parts = [](int a) {
        return wxString::Format("%d (I:%d P:%d B:%d F:%d)", a, a & 7, (a & 0x3F) >> 3, (a & 0x7F) >> 6,
                                a >> 7);
    };
    int attribute = 0;
    widest = -1;
    for (int a = 0; a < 256; ++a)
        if (bar.GetTextExtent(parts(a)).x > widest) widest = bar.GetTextExtent(parts(a)).x, attribute = a;
    return wxString::Format("P:(%d, %d) - C:(%d, %d) - Attr: ", coordinate, coordinate, coordinate / 8,
                            coordinate / 8) +
           parts(attribute);
}

class StatusReadout : public FrameTest {
protected:
    wxRect FieldRect(int field) const {
        wxRect rect;
        frame->GetStatusBar()->GetFieldRect(field, rect);
        return rect;
    }
    // How many pixel columns of field 1, from its first dark one to its last,
    // the text covers on the screen.
    int InkWidthOfField1() {
        wxStatusBar* bar = frame->GetStatusBar();
        bar->Refresh();
        bar->Update();
        AwaitPaintsDone(*bar);
        wxRect field = FieldRect(1);
        field.SetPosition(bar->ClientToScreen(field.GetPosition()));
        const wxImage shot = ScreenShot(field);
        int first = -1, last = -1;
        for (int x = 0; x < shot.GetWidth(); ++x)
            for (int y = 0; y < shot.GetHeight(); ++y)
                if (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 128) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    }
};

TEST_F(StatusReadout, TheWidestReadoutShowsWholeAndTheFieldsStayEqualWhereItFits) {
    const bool largeText = std::getenv("GDK_DPI_SCALE") != nullptr;
    TheFrame& f = Start("\n");
    f.Show();
    AwaitShown(f);
    wxStatusBar* bar = f.GetStatusBar();
    const wxString widest = WidestByMeasure(*bar);
    const int extent = bar->GetTextExtent(widest).x;
    f.SetStatusText(widest, 1);

    struct Case {
        int width;
        bool equal;  // whether the widest readout fits into half the bar
    };
    std::vector<Case> cases = {{1250, true}, {f.GetSize().x, false}};
    if (!largeText) cases.push_back({470, false});  // the smallest window
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window width " << c.width << ", text " << extent << " wide");
        f.SetSize(c.width, f.GetSize().y);
        ASSERT_TRUE(PumpUntil([&] { return bar->GetClientSize().x == f.GetClientSize().x; }, 2000));
        AwaitPaintsDone(f);
        const wxRect first = FieldRect(0), second = FieldRect(1);
        // A glyph's side bearings may stay blank at either end of the text.
        const int whole = extent - 4;
        EXPECT_GE(InkWidthOfField1(), whole) << "the readout is cut";
        if (c.equal) {
            EXPECT_NEAR(first.width, second.width, 1);
            continue;
        }
        // Field 1 no wider than its text needs, field 0 the rest.
        EXPECT_LT(second.width, extent + 16);
        EXPECT_GT(first.width, 0);
        // Two equal fields would have cut it.
        const int equal[2] = {-1, -1};
        bar->SetStatusWidths(2, equal);
        EXPECT_LT(InkWidthOfField1(), whole) << "the readout fits into half the bar";
        bar->SendSizeEvent();
        EXPECT_TRUE(PumpUntil([&] { return FieldRect(1) == second; }, 2000));
        EXPECT_GE(InkWidthOfField1(), whole);
    }
}

}  // namespace
