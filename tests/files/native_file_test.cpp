/*
 * Builds native files byte by byte to check that loading accepts only headers within each
 * version's limits, refuses truncated bodies without leaving planes alive, and reads the body
 * frame by frame with each mask after its frame. Round trips compare every frame and mask of a
 * saved graphic and its reloaded copy, and several writes are compared byte for byte. NativeFile
 * and BodyBytes share one size rule, so built files and expected lengths stay in step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "files/file_test_support.h"
#include "graphic/graphic.h"
#include "graphic/raster.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"
#include "support/test_graphic.h"

namespace {

// The defaults make the smallest valid file: version 0.8, one layer, one frame (last index 0) of 8
// × 8.
struct Header {
    uint8_t major = 0, minor = 8;
    int layers = 1, lastIndex = 0, width = 8, height = 8;
    const char* signature = "Brx";
};

// Low byte first, so 16 is written as 16, 0.
void PutWord(std::vector<uint8_t>& v, int x) {
    v.push_back(uint8_t(x & 0xFF));
    v.push_back(uint8_t(x >> 8));
}

// Width and height round up to whole 8-pixel cells; a cell takes 9 bytes, or 17 with the mask's
// eight rows, in every frame. Three 20 × 13 frames with masks: 3 × 2 cells × 17 × 3 = 306 bytes.
size_t BodyBytes(const Header& h) {
    const size_t cells = size_t((h.width + 7) / 8) * ((h.height + 7) / 8);
    return cells * (h.layers == 2 ? 17 : 9) * size_t(h.lastIndex + 1);
}

// A native file with the header's fields and a body of extra + the bytes the
// header describes, byte i of the body being i mod 251.
std::vector<uint8_t> NativeFile(const Header& h, long long extra = 0) {
    // Three signature bytes, a zero, major, minor, then four words make the 14-byte header.
    std::vector<uint8_t> v(h.signature, h.signature + 3);
    v.push_back(0);
    v.push_back(h.major);
    v.push_back(h.minor);
    PutWord(v, h.layers);
    PutWord(v, h.lastIndex);
    PutWord(v, h.width);
    PutWord(v, h.height);
    const long long body = (long long)BodyBytes(h) + extra;
    // Values repeat only every 251 bytes, so a body read a cell or a mask row off its place fails
    // the comparison.
    for (long long i = 0; i < body; ++i) v.push_back(uint8_t(i % 251));
    return v;
}

class NativeFileTest : public ::testing::Test {
protected:
    // Loads bytes as a native file and returns what was reported.
    std::vector<ReportedMessage> Load(Graphic& g, const std::vector<uint8_t>& bytes) {
        // The capture lives only for the load, so messages of other steps are not returned.
        dir.Write("g.brx", bytes);
        ReportCapture reports;
        g.LoadFromFile(dir.File("g.brx"));
        return reports.messages;
    }
    std::string Path() const { return dir.File("g.brx"); }
    TempDir dir;
};

void ExpectOnlyPlaceholder(const Graphic& g) {
    ASSERT_NE(g.firstFrame, nullptr);
    EXPECT_EQ(g.firstFrame->loadedLayers, 0);
    EXPECT_EQ(g.firstFrame->width, 0);
    EXPECT_TRUE(g.firstFrame->cells.empty());
    EXPECT_EQ(g.firstFrame->next, nullptr);
}

TEST_F(NativeFileTest, HeaderChecks) {
    struct Case {
        const char* what;
        Header h;
        const char* text;  // after the path; null when the file loads
        const char* caption;
    };
    const char* invalid = " is an invalid file!";
    const char* v8 = "Brx v0.6/v0.8 Open Warning!";
    const char* v0 = "Brx v0.0 Open Warning!";
    // Worked limit: 617 frames of 16 × 16 are 617 × 4 × 17 = 41956 bytes, within 41984, while 618
    // give 42024; the 17 counts even with one layer. Version 0.0 allows one layer, one frame and
    // at most 256 × 192.
    const Case cases[] = {
        {"signature", {0, 8, 1, 0, 8, 8, "BRX"}, invalid, "Wrong signature Warning!"},
        {"minor 7", {0, 7, 1, 0, 8, 8}, " has an invalid version!", "Warning!"},
        {"major 1", {1, 8, 1, 0, 8, 8}, " has an invalid version!", "Warning!"},
        {"0.8 32 frames", {0, 8, 2, 31, 16, 16}, nullptr, nullptr},
        // Past 32 frames only what the frame commands can build:
        // frames × cells × 17 up to 41984, at most 999 frames.
        {"0.8 33 frames of 16 x 16", {0, 8, 1, 32, 16, 16}, nullptr, nullptr},
        {"0.8 33 frames of 256 x 192", {0, 8, 1, 32, 256, 192}, invalid, v8},
        {"0.8 617 frames of 16 x 16", {0, 8, 2, 616, 16, 16}, nullptr, nullptr},
        {"0.8 618 frames of 16 x 16", {0, 8, 1, 617, 16, 16}, invalid, v8},
        {"0.6 999 frames of 8 x 8", {0, 6, 2, 998, 8, 8}, nullptr, nullptr},
        {"0.8 1000 frames of 8 x 8", {0, 8, 1, 999, 8, 8}, invalid, v8},
        {"0.8 32 frames of 256 x 192", {0, 8, 1, 31, 256, 192}, nullptr, nullptr},
        {"0.8 layers 3", {0, 8, 3, 0, 16, 16}, invalid, v8},
        {"0.8 layers 0", {0, 8, 0, 0, 16, 16}, invalid, v8},
        {"0.6 2048 x 2048", {0, 6, 1, 0, 2048, 2048}, nullptr, nullptr},
        {"0.6 width 2049", {0, 6, 1, 0, 2049, 8}, invalid, v8},
        {"0.8 height 2049", {0, 8, 1, 0, 8, 2049}, invalid, v8},
        {"0.8 width 0", {0, 8, 1, 0, 0, 8}, invalid, v8},
        {"0.8 height 0", {0, 8, 1, 0, 8, 0}, invalid, v8},
        {"0.0 256 x 192", {0, 0, 1, 0, 256, 192}, nullptr, nullptr},
        {"0.0 width 257", {0, 0, 1, 0, 257, 192}, invalid, v0},
        {"0.0 height 193", {0, 0, 1, 0, 256, 193}, invalid, v0},
        {"0.0 layers 2", {0, 0, 2, 0, 8, 8}, invalid, v0},
        {"0.0 two frames", {0, 0, 1, 1, 8, 8}, invalid, v0},
        {"0.0 height 0", {0, 0, 1, 0, 8, 0}, invalid, v0},
    };
    for (const Case& c : cases) {
        Graphic g;
        const auto messages = Load(g, NativeFile(c.h));
        if (c.text) {
            ASSERT_EQ(messages.size(), 1u) << c.what;
            EXPECT_EQ(messages[0], (ReportedMessage{Path() + c.text, c.caption})) << c.what;
            ExpectOnlyPlaceholder(g);
            continue;
        }
        EXPECT_TRUE(messages.empty()) << c.what;
        // Every frame records the loaded layers and last index, and has a mask plane exactly when
        // the header gives two layers.
        ASSERT_EQ(g.firstFrame->loadedLayers, c.h.layers) << c.what;
        EXPECT_EQ(g.layers, c.h.layers) << c.what;
        EXPECT_EQ(g.frameCount, c.h.lastIndex + 1) << c.what;
        EXPECT_EQ(g.modified, 0) << c.what;
        int frames = 0;
        for (const CellPlane* f = g.firstFrame; f; f = f->next, ++frames) {
            EXPECT_EQ(f->width, c.h.width) << c.what;
            EXPECT_EQ(f->height, c.h.height) << c.what;
            EXPECT_EQ(f->loadedLayers, c.h.layers) << c.what;
            EXPECT_EQ(f->loadedLastIndex, c.h.lastIndex) << c.what;
            EXPECT_EQ(f->mask != nullptr, c.h.layers == 2) << c.what;
            // Bitmaps come when a frame is shown; every frame may be.
            EXPECT_TRUE(f->WantsZoomBitmaps()) << c.what;
            EXPECT_FALSE(f->HoldsZoomBitmaps()) << c.what;
            if (f->mask) {
                EXPECT_TRUE(f->mask->WantsZoomBitmaps()) << c.what;
                // A mask is a single-layer, single-frame plane hung off its frame, never linked
                // into the frame list.
                EXPECT_EQ(f->mask->loadedLayers, 1) << c.what;
                EXPECT_EQ(f->mask->loadedLastIndex, 0) << c.what;
                EXPECT_EQ(f->mask->mask, nullptr) << c.what;
                EXPECT_EQ(f->mask->next, nullptr) << c.what;
            }
        }
        EXPECT_EQ(frames, c.h.lastIndex + 1) << c.what;
    }
}

TEST_F(NativeFileTest, TruncatedFilesAreRefused) {
    // The lengths cut the header (0, 3, 13), keep only it (14), or cut the body at half or by one
    // byte.
    for (const Header& h : {Header{0, 8, 2, 2, 16, 16}, Header{0, 8, 2, 998, 8, 8}}) {
        const std::vector<uint8_t> whole = NativeFile(h);
        const size_t lengths[] = {0, 3, 13, 14, whole.size() / 2, whole.size() - 1};
        for (size_t n : lengths) {
            SCOPED_TRACE(testing::Message() << h.lastIndex + 1 << " frames, " << n << " bytes");
            // Exactly one plane more than before, the placeholder, may remain, so no plane built
            // from a partial body may stay alive.
            const int planesBefore = CellPlane::liveCount;
            Graphic g;
            const auto messages = Load(g, std::vector<uint8_t>(whole.begin(), whole.begin() + n));
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], (ReportedMessage{Path() + " is an invalid file!", "Warning!"}));
            ExpectOnlyPlaceholder(g);
            EXPECT_EQ(CellPlane::liveCount, planesBefore + 1);  // the placeholder alone
        }
    }
}

TEST_F(NativeFileTest, BodyIsLaidOutFrameByFrameWithMasksAfterTheirFrames) {
    // Two frames of 16 × 8 (two cells) with masks, and bytes to spare.
    const Header h = {0, 8, 2, 1, 16, 8};
    Graphic g;
    ASSERT_TRUE(Load(g, NativeFile(h, 100)).empty());
    size_t at = 0;
    for (const CellPlane* f = g.firstFrame; f; f = f->next) {
        // A frame's 9 bytes per cell come first, then its mask's eight rows per cell; the mask's
        // ninth byte is not in the file and becomes NewCellAttribute.
        for (size_t i = 0; i < 2 * 9; ++i, ++at) ASSERT_EQ(f->cells[i], at % 251) << i;
        for (int c = 0; c < 2; ++c) {
            for (int row = 0; row < 8; ++row, ++at) ASSERT_EQ(f->mask->cells[c * 9 + row], at % 251);
            EXPECT_EQ(f->mask->cells[c * 9 + 8], NewCellAttribute);
        }
    }
    EXPECT_EQ(at, BodyBytes(h));
}

// Three frames 20 × 13 (partial cells both ways) with masks and flash bits.
void FillGraphic(Graphic& g, uint32_t seed) {
    // Each plane gets the next seed in list order. The mask attribute bytes, every ninth from
    // index 8, are reset because the file does not store them, which keeps round trips equal.
    uint32_t s = seed;
    for (CellPlane* f = g.firstFrame; f; f = f->next) {
        FillRandom(*f, s++);
        if (f->mask) {
            FillRandom(*f->mask, s++);
            for (size_t i = 8; i < f->mask->cells.size(); i += 9) f->mask->cells[i] = NewCellAttribute;
        }
    }
}

void ExpectSameFrames(const Graphic& a, const Graphic& b) {
    ASSERT_EQ(a.frameCount, b.frameCount);
    ASSERT_EQ(a.layers, b.layers);
    const CellPlane* fa = a.firstFrame;
    const CellPlane* fb = b.firstFrame;
    // Both lists are walked in step; fb must then be null, so b has no extra frame.
    for (int i = 0; i < a.frameCount; ++i, fa = fa->next, fb = fb->next) {
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(fa->width, fb->width);
        EXPECT_EQ(fa->height, fb->height);
        EXPECT_TRUE(fa->cells == fb->cells) << "frame " << i;
        if (a.layers == 2) {
            ASSERT_NE(fb->mask, nullptr);
            EXPECT_TRUE(fa->mask->cells == fb->mask->cells) << "mask " << i;
        }
    }
    EXPECT_EQ(fb, nullptr);
}

TEST_F(NativeFileTest, SaveAndLoadGiveBackFramesMasksAndAttributes) {
    Graphic g(20, 13, true, 0);
    AddBlankFrames(g, 3);
    FillGraphic(g, 7);
    ASSERT_TRUE(g.SaveToFile(Path()));
    EXPECT_EQ(dir.Read("g.brx").size(), 14u + 3u * 6u * 17u);
    // After a save the first frame records the layers and last index written, as after a load.
    EXPECT_EQ(g.firstFrame->loadedLayers, 2);
    EXPECT_EQ(g.firstFrame->loadedLastIndex, 2);
    Graphic back;
    ASSERT_TRUE(Load(back, dir.Read("g.brx")).empty());
    ExpectSameFrames(g, back);
}

TEST_F(NativeFileTest, LargeGraphicsAreSavedAndLoadedWhole) {
    // 2048 × 2048 with masks in two frames: 2 × 65536 × 17 bytes, far past
    // what a fixed buffer of 614400 bytes would hold.
    Graphic g(2048, 2048, true, 0);
    AddBlankFrames(g, 2);
    FillGraphic(g, 99);
    ASSERT_TRUE(g.SaveToFile(Path()));
    EXPECT_EQ(dir.Read("g.brx").size(), 14u + 2u * 65536u * 17u);
    Graphic back;
    ASSERT_TRUE(Load(back, dir.Read("g.brx")).empty());
    ExpectSameFrames(g, back);
}

// The longest animations the frame commands allow save and load back
// byte for byte, with and without masks.
TEST_F(NativeFileTest, LongestAnimationsLoadBackByteForByte) {
    struct Case {
        int size, frames;
        bool mask;
    };
    // 8 × 8 is one cell and 16 × 16 four; 999 and 617 frames are the highest counts the header
    // check accepts for them.
    const Case cases[] = {{8, 999, false}, {8, 999, true}, {16, 617, false}, {16, 617, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << " x " << c.size << ", " << c.frames << " frames, mask " << c.mask);
        Graphic g(c.size, c.size, c.mask, 0);
        AddBlankFrames(g, c.frames);
        FillGraphic(g, uint32_t(c.frames + c.mask));
        ASSERT_TRUE(g.SaveToFile(Path()));
        const std::vector<uint8_t> saved = dir.Read("g.brx");
        const size_t cells = size_t(c.size / 8) * (c.size / 8);
        ASSERT_EQ(saved.size(), 14 + size_t(c.frames) * cells * (c.mask ? 17 : 9));
        Graphic back;
        ASSERT_TRUE(Load(back, saved).empty());
        ExpectSameFrames(g, back);
        // Saving the reloaded copy must give the same bytes again.
        ASSERT_TRUE(back.SaveToFile(dir.File("again.brx")));
        EXPECT_TRUE(dir.Read("again.brx") == saved);
    }
}

TEST_F(NativeFileTest, HeaderOfThreeMaskedFrames) {
    Graphic g(16, 16, true, 0);
    AddBlankFrames(g, 3);
    ASSERT_TRUE(g.SaveToFile(Path()));
    const std::vector<uint8_t> bytes = dir.Read("g.brx");
    // 218 = 14 + 3 frames × 4 cells × 17.
    ASSERT_EQ(bytes.size(), 218u);
    const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 14);
    EXPECT_EQ(header, (std::vector<uint8_t>{'B', 'r', 'x', 0, 0, 8, 2, 0, 2, 0, 16, 0, 16, 0}));
}

// A frame without cells has nothing to copy; the file is the header alone.
TEST_F(NativeFileTest, FramesWithoutCellsWriteTheHeaderOnly) {
    struct Case {
        int w, h;
        bool withMask;
    };
    for (const Case& c : {Case{0, 8, false}, Case{16, 0, true}, Case{0, 0, true}}) {
        Graphic g(c.w, c.h, c.withMask, 0);
        AddBlankFrames(g, 2);
        ASSERT_TRUE(g.SaveToFile(Path()));
        const std::vector<uint8_t> bytes = dir.Read("g.brx");
        // The header still records layers, size and last index 1; with no cells the body is empty.
        EXPECT_EQ(bytes, (std::vector<uint8_t>{'B', 'r', 'x', 0, 0, 8, uint8_t(c.withMask ? 2 : 1), 0, 1, 0,
                                               uint8_t(c.w), 0, uint8_t(c.h), 0}))
            << c.w << "x" << c.h;
    }
}

TEST_F(NativeFileTest, KeptMaskPlanesOfAnUnmaskedGraphicAreNotWritten) {
    Graphic g(16, 16, true, 0);
    AddBlankFrames(g, 3);
    FillGraphic(g, 3);
    g.layers = 1;  // Use mask off keeps the planes
    ASSERT_TRUE(g.SaveToFile(Path()));
    const std::vector<uint8_t> bytes = dir.Read("g.brx");
    // With layers 1 the writer uses 9 bytes per cell and skips the attached masks: 16 × 16 is 4
    // cells, 36 bytes per frame. Byte 6 is the low byte of the layers word.
    ASSERT_EQ(bytes.size(), 14u + 3u * 4u * 9u);
    EXPECT_EQ(bytes[6], 1);
    size_t at = 14;
    for (const CellPlane* f = g.firstFrame; f; f = f->next, at += 36)
        EXPECT_TRUE(std::equal(f->cells.begin(), f->cells.end(), bytes.begin() + long(at)));
}

TEST_F(NativeFileTest, OldVersionsAreWrittenBackAsVersion08) {
    Graphic g;
    ASSERT_TRUE(Load(g, NativeFile({0, 0, 1, 0, 24, 16})).empty());
    g.modified = 1;
    ASSERT_TRUE(g.SaveToFile(dir.File("copy.brx")));
    const std::vector<uint8_t> original = dir.Read("g.brx"), copy = dir.Read("copy.brx");
    // Byte 5 is the minor version; from byte 6 on the copy must equal the old file.
    EXPECT_EQ(copy[5], 8);
    EXPECT_EQ(g.name, "copy");
    EXPECT_EQ(g.modified, 0);
    EXPECT_EQ(std::vector<uint8_t>(copy.begin() + 6, copy.end()),
              std::vector<uint8_t>(original.begin() + 6, original.end()));
}

TEST_F(NativeFileTest, LeadingSeparatorStaysInTheLoadedNameOnly) {
    // Here a backslash is an ordinary character of a file name, so the path
    // "\\ship.brx" names a file in the current folder.
    const std::filesystem::path before = std::filesystem::current_path();
    // The relative path must land in the temporary folder; the old folder is put back at the end.
    std::filesystem::current_path(dir.Path());
    dir.Write("\\ship.brx", NativeFile({}));
    Graphic g;
    g.LoadFromFile("\\ship.brx");
    EXPECT_EQ(g.firstFrame->loadedLayers, 1);
    EXPECT_EQ(g.name, "\\ship");
    EXPECT_EQ(g.path, "\\ship.brx");
    EXPECT_TRUE(g.SaveToFile("\\ship.brx"));
    // Saving applies the writer's name rule, which drops the leading separator the load kept.
    EXPECT_EQ(g.name, "ship");
    std::filesystem::current_path(before);
}

}  // namespace
