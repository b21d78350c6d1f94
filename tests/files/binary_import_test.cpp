/*
 * Checks that bytes from the export stream go back into a graphic, in memory through
 * ScatterImportStream and from files through Graphic::ImportBinary. Pixels, FrameAttributes and
 * MaskAttributes split a graphic into three kinds of bytes, so each test can say which kind an
 * import should replace and which it must leave. Cells hold nine bytes, eight pixel rows then an
 * attribute, so the helpers pick bytes by index modulo 9. A file of the wrong size, or one that
 * cannot be read, should be refused with a warning giving both sizes, and the graphic should stay
 * unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "files/export_fixture.h"
#include "files/export_stream.h"
#include "graphic/graphic.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace export_fixture;

// What an import may change: pixel rows of frames and masks, and frame
// attributes. Mask attributes are never stored back.
std::vector<uint8_t> Pixels(const Graphic& g) {
    std::vector<uint8_t> out;
    // Each frame is followed by its mask, which counts only when the graphic has two layers. From
    // each plane, every byte but the ninth of a cell is taken.
    for (const CellPlane* f = g.firstFrame; f; f = f->next)
        for (const CellPlane* p : {f, g.layers == 2 ? static_cast<const CellPlane*>(f->mask) : nullptr})
            if (p)
                for (size_t i = 0; i < p->cells.size(); ++i)
                    if (i % 9 != 8) out.push_back(p->cells[i]);
    return out;
}
std::vector<uint8_t> FrameAttributes(const Graphic& g) {
    std::vector<uint8_t> out;
    // Starting at 8 and stepping by 9 visits each cell's attribute.
    for (const CellPlane* f = g.firstFrame; f; f = f->next)
        for (size_t i = 8; i < f->cells.size(); i += 9) out.push_back(f->cells[i]);
    return out;
}
std::vector<uint8_t> MaskAttributes(const Graphic& g) {
    std::vector<uint8_t> out;
    // Frames without a mask add nothing.
    for (const CellPlane* f = g.firstFrame; f; f = f->next)
        if (f->mask)
            for (size_t i = 8; i < f->mask->cells.size(); i += 9) out.push_back(f->mask->cells[i]);
    return out;
}

// Size in pixels, frame count, and whether the frames carry masks.
struct Shape {
    int w, h, frames;
    bool mask;
};

// Every combination of the byte-order options, in memory: the export read
// back into a graphic holding other bytes restores exactly what that kind of
// data carries and leaves everything else.
TEST(BinaryImport, ExportReadBackRestoresWhatItCarriesForEveryOptionCombination) {
    // 20 by 12 leaves partly used cells, and the last shape has no masks.
    const Shape shapes[] = {{16, 24, 3, true}, {20, 12, 2, true}, {24, 8, 2, false}};
    for (const Shape& s : shapes) {
        auto source = MakeGraphic(s.w, s.h, s.frames, s.mask);
        FillRandom(*source, 1);
        // before supplies different bytes, so anything the import should not touch has a known
        // value.
        auto before = MakeGraphic(s.w, s.h, s.frames, s.mask);
        FillRandom(*before, 2);
        auto target = MakeGraphic(s.w, s.h, s.frames, s.mask);
        std::vector<int> sort = {0, 1, 2, 3, 4};
        int combinations = 0;
        // Starting from sorted order, next_permutation visits all 120 orders before it returns
        // false.
        do {
            for (int dataOutputted = 0; dataOutputted < 4; ++dataOutputted)
                for (int interleave : {0, 1, 2, 4, 5})
                    for (int maskFirst : {0, 1})
                        for (int attrMask : {0, 1})
                            for (int zig : {0, 1}) {
                                const StreamOptions o =
                                    Options(dataOutputted, sort, interleave, maskFirst, attrMask, zig, 0x47);
                                const std::vector<uint8_t> data = BuildExportStream(*source, o);
                                // The built stream must be exactly as long as the counted size,
                                // since a stream of any other length is refused.
                                ASSERT_EQ(data.size(), CountExportStreams(*source, o).dataCount);
                                // Reset target to before's bytes, masks too, so each combination
                                // starts from the same state.
                                for (CellPlane *f = target->firstFrame, *b = before->firstFrame; f;
                                     f = f->next, b = b->next) {
                                    f->cells = b->cells;
                                    if (f->mask) f->mask->cells = b->mask->cells;
                                }
                                ASSERT_TRUE(ScatterImportStream(*target, o, data.data(), data.size()));
                                // Attribute-only data carries no pixels and graphics-only data
                                // carries no attributes, so those keep what before held.
                                const Graphic& pixelsFrom = dataOutputted == AttrOnly ? *before : *source;
                                const Graphic& attrsFrom = dataOutputted == GfxOnly ? *before : *source;
                                const auto where = ::testing::Message()
                                                   << s.w << "x" << s.h << " d" << dataOutputted << " sort "
                                                   << sort[0] << sort[1] << sort[2] << sort[3] << sort[4]
                                                   << " i" << interleave << " mf" << maskFirst << " am"
                                                   << attrMask << " z" << zig;
                                ASSERT_EQ(Pixels(*target), Pixels(pixelsFrom)) << where;
                                ASSERT_EQ(FrameAttributes(*target), FrameAttributes(attrsFrom)) << where;
                                // This holds even with the attribute mask in the stream.
                                ASSERT_EQ(MaskAttributes(*target), MaskAttributes(*before)) << where;
                                ++combinations;
                            }
        } while (std::next_permutation(sort.begin(), sort.end()));
        // 120 orders times 4 data kinds, 5 interleaves and 8 settings of the three flags: 19200
        // per shape.
        EXPECT_EQ(combinations, 120 * 4 * 5 * 8);
    }
}

TEST(BinaryImport, ScatterRefusesDataOfTheWrongSize) {
    auto g = MakeGraphic(16, 8, 1, false);
    FillRandom(*g, 3);
    const std::vector<uint8_t> cells = g->firstFrame->cells;
    // 16 by 8 is 2 cells of 9 bytes, 18 in all, so 17 is one short.
    const std::vector<uint8_t> data(17, 0xAA);
    EXPECT_FALSE(ScatterImportStream(*g, Options(GfxAttr, {0, 1, 2, 3, 4}, 0), data.data(), data.size()));
    EXPECT_EQ(g->firstFrame->cells, cells);
}

class BinaryImportFile : public ::testing::Test {
protected:
    // Writes bytes as a file and imports them with options o and z88dk.
    bool Import(Graphic& g, const std::vector<uint8_t>& bytes, const StreamOptions& o, int z88dk = 0) {
        dir.Write("in.bin", bytes);
        return ImportFrom(g, dir.File("in.bin"), o, z88dk);
    }
    static bool ImportFrom(Graphic& g, const std::string& path, const StreamOptions& o, int z88dk = 0) {
        // Arguments by position: data kind, the five priorities, mask first, zigzag, attribute
        // mask, its byte, interleave, z88dk.
        return g.ImportBinary(path, o.dataOutputted, o.sortPriorities[0], o.sortPriorities[1],
                              o.sortPriorities[2], o.sortPriorities[3], o.sortPriorities[4], o.maskFirst,
                              o.zigZag, o.attrMask, o.attrMaskByte, o.interleave, z88dk);
    }
    static bool Export(const Graphic& g, const std::string& path, const StreamOptions& o, int z88dk = 0) {
        // ExportBinary takes one more argument after mask first, passed as 0 here, and orders the
        // rest as ImportBinary does.
        return g.ExportBinary(path, o.dataOutputted, o.sortPriorities[0], o.sortPriorities[1],
                              o.sortPriorities[2], o.sortPriorities[3], o.sortPriorities[4], o.maskFirst, 0,
                              o.zigZag, o.attrMask, o.attrMaskByte, o.interleave, z88dk);
    }
    TempDir dir;
    // Gathers reports for the whole test, and tests that check several cases clear it between
    // them.
    ReportCapture reports;
};

TEST_F(BinaryImportFile, BinExportsReadBackThroughRealFiles) {
    struct Case {
        int dataOutputted;
        std::vector<int> sort;
        int interleave, maskFirst, attrMask, zig, z88dk;
    };
    // The cases vary the sort order, the interleave and every flag, with and without the z88dk
    // prefix.
    const Case cases[] = {
        {GfxAttr, {0, 1, 2, 3, 4}, InterleaveCharacter, 0, 0, 0, 0},
        {AttrGfx, {1, 0, 2, 3, 4}, InterleaveCharacter, 1, 1, 0, 1},
        {GfxAttr, {0, 1, 3, 2, 4}, InterleaveColumn, 1, 0, 1, 1},
        {GfxOnly, {4, 3, 2, 1, 0}, InterleaveSprite, 0, 1, 1, 0},
        {AttrOnly, {2, 0, 1, 4, 3}, InterleaveFrames, 1, 1, 0, 1},
        {AttrGfx, {3, 4, 0, 2, 1}, InterleaveLine, 0, 0, 1, 0},
    };
    auto source = MakeGraphic(20, 12, 3, true);
    FillRandom(*source, 11);
    source->modified = 1;
    int modified = 0;
    for (const Case& c : cases) {
        const StreamOptions o =
            Options(c.dataOutputted, c.sort, c.interleave, c.maskFirst, c.attrMask, c.zig, 0x38);
        ASSERT_TRUE(Export(*source, dir.File("out.bin"), o, c.z88dk));
        auto target = MakeGraphic(20, 12, 3, true);
        // The target starts with other bytes, so a missed write shows.
        FillRandom(*target, 12);
        modified ^= 1;  // the import leaves the flag as it was, set or not
        target->modified = modified;
        const auto pixelsBefore = Pixels(*target), attrsBefore = FrameAttributes(*target);
        const auto maskAttrs = MaskAttributes(*target);
        ASSERT_TRUE(ImportFrom(*target, dir.File("out.bin"), o, c.z88dk));
        EXPECT_EQ(Pixels(*target), c.dataOutputted == AttrOnly ? pixelsBefore : Pixels(*source));
        EXPECT_EQ(FrameAttributes(*target),
                  c.dataOutputted == GfxOnly ? attrsBefore : FrameAttributes(*source));
        EXPECT_EQ(MaskAttributes(*target), maskAttrs);
        EXPECT_EQ(target->modified, modified);
    }
    // No case reports anything.
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(BinaryImportFile, WrongSizeOrMissingFileShowsTheSizesAndChangesNothing) {
    auto g = MakeGraphic(16, 16, 1, false);  // 4 cells: 36 bytes of Gfx+Attr
    FillRandom(*g, 5);
    const std::vector<uint8_t> cells = g->firstFrame->cells;
    const StreamOptions o = Options(GfxAttr, {0, 1, 2, 3, 4}, 0);
    struct Case {
        const char* what;
        int size;  // -1: no file
        int z88dk;
        const char* message;
    };
    // The z88dk prefix adds two bytes, so 38 are expected. A missing file counts as size -1.
    const Case cases[] = {
        {"one byte short", 35, 0, "Size: 35, expected: 36"},
        {"one byte long", 37, 0, "Size: 37, expected: 36"},
        {"empty", 0, 0, "Size: 0, expected: 36"},
        {"missing", -1, 0, "Size: -1, expected: 36"},
        {"without the z88dk bytes", 36, 1, "Size: 36, expected: 38"},
    };
    for (const Case& c : cases) {
        reports.messages.clear();
        // A negative size reads a file that was never written.
        const bool ok = c.size < 0 ? ImportFrom(*g, dir.File("missing.bin"), o, c.z88dk)
                                   : Import(*g, std::vector<uint8_t>(size_t(c.size), 0x55), o, c.z88dk);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{c.message, "Warning!"}})) << c.what;
        // The refused import leaves every byte of the cells as it was.
        EXPECT_EQ(g->firstFrame->cells, cells) << c.what;
    }
}

TEST_F(BinaryImportFile, AFolderIsTakenAsAMissingFile) {
    auto g = MakeGraphic(8, 8, 1, false);
    EXPECT_FALSE(ImportFrom(*g, dir.Path(), Options(GfxAttr, {0, 1, 2, 3, 4}, 0)));
    // One 8 by 8 cell needs 9 bytes.
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{"Size: -1, expected: 9", "Warning!"}}));
}

TEST_F(BinaryImportFile, Z88dkBytesAreSkippedWhateverTheyHold) {
    auto g = MakeGraphic(8, 8, 1, false);
    // The first two bytes fill the z88dk prefix and are dropped. The nine after them become the
    // one cell as they are.
    std::vector<uint8_t> bytes = {0xEE, 0xDD, 1, 2, 3, 4, 5, 6, 7, 8, 0x47};
    ASSERT_TRUE(Import(*g, bytes, Options(GfxAttr, {0, 1, 2, 3, 4}, 0), 1));
    EXPECT_EQ(g->firstFrame->cells, std::vector<uint8_t>(bytes.begin() + 2, bytes.end()));
}

TEST_F(BinaryImportFile, SizesPerCellFollowTheDataKind) {
    struct Case {
        const char* what;
        int dataOutputted, attrMask;
        size_t bytesPerCell;
    };
    // Per cell and frame, mask pixels add 8 bytes to the 8 pixel rows and the attribute mask adds
    // one byte to the attribute, so both kinds with it make 8 + 8 + 1 + 1 = 18.
    const Case cases[] = {
        {"graphics only, mask", GfxOnly, 0, 16},
        {"attributes only with attribute mask", AttrOnly, 1, 2},
        {"attributes only without", AttrOnly, 0, 1},
        {"both with attribute mask", GfxAttr, 1, 18},
    };
    for (const Case& c : cases) {
        // 2 cells times 2 frames gives 4 cells, so the file holds 4 times the bytes per cell.
        auto g = MakeGraphic(16, 8, 2, true);  // 2 cells, 2 frames
        FillRandom(*g, 9);
        auto original = MakeGraphic(16, 8, 2, true);
        // Same seed as g, so original is g as it was before the import.
        FillRandom(*original, 9);
        const StreamOptions o = Options(c.dataOutputted, {0, 1, 2, 3, 4}, 0, 0, c.attrMask);
        std::vector<uint8_t> bytes(4 * c.bytesPerCell);
        // Counting up from 0x80 makes each byte's place in the file recognisable.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x80 + i);
        ASSERT_TRUE(Import(*g, bytes, o)) << c.what;
        if (c.dataOutputted == AttrOnly) {
            EXPECT_EQ(Pixels(*g), Pixels(*original)) << c.what;
            // Frame 0 cells A, B then their mask slots (skipped), then frame 1.
            const std::vector<uint8_t> expected = c.attrMask ? std::vector<uint8_t>{0x80, 0x81, 0x84, 0x85}
                                                             : std::vector<uint8_t>{0x80, 0x81, 0x82, 0x83};
            // Without the attribute mask, the four attributes take bytes 0x80 to 0x83 in order.
            EXPECT_EQ(FrameAttributes(*g), expected) << c.what;
        } else {
            // Any kind that carries graphics replaces pixels.
            EXPECT_NE(Pixels(*g), Pixels(*original)) << c.what;
        }
        if (c.dataOutputted == GfxOnly) {
            EXPECT_EQ(FrameAttributes(*g), FrameAttributes(*original)) << c.what;
        }
        // Mask attributes stay in every case, even with the attribute mask set.
        EXPECT_EQ(MaskAttributes(*g), MaskAttributes(*original)) << c.what;
    }
}

// Far beyond the 45000 bytes a fixed buffer would hold: read whole.
TEST_F(BinaryImportFile, LargeGraphicsReadBackWhole) {
    auto source = MakeGraphic(512, 256, 3, true);  // 2048 cells x 2 layers x 3 frames
    FillRandom(*source, 21);
    // The attribute mask is on, so each cell and frame takes 16 + 2 bytes.
    const StreamOptions o = Options(GfxAttr, {1, 0, 2, 3, 4}, InterleaveCharacter, 0, 1, 0, 0x07);
    ASSERT_TRUE(Export(*source, dir.File("big.bin"), o, 1));
    // Two z88dk bytes, then 2048 cells in 3 frames at 18 bytes each: 110594 bytes.
    EXPECT_EQ(dir.Read("big.bin").size(), 2 + 2048u * 3 * (16 + 2));
    auto target = MakeGraphic(512, 256, 3, true);
    // Read back with the same options and prefix, every pixel and frame attribute matches the
    // source.
    ASSERT_TRUE(ImportFrom(*target, dir.File("big.bin"), o, 1));
    EXPECT_EQ(Pixels(*target), Pixels(*source));
    EXPECT_EQ(FrameAttributes(*target), FrameAttributes(*source));
}

}  // namespace
