/*
 * Checks MaskView's two flags, view mask first and use mask second. ResetMaskView sets them for a
 * graphic being shown, ToggleViewMask switches the view, and ToggleUseMask adds or drops a
 * Graphic's mask layer.
 */
#include "edit/mask_view.h"

#include <gtest/gtest.h>

#include "support/test_graphic.h"

namespace {

// Use mask follows whether the graphic has a mask layer and is 0 with no graphic; view mask always
// starts off.
TEST(MaskView, AGraphicIsShownOutOfMaskViewWithUseMaskAsItsLayersHaveIt) {
    const auto plain = MakeGraphic(16, 8, 1, false);
    const auto masked = MakeGraphic(16, 8, 1, true);
    struct Case {
        const Graphic* shown;
        int32_t useMask;
    };
    for (const Case& c : {Case{plain.get(), 0}, Case{masked.get(), 1}, Case{nullptr, 0}}) {
        MaskView view{1, 1};
        ResetMaskView(view, c.shown);
        EXPECT_EQ(view.viewMask, 0);
        EXPECT_EQ(view.useMask, c.useMask) << (c.shown ? c.shown->layers : 0) << " layers";
    }
}

TEST(MaskView, ViewMaskTurnsOnAndOffOnlyWhileAMaskIsInUse) {
    struct Case {
        const char* name;
        bool graphicOpen;
        MaskView before;
        MaskView after;
        bool otherPlane;
    };
    const Case cases[] = {
        {"on", true, {0, 1}, {1, 1}, true},
        {"off", true, {1, 1}, {0, 1}, true},
        {"no mask in use: stays off", true, {0, 0}, {0, 0}, false},
        {"no mask in use: an odd view is put off", true, {1, 0}, {0, 0}, false},
        {"no graphic: both off", false, {1, 1}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        MaskView view = c.before;
        // The return value says whether the plane shown changes, true only when view mask actually
        // flips.
        EXPECT_EQ(ToggleViewMask(view, c.graphicOpen), c.otherPlane) << c.name;
        EXPECT_EQ(view.viewMask, c.after.viewMask) << c.name;
        EXPECT_EQ(view.useMask, c.after.useMask) << c.name;
    }
}

// Turning use mask on sets layers to 2 and gives each of the 3 frames a mask plane of the frame's
// size; turning it off sets layers to 1 and clears view mask too.
TEST(MaskView, UseMaskGivesEveryFrameAMaskPlaneAndKeepsThemWhenTurnedOff) {
    const auto g = MakeGraphic(16, 8, 3, false);
    MaskView view{0, 0};
    ToggleUseMask(view, *g);
    EXPECT_EQ(view.useMask, 1);
    EXPECT_EQ(view.viewMask, 0);
    EXPECT_EQ(g->layers, 2);
    for (int n = 1; n <= 3; ++n) {
        const CellPlane* mask = g->Frame(n)->mask;
        ASSERT_NE(mask, nullptr) << "frame " << n;
        EXPECT_EQ(mask->width, 16);
        EXPECT_EQ(mask->height, 8);
    }
    // Marking a mask pixel shows the plane is reused when use mask comes back on, not made anew.
    g->Frame(2)->mask->SetPixel(3, 4, true);
    const CellPlane* kept = g->Frame(2)->mask;

    view.viewMask = 1;
    ToggleUseMask(view, *g);
    EXPECT_EQ(view.useMask, 0);
    EXPECT_EQ(view.viewMask, 0);
    EXPECT_EQ(g->layers, 1);

    // Turned on again, a frame keeps the mask plane it had, pixels and all.
    ToggleUseMask(view, *g);
    EXPECT_EQ(g->layers, 2);
    EXPECT_EQ(g->Frame(2)->mask, kept);
    EXPECT_TRUE(kept->Pixel(3, 4));
}

}  // namespace
