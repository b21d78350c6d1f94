/*
 * Checks picture import: any picture is scaled by nearest pixel to fit one 256 × 192 screen, and
 * is never enlarged. It is then cut into 8 × 8 cells whose parts beyond the picture repeat the
 * last pixel read. Each cell is reduced from its own pixels to eight pixel rows and an attribute.
 * The tests also fix the name and path an imported picture gets, and which pictures are refused. A
 * fixture writes the test pictures through the image library into a temporary folder.
 */
#include <gtest/gtest.h>
#include <wx/image.h>

#include "files/colour_reduction.h"
#include "files/file_test_support.h"
#include "graphic/graphic.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

class ImageImportTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureImageHandlers(); }

    // A picture of w × h pixels coloured by colourAt(x, y), saved as type.
    template <typename F>
    std::string Picture(const std::string& file, int w, int h, F colourAt,
                        wxBitmapType type = wxBITMAP_TYPE_PNG) const {
        // The image is created without clearing, since the loop sets every pixel.
        wxImage image(w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb c = colourAt(x, y);
                image.SetRGB(x, y, c.r, c.g, c.b);
            }
        const std::string path = dir.File(file);
        EXPECT_TRUE(image.SaveFile(wxString(path), type)) << file;
        return path;
    }
    std::string Plain(const std::string& file, int w, int h, Rgb c,
                      wxBitmapType type = wxBITMAP_TYPE_PNG) const {
        return Picture(
            file, w, h, [c](int, int) { return c; }, type);
    }

    TempDir dir;
};

constexpr Rgb White = {255, 255, 255}, Black = {0, 0, 0};

TEST_F(ImageImportTest, PicturesAreFittedIntoOneScreen) {
    struct Case {
        int w, h, fittedW, fittedH;
    };
    // Fitting keeps the aspect ratio: 1000 × 500 scales by 0.256 to 256 × 128, and 300 × 600 by
    // 0.32 to 96 × 192. 100 × 50 already fits and is left as it is.
    const Case cases[] = {
        {640, 480, 256, 192}, {1000, 500, 256, 128}, {300, 600, 96, 192},
        {200, 400, 96, 192},  {100, 50, 100, 50},    {256, 192, 256, 192},
    };
    for (const Case& c : cases) {
        const std::string path = Plain("fit.png", c.w, c.h, White);
        ReportCapture reports;
        Graphic g;
        g.LoadFromFile(path);
        EXPECT_TRUE(reports.messages.empty());
        ASSERT_EQ(g.firstFrame->loadedLayers, 1) << c.w << "x" << c.h;
        EXPECT_EQ(g.firstFrame->width, c.fittedW) << c.w << "x" << c.h;
        EXPECT_EQ(g.firstFrame->height, c.fittedH) << c.w << "x" << c.h;
        // Cell counts round up, so a partial cell at an edge still counts.
        EXPECT_EQ(g.firstFrame->widthChars, (c.fittedW + 7) / 8);
        EXPECT_EQ(g.firstFrame->heightChars, (c.fittedH + 7) / 8);
        EXPECT_TRUE(g.firstFrame->WantsZoomBitmaps());
    }
}

TEST_F(ImageImportTest, ScalingTakesTheNearestSourcePixel) {
    // 640 × 480 to 256 × 192 samples the source columns and rows i × 2.5
    // rounded down, those at 0 and 2 modulo 5. Only they are white, so any
    // averaging would give grey.
    auto sampled = [](int v) { return v % 5 == 0 || v % 5 == 2; };
    const std::string path =
        Picture("grid.png", 640, 480, [&](int x, int y) { return sampled(x) && sampled(y) ? White : Black; });
    Graphic g;
    g.LoadFromFile(path);
    ASSERT_EQ(g.firstFrame->width, 256);
    for (int i = 0; i < g.firstFrame->CellCount(); ++i) {
        const uint8_t* cell = &g.firstFrame->cells[size_t(i) * 9];
        // A white cell gives attribute 0x47 with every pixel ink.
        ASSERT_EQ(cell[8], 0x47) << i;
        for (int row = 0; row < 8; ++row) ASSERT_EQ(cell[row], 0xFF) << i;
    }
}

TEST_F(ImageImportTest, WholeFactorShrinksSampleToo) {
    // 512 × 384 halves exactly: the even columns and rows are the samples.
    // Averaging 2 × 2 blocks would give grey cells instead of white ones.
    const std::string path =
        Picture("half.png", 512, 384, [](int x, int y) { return x % 2 == 0 && y % 2 == 0 ? White : Black; });
    Graphic g;
    g.LoadFromFile(path);
    ASSERT_EQ(g.firstFrame->width, 256);
    ASSERT_EQ(g.firstFrame->height, 192);
    for (int i = 0; i < g.firstFrame->CellCount(); ++i) {
        const uint8_t* cell = &g.firstFrame->cells[size_t(i) * 9];
        ASSERT_EQ(cell[8], 0x47) << i;
        for (int row = 0; row < 8; ++row) ASSERT_EQ(cell[row], 0xFF) << i;
    }
}

TEST_F(ImageImportTest, PixelsBeyondThePictureRepeatTheOneReadBefore) {
    // 100 × 50: the last cell column covers x = 96..103, the last cell row
    // y = 48..55. White at (99, 3), (99, 7) and (3, 49), black elsewhere.
    const std::string path = Picture("edge.png", 100, 50, [](int x, int y) {
        return (x == 99 && y % 4 == 3 && y < 8) || (x == 3 && y == 49) ? White : Black;
    });
    Graphic g;
    g.LoadFromFile(path);
    // 100 / 8 and 50 / 8, rounded up.
    ASSERT_EQ(g.firstFrame->widthChars, 13);
    ASSERT_EQ(g.firstFrame->heightChars, 7);
    // The right quadrants are outside and repeat the last pixel of the left
    // ones, (99, 3) and (99, 7): both white.
    const uint8_t* right = g.firstFrame->Cell(12, 0);
    EXPECT_EQ(right[8], 0x47);
    // Rows 3 and 7 read 0x1F: x = 99 (bit 0x10) plus the four repeated pixels x = 100 to 103.
    const uint8_t rightRows[8] = {0x0F, 0x0F, 0x0F, 0x1F, 0x0F, 0x0F, 0x0F, 0x1F};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(right[row], rightRows[row]) << row;
    // Rows y = 50, 51 of the top-left quadrant repeat (3, 49); every later
    // pixel of the cell repeats a black one.
    const uint8_t* bottom = g.firstFrame->Cell(0, 6);
    EXPECT_EQ(bottom[8], 0x47);
    // 0x10 on row 1 is x = 3 at y = 49, the only white pixel inside the picture.
    const uint8_t bottomRows[8] = {0x00, 0x10, 0xF0, 0xF0, 0, 0, 0, 0};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(bottom[row], bottomRows[row]) << row;
}

TEST_F(ImageImportTest, EveryCellIsReducedFromItsOwnPixels) {
    // Cell (cx, cy) is uniform in a colour of its own; a reduction of the
    // cell read alone must give the same bytes.
    auto colourOf = [](int x, int y) {
        const int cx = x / 8, cy = y / 8;
        return Rgb{uint8_t(cx * 37 % 256), uint8_t(cy * 53 % 256), uint8_t((cx + cy) * 29 % 256)};
    };
    const std::string path = Picture("cells.png", 64, 40, colourOf);
    Graphic g;
    g.LoadFromFile(path);
    for (int cy = 0; cy < 5; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            Rgb c = colourOf(cx * 8, cy * 8);
            // The test raises each component to at least 28 before quantising, so the import is
            // expected to apply the same floor.
            c = {std::max(c.r, uint8_t(28)), std::max(c.g, uint8_t(28)), std::max(c.b, uint8_t(28))};
            CellColours colours;
            colours.fill(c);
            uint8_t expected[CellBytes];
            // A uniform cell quantised alone gives the bytes the imported cell must match.
            QuantiseCell(colours, expected);
            for (int k = 0; k < CellBytes; ++k)
                ASSERT_EQ(g.firstFrame->Cell(cx, cy)[k], expected[k]) << cx << "," << cy << " byte " << k;
        }
}

TEST_F(ImageImportTest, BlackAndWhitePictures) {
    struct Case {
        Rgb c;
        Attribute attribute;
        uint8_t rows;
    };
    // Black gives attribute 0 with no ink, white gives 0x47 with all ink, and full red gives 0x42
    // with all ink.
    for (const Case& c : {Case{Black, 0x00, 0x00}, Case{White, 0x47, 0xFF}, Case{{255, 0, 0}, 0x42, 0xFF}}) {
        Graphic g;
        g.LoadFromFile(Plain("plain.png", 40, 24, c.c));
        // 40 × 24 pixels are 5 × 3 = 15 cells.
        ASSERT_EQ(g.firstFrame->CellCount(), 15);
        for (int i = 0; i < 15; ++i) {
            ASSERT_EQ(g.firstFrame->cells[size_t(i) * 9 + 8], c.attribute) << i;
            for (int row = 0; row < 8; ++row) ASSERT_EQ(g.firstFrame->cells[size_t(i) * 9 + row], c.rows);
        }
    }
}

TEST_F(ImageImportTest, NameAndPathOfAnImportedPicture) {
    struct Case {
        const char* file;
        wxBitmapType type;
        const char* name;
        const char* pathFile;
    };
    // The name is the file name less its last four characters, so shot.tiff keeps its dot. The
    // path is that name plus .brx in the same folder. picture.bmp holds PNG data and still loads.
    const Case cases[] = {
        {"photo.jpg", wxBITMAP_TYPE_JPEG, "photo", "photo.brx"},
        {"shot.tiff", wxBITMAP_TYPE_TIFF, "shot.", "shot..brx"},
        {"picture.bmp", wxBITMAP_TYPE_PNG, "picture", "picture.brx"},  // the content decides
        {"art.PCX", wxBITMAP_TYPE_PCX, "art", "art.brx"},
        {"icon.xpm", wxBITMAP_TYPE_XPM, "icon", "icon.brx"},
    };
    for (const Case& c : cases) {
        const std::string path = Plain(c.file, 24, 16, White, c.type);
        ReportCapture reports;
        Graphic g;
        g.LoadFromFile(path);
        EXPECT_TRUE(reports.messages.empty()) << c.file;
        ASSERT_EQ(g.firstFrame->loadedLayers, 1) << c.file;
        EXPECT_EQ(g.name, c.name);
        EXPECT_EQ(g.path, dir.File(c.pathFile));
        EXPECT_EQ(g.layers, 1);
        EXPECT_EQ(g.frameCount, 1);
        // An imported picture counts as modified, since it has not been saved as a native file.
        EXPECT_EQ(g.modified, 1);
        EXPECT_EQ(g.firstFrame->mask, nullptr);
        EXPECT_EQ(g.firstFrame->next, nullptr);
        EXPECT_EQ(g.firstFrame->width, 24);
    }
}

TEST_F(ImageImportTest, RefusedPictures) {
    dir.Write("junk.png", "this is no picture at all");
    const std::string thin = Plain("thin.png", 1000, 1, White);  // fits to 256 × 0
    const std::string tall = Plain("tall.png", 1, 1000, White);  // fits to 0 × 192
    // Each refusal reports one warning and leaves an empty first frame, not a missing one.
    for (const std::string& path : {dir.File("junk.png"), thin, tall}) {
        ReportCapture reports;
        Graphic g;
        g.LoadFromFile(path);
        ASSERT_EQ(reports.messages.size(), 1u) << path;
        EXPECT_EQ(reports.messages[0], (ReportedMessage{path + " is an invalid file!", "Warning!"}));
        ASSERT_NE(g.firstFrame, nullptr);
        EXPECT_EQ(g.firstFrame->loadedLayers, 0);
        EXPECT_EQ(g.firstFrame->width, 0);
    }
}

}  // namespace
