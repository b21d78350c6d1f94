/*
 * Checks picture export: the written image must match a frame's cells pixel for pixel in the
 * normal palette. This holds for the frame number asked for, for sizes that are not whole cells,
 * and whatever the zoom-1 bitmap cache holds. Export leaves the graphic's modified flag, name and
 * path as they were. A failed save reports one warning and leaves no file behind.
 */
#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>

#include "files/file_test_support.h"
#include "graphic/graphic.h"
#include "graphic/palette.h"
#include "graphic/raster.h"
#include "graphic/render.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"
#include "support/test_graphic.h"

namespace {

class ImageExportTest : public ::testing::Test {
protected:
    // Registers the picture handlers before each test loads or saves an image.
    void SetUp() override { EnsureImageHandlers(); }

    // Checks that the picture at path shows the frame in screen colours.
    void ExpectPictureOf(const std::string& path, const CellPlane& frame) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(wxString(path), wxBITMAP_TYPE_ANY));
        ASSERT_EQ(picture.GetWidth(), frame.width);
        ASSERT_EQ(picture.GetHeight(), frame.height);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t a = frame.AttributeAt(x, y);
                const bool ink = frame.Pixel(x, y);
                // Bit 0x40 picks the bright half of the palette, ink takes the low three bits and
                // paper the next three, and the flash bit 0x80 plays no part. For example, 0x47
                // with ink set gives index 15.
                const Rgb& c = normalPalette[(a & 0x40 ? 8 : 0) + (ink ? a & 7 : (a >> 3) & 7)];
                const Rgb got = {picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)};
                ASSERT_EQ(got, c) << x << "," << y;
            }
    }

    TempDir dir;
};

// The caller owns the returned graphic. Each frame gets its own seed, so the frames differ and a
// wrong frame would show.
Graphic* ThreeFrames() {
    Graphic* g = MakeGraphic(24, 16, 3, true).release();
    uint32_t seed = 10;
    for (CellPlane* p = g->firstFrame; p; p = p->next) FillRandom(*p, seed++);
    return g;
}

TEST_F(ImageExportTest, ExportsTheNumberedFrame) {
    std::unique_ptr<Graphic> g(ThreeFrames());
    g->modified = 1;
    g->path = "orig.brx";
    ReportCapture reports;
    // Frame numbers start at 1, so 2 is firstFrame->next.
    ASSERT_TRUE(g->ExportImage(dir.File("second.png"), 2));
    EXPECT_TRUE(reports.messages.empty());
    ExpectPictureOf(dir.File("second.png"), *g->firstFrame->next);
    EXPECT_EQ(g->modified, 1);
    EXPECT_EQ(g->name, "NEW01");
    EXPECT_EQ(g->path, "orig.brx");
}

TEST_F(ImageExportTest, PartialCellsAreCutOff) {
    Graphic g(100, 50, false, 0);
    FillRandom(*g.firstFrame, 77);
    ASSERT_TRUE(g.ExportImage(dir.File("small.bmp"), 1));
    // 100 × 50 pixels take 13 × 7 cells, covering 104 × 56, yet the picture must be exactly 100 ×
    // 50.
    ExpectPictureOf(dir.File("small.bmp"), *g.firstFrame);
}

TEST_F(ImageExportTest, BrightWhiteInkAndFlashLeavesNoTrace) {
    Graphic g(16, 8, false, 0);
    CellPlane& f = *g.firstFrame;
    // 0x47 and 0xC7 differ only in the flash bit. With rows of 0xF0, the left four pixels of each
    // cell are ink.
    f.Cell(0, 0)[8] = 0x47;
    f.Cell(1, 0)[8] = 0xC7;
    for (int c = 0; c < 2; ++c)
        for (int row = 0; row < 8; ++row) f.Cell(c, 0)[row] = 0xF0;
    ASSERT_TRUE(g.ExportImage(dir.File("white.png"), 1));
    wxImage picture(wxString(dir.File("white.png")));
    // x = 0, 3, 8 and 11 are ink pixels of the two cells; 4, 7, 12 and 15 are paper.
    for (int x : {0, 3, 8, 11}) {
        EXPECT_EQ(picture.GetRed(x, 2), normalPalette[15].r);
        EXPECT_EQ(picture.GetGreen(x, 2), normalPalette[15].g);
        EXPECT_EQ(picture.GetBlue(x, 2), normalPalette[15].b);
    }
    for (int x : {4, 7, 12, 15})
        EXPECT_EQ(Rgb({picture.GetRed(x, 5), picture.GetGreen(x, 5), picture.GetBlue(x, 5)}), (Rgb{0, 0, 0}));
}

TEST_F(ImageExportTest, CachedPictureWithASelectionIsNotWhatIsSaved) {
    // The canvas draws a selection into the zoom-1 bitmap; fill it with the
    // selection colours as if everything were selected.
    Graphic g(32, 16, false, 0);
    FillRandom(*g.firstFrame, 5);
    // Rendering creates the cached zoom-1 bitmap, which is then overwritten with selection
    // colours.
    RenderPlaneCells(*g.firstFrame, RenderView{}, 0, 0, g.firstFrame->widthChars, g.firstFrame->heightChars);
    ASSERT_NE(g.firstFrame->bitmaps[0], nullptr);
    Raster& cached = *g.firstFrame->bitmaps[0];
    for (int y = 0; y < cached.height; ++y)
        for (int x = 0; x < cached.width; ++x) {
            const Rgb& c = selectionPalette[PixelColourIndex(g.firstFrame->AttributeAt(x, y),
                                                             g.firstFrame->Pixel(x, y))];
            uint8_t* p = cached.At(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    ASSERT_TRUE(g.ExportImage(dir.File("sel.png"), 1));
    // The saved picture still shows normal colours, so export does not take its pixels from that
    // cache.
    ExpectPictureOf(dir.File("sel.png"), *g.firstFrame);
}

TEST_F(ImageExportTest, FailedSavesAreReported) {
    Graphic g(16, 16, false, 0);
    // An unknown extension and a folder that does not exist both make the save fail.
    for (const std::string& path : {dir.File("pic.abc"), dir.File("missing/pic.png")}) {
        ReportCapture reports;
        EXPECT_FALSE(g.ExportImage(path, 1)) << path;
        ASSERT_EQ(reports.messages.size(), 1u) << path;
        EXPECT_EQ(reports.messages[0], (ReportedMessage{"Saving " + path + " failed!", "Warning!"}));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace
