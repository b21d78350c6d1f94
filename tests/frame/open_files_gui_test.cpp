// Files named on the command line and dropped on the window: the limit of
// twelve, failed loads, the graphic shown last, the File-menu entries.
#include <gtest/gtest.h>
#include <wx/image.h>

#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "graphic/palette.h"
#include "graphic/render.h"
#include "support/test_graphic.h"

namespace {

// Fixture helpers that write real files into the test directory and read back the File-menu
// entries the frame built for them.
class OpenFiles : public FrameTest {
protected:
    // A native file of w × h pixels and the given number of frames.
    std::string Native(const std::string& name, int w, int h, int frames = 1, bool withMask = false) {
        Graphic g(w, h, withMask, 0);
        AddBlankFrames(g, frames);
        // Sets pixel (0, 0) so the colour checks below find ink there and paper at (1, 0).
        g.firstFrame->SetPixel(0, 0, true);
        const std::string path = dir.File(name);
        // EXPECT rather than ASSERT, so the path is returned even if saving failed, and the test
        // then sees a failed load.
        EXPECT_TRUE(g.SaveToFile(path));
        return path;
    }

    std::vector<wxString> EntryLabels() const {
        std::vector<wxString> labels;
        // Walks every entry id in order and skips ids with no item, so the result lists the
        // entries in slot order with any gaps closed.
        for (int id = IdFirstGraphicEntry; id < IdFirstGraphicEntry + MaxOpenGraphics; ++id)
            if (wxMenuItem* item = frame->fileMenu->FindItem(id)) labels.push_back(item->GetItemLabel());
        return labels;
    }
};

const char* const Settings = "; settings\nZoom=1;\n";  // x2

TEST_F(OpenFiles, ThreeFilesOpenAndTheLastIsShown) {
    const std::vector<std::string> files = {Native("one.brx", 16, 8), Native("two.brx", 24, 16),
                                            Native("three.brx", 40, 32)};
    TheFrame& f = Start(Settings, files);
    EXPECT_EQ(f.graphicCount, 3);
    EXPECT_EQ(f.currentSlot, 2);
    EXPECT_EQ(f.currentGraphic, f.graphics[2]);
    EXPECT_EQ(f.currentGraphic->name, "three");
    EXPECT_EQ(f.GetTitle(), "three");
    EXPECT_EQ(EntryLabels(), (std::vector<wxString>{"one\tCtrl-F1", "two\tCtrl-F2", "three\tCtrl-F3"}));
    EXPECT_EQ(f.currentFrameNumber, 1);
    EXPECT_EQ(f.planeWidth, 40);
    EXPECT_EQ(f.planeHeight, 32);
    // The plane in character cells is 40 / 8 = 5 by 32 / 8 = 4, and the canvas is twice the pixel
    // size at the x2 setting: 80 × 64.
    EXPECT_EQ(f.planeWidthChars, 5);
    EXPECT_EQ(f.planeHeightChars, 4);
    EXPECT_EQ(f.canvasWidth, 80);
    EXPECT_EQ(f.canvasHeight, 64);
    EXPECT_EQ(f.canvas->GetSize(), wxSize(80, 64));
    EXPECT_TRUE(f.canvas->IsShown());
    EXPECT_TRUE(reports.messages.empty());

    // Only the frame shown holds cached bitmaps; each graphic shown again is
    // its own picture: its set pixel (0, 0) is black ink on white paper.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.graphics[s]->firstFrame->HoldsZoomBitmaps(), s == 2) << s;
    for (int s = 0; s < 3; ++s) {
        // Renders each graphic's first frame afresh; bitmaps[0] is the x1 raster, one pixel per
        // graphic pixel.
        PrepareZoomBitmaps(*f.graphics[s]->firstFrame, RenderViewOf(f), false);
        const Raster& zoom1 = *f.graphics[s]->firstFrame->bitmaps[0];
        const uint8_t* ink = zoom1.At(0, 0);
        const uint8_t* paper = zoom1.At(1, 0);
        EXPECT_EQ((Rgb{ink[0], ink[1], ink[2]}), normalPalette[0]) << s;
        EXPECT_EQ((Rgb{paper[0], paper[1], paper[2]}), normalPalette[7]) << s;
    }
}

TEST_F(OpenFiles, AFailedFileIsReportedAndSkipped) {
    const std::string missing = dir.File("missing.brx");
    // The missing file sits between two good ones, so the test shows that one failure neither
    // stops the later file nor takes a slot or an entry.
    TheFrame& f = Start(Settings, {Native("a.brx", 8, 8), missing, Native("b.brx", 8, 8)});
    EXPECT_EQ(f.graphicCount, 2);
    EXPECT_EQ(f.currentGraphic->name, "b");
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], (ReportedMessage{missing + " doesn't exist!", "Warning!"}));
    EXPECT_EQ(EntryLabels(), (std::vector<wxString>{"a\tCtrl-F1", "b\tCtrl-F2"}));
}

TEST_F(OpenFiles, NamesThatAreNotUtf8AreStillShown) {
    // "caf" and the Latin-1 byte of e acute: a file name no UTF-8 decoder
    // takes. The byte that is not text shows as the replacement character.
    TheFrame& f = Start(Settings, {Native("caf\xe9.brx", 8, 8)});
    ASSERT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "caf\xe9");
    EXPECT_EQ(f.GetTitle(), wxString(L"caf\uFFFD"));
    EXPECT_EQ(EntryLabels(), (std::vector<wxString>{wxString(L"caf\uFFFD\tCtrl-F1")}));
}

TEST_F(OpenFiles, TwelveAtMostWithOneMessage) {
    std::vector<std::string> files;
    // Fourteen files for twelve slots: the last two must be refused with a single message between
    // them, not one message each.
    for (int i = 0; i < 14; ++i) files.push_back(Native("g" + std::to_string(i) + ".brx", 8, 8));
    TheFrame& f = Start(Settings, files);
    EXPECT_EQ(f.graphicCount, 12);
    EXPECT_EQ(f.currentGraphic->name, "g11");
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], (ReportedMessage{"Can't open more than 12 graphics", "Brixelo_QX"}));
    const std::vector<wxString> labels = EntryLabels();
    ASSERT_EQ(labels.size(), 12u);
    // The accelerator number is the slot plus one, so slot 9 gets Ctrl-F10 and slot 11 gets
    // Ctrl-F12.
    EXPECT_EQ(labels[9], "g9\tCtrl-F10");
    EXPECT_EQ(labels[11], "g11\tCtrl-F12");
}

TEST_F(OpenFiles, TitleCountsFramesAndMasksSetUseMask) {
    // Opened last, the three-frame masked graphic is the one shown, which gives the frame count in
    // the title and a checked Use mask.
    TheFrame& f = Start(Settings, {Native("plain.brx", 16, 16), Native("anim.brx", 16, 16, 3, true)});
    EXPECT_EQ(f.GetTitle(), "anim - [1/3]");
    EXPECT_EQ(f.frameCount, 3);
    EXPECT_TRUE(f.maskMenu->IsChecked(IdUseMask));
    EXPECT_FALSE(f.maskMenu->IsChecked(IdViewMask));
    EXPECT_EQ(f.useMask, 1);
    EXPECT_EQ(f.viewMask, 0);

    wxArrayString plain;
    plain.Add(wxString(Native("plain2.brx", 16, 16)));
    // Calls the drop target's handler directly, without going through the X server, to show that a
    // maskless graphic turns Use mask off again.
    static_cast<DnDFile*>(f.GetDropTarget())->OnDropFiles(0, 0, plain);
    EXPECT_EQ(f.GetTitle(), "plain2");
    EXPECT_FALSE(f.maskMenu->IsChecked(IdUseMask));
    EXPECT_EQ(f.useMask, 0);
}

TEST_F(OpenFiles, PicturesAreImportedLikeDroppedOnes) {
    wxImage picture(20, 12);
    picture.SetRGB(wxRect(0, 0, 20, 12), 255, 0, 0);
    const std::string path = dir.File("red.png");
    // The frame registers the handlers; here they are needed before it exists.
    wxInitAllImageHandlers();
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
    TheFrame& f = Start(Settings, {path});
    ASSERT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "red");
    // The imported picture keeps its directory and base name, with the native extension.
    EXPECT_EQ(f.currentGraphic->path, dir.File("red.brx"));
    EXPECT_EQ(f.planeWidth, 20);
    EXPECT_EQ(f.currentPlane->cells[8], 0x42);  // bright red ink
}

TEST_F(OpenFiles, AutoZoomFitsEachGraphicToTheVisibleArea) {
    // 500 × 300 canvas area: a 100 × 60 graphic fits at x4 (400 × 240) but
    // not at x6 (600 × 360).
    TheFrame& f = Start("; settings\nAutoZoom=1;\nZoom=0;\n", {Native("small.brx", 100, 60)});
    const wxSize client = f.scroller->GetClientSize();
    int expected = 0;
    // Keeps the highest index whose factor leaves the graphic strictly inside the visible area
    // both ways, using the real client size rather than the 500 × 300 of the example.
    for (int z = 0; z < ZoomLevels; ++z)
        if (zoomTable[z] * 100 < client.x && zoomTable[z] * 60 < client.y) expected = z;
    // Index 0 would also be the answer if nothing fitted, so a result above 0 is needed for the
    // check to mean anything.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(f.zoomIndex, expected);
    EXPECT_TRUE(f.menuBar->IsChecked(IdZoomFirst + expected));
    // Only the fitted zoom entry stays checked; the x1 entry that Zoom=0 selected is cleared.
    EXPECT_FALSE(f.menuBar->IsChecked(IdZoomFirst));
    EXPECT_EQ(f.canvasWidth, 100 * zoomTable[expected]);
}

TEST_F(OpenFiles, DroppedFilesOpenInOrderAndAFailedDropChangesNothing) {
    TheFrame& f = Start(Settings, {Native("first.brx", 16, 16, 2)});
    f.currentFrameNumber = 2;  // as if the user had stepped to frame 2
    f.currentPlane = f.currentGraphic->Frame(2);
    wxArrayString bad;
    bad.Add(dir.File("nothing.brx"));
    EXPECT_TRUE(f.GetDropTarget() != nullptr);
    DnDFile& drop = *static_cast<DnDFile*>(f.GetDropTarget());
    // The handler reports true even when every file fails; the effect shows only in the unchanged
    // count and the one message.
    EXPECT_TRUE(drop.OnDropFiles(0, 0, bad));
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentFrameNumber, 2);
    // A failed drop must leave the frame the user had stepped to and its plane as they were.
    EXPECT_EQ(f.currentPlane, f.currentGraphic->Frame(2));
    EXPECT_EQ(reports.messages.size(), 1u);

    wxArrayString good;
    good.Add(wxString(Native("x.brx", 8, 8)));
    good.Add(wxString(Native("y.brx", 8, 8)));
    // Both files open in the order given, the last one is shown, and its frame number starts again
    // at 1.
    EXPECT_TRUE(drop.OnDropFiles(5, 5, good));
    EXPECT_EQ(f.graphicCount, 3);
    EXPECT_EQ(f.currentGraphic->name, "y");
    EXPECT_EQ(f.currentFrameNumber, 1);
    EXPECT_EQ(EntryLabels(), (std::vector<wxString>{"first\tCtrl-F1", "x\tCtrl-F2", "y\tCtrl-F3"}));
}

}  // namespace
