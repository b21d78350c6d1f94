/*
 * Checks how screen files are read and written: pixel bytes come first in the screen's interleaved
 * order, then one attribute byte for each character cell. Each test writes bytes into a temporary
 * folder, loads them through Graphic::LoadFromFile while capturing any reported message, and
 * compares each cell's nine bytes with what the layout gives: eight pixel lines, then the
 * attribute at index 8. A file shorter than a screen fills what it holds and leaves the rest
 * blank, and a longer one is refused with a warning. Written files are checked byte by byte, read
 * back, and converted by ImageMagick to confirm that it shows the colours the attributes mean.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "files/file_test_support.h"
#include "graphic/graphic.h"
#include "graphic/palette.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

// Where pixel line y of column c lies in a screen file.
size_t DisplayOffset(int y, int c) {
    // Each third of 64 lines takes 2048 bytes. Within a third, the pixel line inside a character
    // steps by 256 and the character row steps by 32. For y=9, c=3 this gives 0 + 1*256 + 1*32 + 3
    // = 291.
    return size_t((y / 64) * 2048 + (y % 8) * 256 + ((y / 8) % 8) * 32 + c);
}

// Through i/256 the bytes differ both from their neighbours and between offsets 256 apart: byte 0
// is 3 and byte 256 is 4, so a line put in the wrong place shows.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * 7 + i / 256 + 3) & 0xFF);
    return v;
}

class ScreenFileTest : public ::testing::Test {
protected:
    // Writes the bytes as s.scr, loads that file into g and returns every message reported during
    // the load, so an empty result means the load raised nothing.
    std::vector<ReportedMessage> Load(Graphic& g, const std::vector<uint8_t>& bytes) {
        dir.Write("s.scr", bytes);
        ReportCapture reports;
        g.LoadFromFile(dir.File("s.scr"));
        return reports.messages;
    }
    TempDir dir;
};

TEST_F(ScreenFileTest, SizesTellWhatTheFileHolds) {
    struct Case {
        size_t size;
        int pixelRows;      // character rows given pixels
        int attributeRows;  // character rows given attributes
    };
    // Each listed size is a whole number of 2048-byte pixel thirds, optionally followed by the
    // attributes for those rows. For example, 2304 is 2048 pixel bytes for eight rows plus 256
    // attributes, 32 to a row.
    const Case cases[] = {
        {2048, 8, 0}, {2304, 8, 8}, {4096, 16, 0}, {4608, 16, 16}, {6144, 24, 0}, {6912, 24, 24},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Pattern(c.size);
        Graphic g;
        ASSERT_TRUE(Load(g, bytes).empty()) << c.size;
        const CellPlane& f = *g.firstFrame;
        ASSERT_EQ(f.width, 256);
        ASSERT_EQ(f.height, 192);
        EXPECT_EQ(f.loadedLayers, 1);
        EXPECT_EQ(g.layers, 1);
        EXPECT_EQ(g.frameCount, 1);
        EXPECT_EQ(g.modified, 0);
        EXPECT_EQ(f.mask, nullptr);
        EXPECT_TRUE(f.WantsZoomBitmaps());
        // Attributes directly follow the pixels, which take 256 bytes for each character row, so
        // for 4608 the attributes start at 4096.
        const size_t attributesAt = size_t(c.pixelRows) * 256;
        for (int row = 0; row < 24; ++row)
            for (int col = 0; col < 32; ++col) {
                const uint8_t* cell = f.Cell(col, row);
                for (int line = 0; line < 8; ++line) {
                    const uint8_t expected =
                        row < c.pixelRows ? bytes[DisplayOffset(row * 8 + line, col)] : 0;
                    ASSERT_EQ(cell[line], expected) << c.size << " row " << row << " col " << col;
                }
                // A row for which the file gives no attribute gets 0x38.
                const uint8_t attr = row < c.attributeRows ? bytes[attributesAt + row * 32 + col] : 0x38;
                ASSERT_EQ(cell[8], attr) << c.size << " row " << row << " col " << col;
            }
    }
}

TEST_F(ScreenFileTest, OffsetsOfSingleBytes) {
    struct Case {
        size_t offset;
        int col, row, line;
    };
    const Case cases[] = {{0, 0, 0, 0},
                          {256, 0, 0, 1},
                          {32, 0, 1, 0},
                          {2048, 0, 8, 0},
                          {4096 + 7 * 256 + 7 * 32 + 31, 31, 23, 7}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(6912, 0);
        bytes[c.offset] = 0xA5;
        Graphic g;
        ASSERT_TRUE(Load(g, bytes).empty());
        EXPECT_EQ(g.firstFrame->Cell(c.col, c.row)[c.line], 0xA5) << c.offset;
        // Only pixel bytes are counted, skipping index 8 of each nine-byte cell, so a count of one
        // shows that no other line got the 0xA5.
        int set = 0;
        for (size_t i = 0; i < g.firstFrame->cells.size(); ++i)
            if (i % 9 != 8) set += g.firstFrame->cells[i] != 0;
        EXPECT_EQ(set, 1) << c.offset;
    }
}

TEST_F(ScreenFileTest, FilesLongerThanAScreenAreRefused) {
    for (size_t n : {size_t(6913), size_t(20000)}) {
        Graphic g;
        const auto messages = Load(g, Pattern(n));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0],
                  (ReportedMessage{
                      dir.File("s.scr") + " is an invalid screen file!\n\nPerhaps a Windows screensaver?",
                      "Warning!"}));
        // A refused file leaves the graphic empty, with no layer loaded and zero width.
        EXPECT_EQ(g.firstFrame->loadedLayers, 0);
        EXPECT_EQ(g.firstFrame->width, 0);
    }
}

TEST_F(ScreenFileTest, UnlistedSizesGiveOnlyTheBytesTheyHold) {
    for (size_t n : {size_t(0), size_t(100), size_t(3000), size_t(6200), size_t(6911)}) {
        const std::vector<uint8_t> bytes = Pattern(n);
        Graphic g;
        ASSERT_TRUE(Load(g, bytes).empty()) << n;
        const CellPlane& f = *g.firstFrame;
        for (int y = 0; y < 192; ++y)
            for (int col = 0; col < 32; ++col) {
                const size_t at = DisplayOffset(y, col);
                ASSERT_EQ(f.Cell(col, y / 8)[y % 8], at < n ? bytes[at] : 0) << n << " y " << y;
            }
        // A cell's attribute comes from the file only where the file reaches past offset 6144.
        // With 6200 bytes, the first 56 cells get file attributes and the rest get 0x38.
        for (size_t i = 0; i < 768; ++i)
            ASSERT_EQ(f.cells[i * 9 + 8], 6144 + i < n ? bytes[6144 + i] : 0x38) << n << " cell " << i;
    }
}

TEST_F(ScreenFileTest, WriteAndReadBack) {
    // A masked, two-frame, modified graphic. The screen file holds only the first frame's cells,
    // so the mask and the second frame do not reach it.
    Graphic g(256, 192, true, 4);
    FillRandom(*g.firstFrame, 5);  // flash bits included
    FillRandom(*g.firstFrame->mask, 6);
    g.firstFrame->next = new CellPlane(256, 192);
    g.frameCount = 2;
    g.modified = 1;
    ASSERT_TRUE(g.WriteScreenFile(dir.File("w.scr")));
    // Writing clears modified but does not set path to the written file.
    EXPECT_EQ(g.modified, 0);
    EXPECT_EQ(g.name, "NEW04");
    EXPECT_EQ(g.path, "");
    const std::vector<uint8_t> bytes = dir.Read("w.scr");
    ASSERT_EQ(bytes.size(), 6912u);
    const CellPlane& f = *g.firstFrame;
    for (int y = 0; y < 192; ++y)
        for (int col = 0; col < 32; ++col) ASSERT_EQ(bytes[DisplayOffset(y, col)], f.Cell(col, y / 8)[y % 8]);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(bytes[6144 + i], f.cells[i * 9 + 8]);

    Graphic back;
    ASSERT_TRUE(Load(back, bytes).empty());
    // Reading the file back gives the same cells, attribute flash bits included, and only one
    // frame.
    EXPECT_TRUE(back.firstFrame->cells == f.cells);
    EXPECT_EQ(back.firstFrame->next, nullptr);
}

TEST_F(ScreenFileTest, OtherSizesWriteTheCellsTheyHaveAndBlanksElsewhere) {
    for (auto [w, h] : {std::pair{16, 16}, std::pair{300, 200}, std::pair{256, 100}}) {
        Graphic g(w, h, false, 0);
        FillRandom(*g.firstFrame, uint32_t(w));
        ASSERT_TRUE(g.WriteScreenFile(dir.File("o.scr")));
        Graphic back;
        ASSERT_TRUE(Load(back, dir.Read("o.scr")).empty());
        const CellPlane& f = *g.firstFrame;
        for (int row = 0; row < 24; ++row)
            for (int col = 0; col < 32; ++col) {
                // A cell outside the graphic comes back with zero pixel lines and attribute 0x38.
                // For 300x200, all of the screen's 32 by 24 cells lie inside the graphic.
                const bool inside = col < f.widthChars && row < f.heightChars;
                for (int k = 0; k < 9; ++k) {
                    const uint8_t expected = inside ? f.Cell(col, row)[k] : (k == 8 ? 0x38 : 0);
                    ASSERT_EQ(back.firstFrame->Cell(col, row)[k], expected) << w << "x" << h;
                }
            }
    }
}

// A binary PPM as ImageMagick writes it at depth 8.
bool ReadPpm(const std::string& file, int& w, int& h, std::vector<uint8_t>& rgb) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    // Skips the single whitespace byte that ends the header, so the pixel data starts at the next
    // byte.
    in.get();
    if (!in || magic != "P6" || maxValue != 255) return false;
    rgb.resize(size_t(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    // True only when the whole body of w*h*3 bytes was read.
    return size_t(in.gcount()) == rgb.size();
}

// ImageMagick's Spectrum colours: each colour bit gives 192, or 255 bright.
Rgb MagickColour(int colour, bool bright) {
    // Colour bit 1 drives blue, bit 2 red and bit 4 green; for example, colour 6 without bright
    // gives 192,192,0.
    const uint8_t on = bright ? 255 : 192;
    return {uint8_t(colour & 2 ? on : 0), uint8_t(colour & 4 ? on : 0), uint8_t(colour & 1 ? on : 0)};
}

TEST_F(ScreenFileTest, ImageMagickReadsOurScreensAsWeMeanThem) {
    Graphic g(256, 192, false, 0);
    FillRandom(*g.firstFrame, 2024);
    CellPlane& f = *g.firstFrame;
    // Every attribute with its flash bit cleared once, then random ones.
    for (int i = 0; i < 128; ++i) f.cells[i * 9 + 8] = uint8_t(i);
    ASSERT_TRUE(g.WriteScreenFile(dir.File("m.scr")));

    const std::string ppm = dir.File("m.ppm");
    const std::string command = "/usr/bin/convert SCR:'" + dir.File("m.scr") + "' -depth 8 '" + ppm + "'";
    // The test needs /usr/bin/convert, and a nonzero exit fails here before any comparison.
    ASSERT_EQ(std::system(command.c_str()), 0) << "ImageMagick is needed: " << command;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPpm(ppm, w, h, rgb));
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 192);

    int mismatches = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t a = f.AttributeAt(x, y);
            const bool bright = a & 0x40;
            // Uses the ink colour where the pixel is set and the paper colour from bits 3 to 5
            // elsewhere, with bright from bit 0x40. The flash bit 0x80 is ignored, so a flashing
            // cell must come out in its unswapped colours.
            const Rgb expected = MagickColour(f.Pixel(x, y) ? (a & 7) : ((a >> 3) & 7), bright);
            const uint8_t* p = &rgb[(size_t(y) * 256 + x) * 3];
            const Rgb got = {p[0], p[1], p[2]};
            // Only the first five mismatches are reported, but the count goes on.
            if (!(got == expected) && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " attribute " << int(a) << " ink "
                              << f.Pixel(x, y) << " got " << int(p[0]) << "," << int(p[1]) << ","
                              << int(p[2]);
        }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
