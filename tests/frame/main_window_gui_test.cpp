/*
 * Checks a newly built main window against the settings text it starts from. It covers the empty
 * start-up state, the defaults used when no settings file exists, how settings values reach editor
 * fields, and the window's layout and size limits. The fixture's Start writes the settings into a
 * fresh folder before the frame is constructed, so each case's text has to be ready before its
 * frame exists. Tests that loop over cases destroy each frame before the next Start, because the
 * fixture keeps a single frame pointer and tears down only that one.
 */
#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include "canvas/canvas.h"
#include "frame/frame_fixture.h"

namespace {
using MainWindow = FrameTest;

// A settings text holding only a comment line still counts as a present file, so the status line
// shows the plain program name and not the failure notice seen when no file exists.
TEST_F(MainWindow, StartsEmptyWithoutArguments) {
    TheFrame& f = Start("; settings\n");
    EXPECT_EQ(f.GetTitle(), "Brixelo_QX r0014");
    EXPECT_EQ(f.GetName(), "frame");
    EXPECT_TRUE(f.GetIcon().IsOk());
    wxStatusBar* status = f.GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 2);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_EQ(status->GetStatusText(0), "Brixelo_QX");

    // The canvas belongs to the frame but sits inside the scroller. With no graphic open it is 1x1
    // at the origin, matching the plane and canvas sizes checked below.
    ASSERT_NE(f.canvas, nullptr);
    EXPECT_EQ(f.canvas->owner, &f);
    EXPECT_EQ(f.canvas->GetParent(), f.scroller);
    EXPECT_EQ(f.canvas->GetSize(), wxSize(1, 1));
    EXPECT_EQ(f.canvas->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(f.scroller->GetId(), 2081);
    EXPECT_EQ(f.scroller->GetName(), "panel");
    EXPECT_TRUE(f.scroller->HasFlag(wxSUNKEN_BORDER));
    // One pixel per scroll unit, so scroll positions and canvas pixel offsets are the same
    // numbers.
    int unitX = 0, unitY = 0;
    f.scroller->GetScrollPixelsPerUnit(&unitX, &unitY);
    EXPECT_EQ(unitX, 1);
    EXPECT_EQ(unitY, 1);
    EXPECT_NE(f.GetDropTarget(), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);

    EXPECT_EQ(f.graphicCount, 0);
    EXPECT_EQ(f.currentGraphic, nullptr);
    EXPECT_EQ(f.newGraphicCounter, 1);
    EXPECT_EQ(f.planeWidth, 1);
    EXPECT_EQ(f.planeHeight, 1);
    EXPECT_EQ(f.canvasWidth, 1);
    EXPECT_EQ(f.canvasHeight, 1);
    // The File menu ends with the separator before the (absent) graphic entries.
    const wxMenuItemList& file = f.fileMenu->GetMenuItems();
    EXPECT_TRUE(file.GetLast()->GetData()->IsSeparator());
    // Nothing was reported while the frame was built from a valid settings file.
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(MainWindow, MissingSettingsFileIsShownAndDefaultsApply) {
    // std::nullopt writes no file at all, unlike the empty text used elsewhere, so this case takes
    // the load-failure path. The fields below show the defaults that path leaves.
    TheFrame& f = Start(std::nullopt);
    EXPECT_EQ(f.GetStatusBar()->GetStatusText(0), "Brixelo.ini failed. Using defaults");
    EXPECT_EQ(f.GetTitle(), "Brixelo_QX r0014");
    EXPECT_EQ(f.zoomIndex, 5);
    EXPECT_EQ(f.windowWidth, 500);
    EXPECT_EQ(f.windowHeight, 300);
    EXPECT_EQ(f.ink, 8);
    EXPECT_TRUE(f.pixelGrid);
    EXPECT_EQ(f.savePath, ".");
    EXPECT_EQ(f.warnExitProgram, 1);
}

TEST_F(MainWindow, SettingsReachTheEditorState) {
    // Keys left out of the text keep their defaults. rememberOpenFilePath and warnSpriteRemove are
    // checked below to show that a partial file leaves other fields alone.
    TheFrame& f = Start(
        "\nZoom=2;\nNewSize_x=256;\nNewSize_y=192;\nPriorities=43210;\nInterleave=4;\nAsmType=3;\n"
        "DefaultExport=1;\nEff_arr_shift=1;\nRememberSavePath=0;\nSavePath=/tmp/gfx/;\nWarn_closefile=0;\n");
    EXPECT_EQ(f.GetStatusBar()->GetStatusText(0), "Brixelo_QX");
    EXPECT_EQ(f.zoomIndex, 2);
    EXPECT_EQ(f.newSizeX, 256);
    EXPECT_EQ(f.newSizeY, 192);
    // Priorities=43210 is read digit by digit, each digit in turn becoming one sort key's
    // priority, which gives 4, 3, 2, 1, 0.
    EXPECT_EQ(
        std::vector<int32_t>(f.outputOptions.sortPriorities, f.outputOptions.sortPriorities + SortKeyCount),
        (std::vector<int32_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(f.outputOptions.interleave, 4);
    EXPECT_EQ(f.outputOptions.asmType, 3);
    EXPECT_EQ(f.defaultExport, 1);
    EXPECT_TRUE(f.effectsShift);
    EXPECT_FALSE(f.rememberSavePath);
    EXPECT_TRUE(f.rememberOpenFilePath);
    EXPECT_EQ(f.savePath, "/tmp/gfx/");
    EXPECT_EQ(f.warnCloseFile, 0);
    EXPECT_EQ(f.warnSpriteRemove, 1);
}

// The mouse actions come from the cursor mode and the two effect flags from
// the effect target, as the settings give them.
TEST_F(MainWindow, MouseAndEffectStateDerivedFromSettings) {
    // One cursor mode and one effect target, with the actions and effect flags they are expected
    // to produce.
    struct Case {
        int cursorMode, leftAction, rightAction;
        int effectsTarget;
        bool onPixels, onAttributes;
    };
    // Cursor mode m gives left action 2m+1 and right action 2m+2. Effect target 0 puts effects on
    // pixels and attributes, 1 on pixels only, and 2 on attributes only.
    const Case cases[] = {{0, 1, 2, 0, true, true}, {1, 3, 4, 1, true, false}, {2, 5, 6, 2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorMode);
        TheFrame& f = Start("\nCursor_Mode=" + std::to_string(c.cursorMode) +
                            ";\nEff_pixattr=" + std::to_string(c.effectsTarget) + ";\n");
        EXPECT_EQ(f.cursorMode, c.cursorMode);
        // basicMode starts equal to the cursor mode read from the settings.
        EXPECT_EQ(f.basicMode, c.cursorMode);
        EXPECT_EQ(f.leftAction, c.leftAction);
        EXPECT_EQ(f.rightAction, c.rightAction);
        EXPECT_EQ(f.effectsTarget, c.effectsTarget);
        EXPECT_EQ(f.effectsOnPixels, c.onPixels);
        EXPECT_EQ(f.effectsOnAttributes, c.onAttributes);
        // Destroyed before the next case, so only one frame is alive and the fixture's single
        // pointer is valid for TearDown.
        DestroyFrame();
    }
}

TEST_F(MainWindow, LaidOutAroundTheCanvasAreaWithinTheSizeLimits) {
    // The settings' window size becomes the minimum size, and the scroller's client area is at
    // least that large, so the size describes the canvas area rather than the outer window.
    TheFrame& f = Start("\nSize_wx=470;\nSize_wy=260;\n");
    EXPECT_EQ(f.windowWidth, 470);
    EXPECT_EQ(f.windowHeight, 260);
    EXPECT_EQ(f.GetMinSize(), wxSize(470, 260));
    EXPECT_EQ(f.GetMaxSize(), wxSize(4096, 2048));
    const wxSize area = f.scroller->GetClientSize();
    EXPECT_GE(area.x, 470);
    EXPECT_GE(area.y, 260);

    // Scroller first, then the ink row and the paper row.
    wxSizer* sizer = f.GetSizer();
    ASSERT_EQ(sizer, f.mainSizer);
    ASSERT_EQ(sizer->GetItemCount(), 3u);
    wxSizerItem* scrollerItem = sizer->GetItem(size_t(0));
    EXPECT_EQ(scrollerItem->GetWindow(), f.scroller);
    EXPECT_EQ(scrollerItem->GetProportion(), 1);
    EXPECT_EQ(scrollerItem->GetFlag() & (wxEXPAND | wxALL), wxEXPAND | wxALL);
    // Only the scroller has a 2-pixel border; the two colour rows below get none and do not
    // stretch vertically.
    EXPECT_EQ(scrollerItem->GetBorder(), 2);
    EXPECT_EQ(sizer->GetItem(size_t(1))->GetSizer(), f.inkRow);
    EXPECT_EQ(sizer->GetItem(size_t(2))->GetSizer(), f.paperRow);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sizer->GetItem(i)->GetProportion(), 0);
        EXPECT_EQ(sizer->GetItem(i)->GetFlag() & wxALL, 0);
    }

    f.Show();
    AwaitShown(f);
    // AwaitConfigured waits until the window system has applied each resize. So 100x100 is seen
    // raised to the 470x260 minimum, and 5000x3000 cut to the 4096x2048 maximum.
    AwaitConfigured(f, [&] { f.SetSize(100, 100); });
    EXPECT_GE(f.GetSize().x, 470);
    EXPECT_GE(f.GetSize().y, 260);
    AwaitConfigured(f, [&] { f.SetSize(5000, 3000); });
    EXPECT_LE(f.GetSize().x, 4096);
    EXPECT_LE(f.GetSize().y, 2048);
}

TEST_F(MainWindow, DefaultCanvasAreaIsTheDefaultWindowSize) {
    TheFrame& f = Start("\n");
    const wxSize area = f.scroller->GetClientSize();
    // Without size settings the area is at least the 500x300 default.
    EXPECT_GE(area.x, 500);
    EXPECT_GE(area.y, 300);
    // The height is the canvas area's (the colour rows may be wider than it).
    EXPECT_LT(area.y, 340);
}
}  // namespace
