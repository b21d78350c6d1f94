/*
 * Checks how the export stream builder walks a graphic's cells, pixel rows, mask planes and frames
 * in the order the five sort keys give. It also checks how graphic rows and attribute bytes are
 * cut into blocks at the interleave level and joined, and that counts and block plans agree with
 * the stream. Worked cases compare streams as symbolic byte names from the fixture. Plain
 * references, written as five nested loops and an explicit join, are then compared byte for byte
 * with the real builder for every permutation of the sort keys and every option value in use.
 */
#include "files/export_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "files/export_fixture.h"

namespace {

using namespace export_fixture;

// Each entry is the key placed at that level, level 0 changing fastest, with keys numbered in the
// order sortKeyNames() lists them.
const std::vector<int> Default = {0, 1, 2, 3, 4};    // X char fastest
// Only the two lowest levels are swapped, so each cell's eight rows come out together before the
// next cell.
const std::vector<int> LineFirst = {1, 0, 2, 3, 4};  // Char line fastest

// "A0 A1 … A7" for a cell name with its prefix (mA, F1.A …).
std::string Rows(const std::string& cell) {
    std::string s;
    for (int r = 0; r < 8; ++r) s += cell + char('0' + r) + ' ';
    return s;
}
// The rows of two cells side by side, optionally with odd rows mirrored.
std::string Pairs(const std::string& a, const std::string& b, bool zigzag = false) {
    std::string s;
    for (int r = 0; r < 8; ++r) {
        // Only odd rows are mirrored, so row 1 reads "B1 A1" while rows 0 and 2 keep A before B.
        const bool mirror = zigzag && (r & 1);
        s += (mirror ? b : a) + char('0' + r) + ' ' + (mirror ? a : b) + char('0' + r) + ' ';
    }
    return s;
}

// One worked example: a graphic of width × height pixels with its frame count, an optional mask
// plane, the options, and the expected stream in symbolic names. The '|' marks only separate
// blocks for the reader; other tests write the same streams without them.
struct WorkedCase {
    const char* what;
    int width, height, frames;
    bool mask;
    StreamOptions options;
    std::string expected;
};

TEST(ExportStream, WorkedExamples) {
    // The attribute mask byte of the cases that use one; the expected strings call it t.
    const int t = 200;
    const WorkedCase cases[] = {
        {"2x1 by character", 16, 8, 1, false, Options(GfxAttr, Default, InterleaveCharacter),
         Pairs("A", "B") + "| aA aB"},
        {"2x1 zigzag", 16, 8, 1, false, Options(GfxAttr, Default, InterleaveCharacter, 0, 0, 1),
         Pairs("A", "B", true) + "| aA aB"},
        {"2x1 by line equals by character", 16, 8, 1, false, Options(GfxAttr, Default, InterleaveLine),
         Pairs("A", "B") + "| aA aB"},
        {"2x1 mask, graphic first", 16, 8, 1, true, Options(GfxAttr, Default, InterleaveCharacter),
         Pairs("A", "B") + "| aA aB | " + Pairs("mA", "mB")},
        {"2x1 mask first", 16, 8, 1, true, Options(GfxAttr, Default, InterleaveCharacter, 1),
         Pairs("mA", "mB") + "| " + Pairs("A", "B") + "| aA aB"},
        {"2x1 mask with attribute mask", 16, 8, 1, true,
         Options(GfxAttr, Default, InterleaveCharacter, 0, 1, 0, t),
         Pairs("A", "B") + "| aA aB | " + Pairs("mA", "mB") + "| t t"},
        {"1x2 mask, blocks of one cell", 8, 16, 1, true, Options(GfxAttr, Default, InterleaveCharacter),
         Rows("A") + "| aA | " + Rows("B") + "| aB | " + Rows("mA") + Rows("mB")},
        {"character by character, attributes first", 16, 8, 1, false,
         Options(AttrGfx, LineFirst, InterleaveCharacter), "aA | " + Rows("A") + "| aB | " + Rows("B")},
        {"char line fastest, by line", 16, 8, 1, false, Options(GfxAttr, LineFirst, InterleaveLine),
         Rows("A") + Rows("B") + "| aA aB"},
        {"char line fastest, sprite", 16, 8, 1, false, Options(GfxAttr, LineFirst, InterleaveSprite),
         Rows("A") + Rows("B") + "| aA aB"},
        {"two frames by character", 8, 8, 2, false, Options(GfxAttr, LineFirst, InterleaveCharacter),
         Rows("F0.A") + "| F0.aA | " + Rows("F1.A") + "| F1.aA"},
        // Further edges of the same rules.
        {"zigzag with X above char line mirrors nothing", 16, 8, 1, false,
         Options(GfxAttr, LineFirst, InterleaveLine, 0, 0, 1), Rows("A") + Rows("B") + "| aA aB"},
        {"mask case, mask first, mask key above the block", 8, 16, 1, true,
         Options(GfxAttr, Default, InterleaveCharacter, 1),
         Rows("mA") + Rows("mB") + Rows("A") + "| aA | " + Rows("B") + "| aB"},
        {"mask key below the block: attributes once per block", 16, 8, 1, true,
         Options(GfxAttr, {0, 1, 3, 2, 4}, InterleaveColumn),
         Pairs("A", "B") + Pairs("mA", "mB") + "| aA aB"},
        {"frames at level 4 give one block, like sprite", 8, 8, 2, false,
         Options(GfxAttr, LineFirst, InterleaveFrames), Rows("F0.A") + Rows("F1.A") + "| F0.aA F1.aA"},
        {"attribute mask without a mask emits no t", 16, 8, 1, false,
         Options(AttrOnly, Default, InterleaveLine, 0, 1, 0, t), "aA aB"},
        {"attributes only with attribute mask", 16, 8, 1, true,
         Options(AttrOnly, Default, InterleaveLine, 0, 1, 0, t), "aA aB t t"},
        {"attributes only, mask first, attribute mask", 16, 8, 1, true,
         Options(AttrOnly, Default, InterleaveLine, 1, 1, 0, t), "t t aA aB"},
        {"graphics only ignores interleave", 16, 8, 1, true, Options(GfxOnly, Default, InterleaveSprite),
         Pairs("A", "B") + Pairs("mA", "mB")},
        {"zigzag changes no attribute, nor a one-cell-wide graphic", 8, 16, 1, false,
         Options(GfxAttr, Default, InterleaveCharacter, 0, 0, 1), Rows("A") + "| aA | " + Rows("B") + "| aB"},
    };
    for (const WorkedCase& c : cases) {
        auto g = MakeGraphic(c.width, c.height, c.frames, c.mask);
        // Cases without an attribute mask byte name their bytes with 255 in its place.
        const auto names = NameBytes(*g, c.options.attrMaskByte ? c.options.attrMaskByte : 255);
        EXPECT_EQ(Symbolic(BuildExportStream(*g, c.options), names), Canonical(c.expected)) << c.what;
    }
}

// A single cell is one block under every interleave value in use, so each gives the eight rows and
// then the one attribute.
TEST(ExportStream, OneCellGivesRowsThenAttributeForEveryInterleave) {
    auto g = MakeGraphic(8, 8, 1, false);
    const auto names = NameBytes(*g, 255);
    for (int interleave : {0, 1, 2, 4, 5}) {
        EXPECT_EQ(Symbolic(BuildExportStream(*g, Options(GfxAttr, Default, interleave)), names),
                  Canonical(Rows("A") + "aA"))
            << interleave;
    }
}

// With layers cut back to 1, the walk takes only the graphic planes, even with maskFirst set. The
// graphic count is 2 cells × 8 rows = 16.
TEST(ExportStream, LeftoverMaskPlanesOfAGraphicWithoutMaskAreIgnored) {
    auto g = MakeGraphic(16, 8, 1, true);
    const auto names = NameBytes(*g, 255);
    g->layers = 1;  // as after Use mask was switched off again
    EXPECT_EQ(Symbolic(BuildExportStream(*g, Options(GfxAttr, Default, InterleaveCharacter, 1)), names),
              Canonical(Pairs("A", "B") + "aA aB"));
    EXPECT_EQ(CountExportStreams(*g, Options(GfxAttr, Default, 1)).graphicCount, 16u);
}

TEST(ExportStream, CountsFollowLayersFramesAndAttributeMask) {
    struct Case {
        int w, h, frames;
        bool mask;
        int dataOutputted, attrMask;
        size_t graphic, attributes, data;
    };
    // For example, 20 × 12 pixels is 3 × 2 cells, so with a mask and 2 frames the graphic is 6 × 8
    // × 2 × 2 = 192 bytes with only 12 attributes, the mask adding none without an attribute mask.
    // With an attribute mask each mask cell adds one, as the 4 attributes of the 2-cell AttrGfx
    // case show.
    const Case cases[] = {
        {16, 8, 1, false, GfxAttr, 0, 16, 2, 18}, {16, 8, 1, true, GfxAttr, 0, 32, 2, 34},
        {16, 8, 1, true, AttrGfx, 1, 32, 4, 36},  {16, 8, 3, true, GfxOnly, 1, 96, 12, 96},
        {16, 8, 3, false, AttrOnly, 1, 48, 6, 6}, {20, 12, 2, true, AttrOnly, 0, 3 * 2 * 2 * 16, 12, 12},
    };
    for (const Case& c : cases) {
        auto g = MakeGraphic(c.w, c.h, c.frames, c.mask);
        const StreamCounts n = CountExportStreams(*g, Options(c.dataOutputted, Default, 0, 0, c.attrMask));
        EXPECT_EQ(n.graphicCount, c.graphic);
        EXPECT_EQ(n.attributeCount, c.attributes);
        EXPECT_EQ(n.dataCount, c.data);
        // The built stream's length must equal the counted data size.
        EXPECT_EQ(BuildExportStream(*g, Options(c.dataOutputted, Default, 0, 0, c.attrMask)).size(), c.data);
    }
}

// Five plain nested loops, level 4 outermost, each running over the count
// of the key at its level (counts by key); visit gets the counter of every key.
template <typename Visit>
void PlainWalk(const int (&counts)[5], const StreamOptions& o, Visit visit) {
    // c holds the counter of each level, and key holds the same counters indexed by key.
    int c[5];
    int key[5];
    // Each loop's bound is the count of the key placed at its level, so level 4 runs slowest.
    for (c[4] = 0; c[4] < counts[o.sortPriorities[4]]; ++c[4])
        for (c[3] = 0; c[3] < counts[o.sortPriorities[3]]; ++c[3])
            for (c[2] = 0; c[2] < counts[o.sortPriorities[2]]; ++c[2])
                for (c[1] = 0; c[1] < counts[o.sortPriorities[1]]; ++c[1])
                    for (c[0] = 0; c[0] < counts[o.sortPriorities[0]]; ++c[0]) {
                        // Re-indexes level counters by key: with LineFirst, c[0] is the char line
                        // and c[1] the X char.
                        for (int level = 0; level < 5; ++level) key[o.sortPriorities[level]] = c[level];
                        visit(key);
                    }
}

// A plain rendering of the walk, one nested loop per level and one byte per
// step, against which the strided walk is checked for every order.
std::vector<uint8_t> ReferenceGraphicStream(const Graphic& g, const StreamOptions& o) {
    const CellPlane& first = *g.firstFrame;
    // Indexed by key; the 8 is the pixel rows of a cell.
    const int counts[5] = {first.widthChars, 8, first.heightChars, g.layers, g.frameCount};
    int levelOf[SortKeyCount];
    // levelOf inverts sortPriorities, giving the level of each key.
    for (int i = 0; i < SortKeyCount; ++i) levelOf[o.sortPriorities[i]] = i;
    std::vector<uint8_t> out;
    PlainWalk(counts, o, [&](const int(&key)[5]) {
        // Frame counts from 1, hence the +1 on the zero-based counter.
        const CellPlane* frame = g.Frame(key[KeyFrameNumber] + 1);
        // With two layers, the layer whose counter equals maskFirst is the graphic plane and the
        // other is the mask. With one layer the counter is always 0 and the frame itself is read.
        const CellPlane* plane = g.layers == 2 && key[KeyMask] != o.maskFirst ? frame->mask : frame;
        int x = key[KeyXChar];
        const int line = key[KeyCharLine], y = key[KeyYChar];
        if (o.zigZag && levelOf[KeyXChar] < levelOf[KeyCharLine] && (line & 1)) x = first.widthChars - 1 - x;
        out.push_back(plane->Cell(x, y)[line]);
    });
    return out;
}

TEST(ExportStream, GraphicStreamMatchesPlainWalkForEveryOrder) {
    // 24 × 16 pixels, 2 frames and a mask give counts 3, 8, 2, 2, 2, all above 1, so a wrong level
    // order changes the output.
    auto g = MakeGraphic(24, 16, 2, true);
    FillRandom(*g, 7);
    std::vector<int> sort = {0, 1, 2, 3, 4};
    // next_permutation from the sorted start visits all 120 orders of the five keys, each with
    // both maskFirst and zigzag settings.
    do {
        for (int maskFirst : {0, 1})
            for (int zig : {0, 1}) {
                const StreamOptions o = Options(GfxOnly, sort, 0, maskFirst, 0, zig);
                ASSERT_EQ(BuildGraphicStream(*g, o), ReferenceGraphicStream(*g, o))
                    << sort[0] << sort[1] << sort[2] << sort[3] << sort[4] << " mf" << maskFirst << " z"
                    << zig;
            }
    } while (std::next_permutation(sort.begin(), sort.end()));
}

// The attribute walk and the join in the same plain form: the attribute at
// every position of the five loops (Char line once), and blocks cut by the
// level L, with the mask case recognised from the two counts.
std::vector<uint8_t> ReferenceAttributeStream(const Graphic& g, const StreamOptions& o) {
    const CellPlane& first = *g.firstFrame;
    // Char line counts 1 here, so each cell's attribute is taken once per position of the other
    // four keys.
    const int counts[5] = {first.widthChars, 1, first.heightChars, g.layers, g.frameCount};
    std::vector<uint8_t> out;
    PlainWalk(counts, o, [&](const int(&key)[5]) {
        // Byte 8 of a cell is its attribute, and only the graphic layer carries it. A mask layer's
        // position adds the attribute mask byte when attrMask is 1, and nothing otherwise.
        if (g.layers == 1 || key[KeyMask] == o.maskFirst)
            out.push_back(g.Frame(key[KeyFrameNumber] + 1)->Cell(key[KeyXChar], key[KeyYChar])[8]);
        else if (o.attrMask == 1)
            out.push_back(uint8_t(o.attrMaskByte));
    });
    return out;
}

std::vector<uint8_t> ReferenceExportStream(const Graphic& g, const StreamOptions& o) {
    const std::vector<uint8_t> gfx = ReferenceGraphicStream(g, o), attr = ReferenceAttributeStream(g, o);
    // A single kind of output is the plain stream, with no join.
    if (o.dataOutputted == GfxOnly) return gfx;
    if (o.dataOutputted == AttrOnly) return attr;
    const CellPlane& first = *g.firstFrame;
    // Counts by key, plus a sixth key for the sprite that counts 1 and sits at level 5, above
    // every other.
    const size_t counts[6] = {size_t(first.widthChars), 8, size_t(first.heightChars), size_t(g.layers),
                              size_t(g.frameCount),     1};
    int levelOf[6];
    for (int i = 0; i < SortKeyCount; ++i) levelOf[o.sortPriorities[i]] = i;
    levelOf[KeySprite] = 5;
    // Sprite interleave names that sixth key; the other interleave values index the keys directly.
    const int named = o.interleave == InterleaveSprite ? int(KeySprite) : o.interleave;
    // A block runs up to the higher of the Char line level and the interleave key's level, so
    // every block holds all eight rows of what it covers.
    const int L = std::max(levelOf[KeyCharLine], levelOf[named]);
    auto keyAt = [&](int level) {
        for (int k = 0; k < 6; ++k)
            if (levelOf[k] == level) return k;
        return -1;
    };
    size_t G = 1;
    // G is the graphic bytes per block: the product of the counts at levels 0 to L.
    for (int i = 0; i <= L; ++i) G *= counts[keyAt(i)];
    // Normally there is one attribute per eight graphic bytes. Q is how many consecutive blocks
    // belong to one plane.
    size_t A = G / 8, Q = 1;
    const size_t N = gfx.size() / G;
    // With a mask and no attribute mask, two layers of 8 rows share each attribute, giving exactly
    // 16 graphic bytes per attribute.
    const bool maskCase = gfx.size() == 16 * attr.size();
    bool alternating = false;
    // With the mask key inside the block, each block holds both planes. Example: sort {0,1,3,2,4}
    // with Column interleave gives L = 3, G = 2 × 8 × 2 × 1 = 32 and A = 32 / 16 = 2.
    if (maskCase && levelOf[KeyMask] < L) {
        A = G / 16;
    } else if (maskCase) {
        // With the mask key above the block, each whole block is either graphic or mask. Q
        // multiplies the counts between the block level and the mask level: 2 for an 8 × 16
        // graphic by character, giving graphic, graphic, mask, mask.
        alternating = true;
        for (int i = L + 1; i < levelOf[KeyMask]; ++i) Q *= counts[keyAt(i)];
    }
    std::vector<uint8_t> out;
    size_t gi = 0, ai = 0;
    for (size_t j = 0; j < N; ++j) {
        // Mask blocks take no attributes. In the 8 × 16 case, j = 0 and 1 have j / 2 even and take
        // A = 1, while j = 2 and 3 take 0.
        const size_t a = !alternating || int((j / Q) % 2) == o.maskFirst ? A : 0;
        std::vector<uint8_t> gPart(gfx.begin() + ptrdiff_t(gi), gfx.begin() + ptrdiff_t(gi + G));
        std::vector<uint8_t> aPart(attr.begin() + ptrdiff_t(ai), attr.begin() + ptrdiff_t(ai + a));
        gi += G;
        ai += a;
        // AttrGfx puts each block's attributes before its graphic bytes.
        if (o.dataOutputted == AttrGfx) std::swap(gPart, aPart);
        out.insert(out.end(), gPart.begin(), gPart.end());
        out.insert(out.end(), aPart.begin(), aPart.end());
    }
    // Both streams must be used up exactly by the blocks.
    EXPECT_EQ(gi, gfx.size());
    EXPECT_EQ(ai, attr.size());
    return out;
}

TEST(ExportStream, DataMatchPlainWalkAndJoinForEveryOption) {
    for (bool mask : {true, false}) {
        auto g = MakeGraphic(24, 16, 3, mask);
        FillRandom(*g, mask ? 17 : 18);
        std::vector<int> sort = {0, 1, 2, 3, 4};
        do {
            // This covers all four dataOutputted values, every interleave value in use, both mask
            // orders and attribute mask settings, with zigzag on and a nonzero attribute mask
            // byte, over all 120 sort orders, with and without a mask plane.
            for (int data = 0; data < 4; ++data)
                for (int interleave : {0, 1, 2, 4, 5})
                    for (int maskFirst : {0, 1})
                        for (int attrMask : {0, 1}) {
                            const StreamOptions o =
                                Options(data, sort, interleave, maskFirst, attrMask, 1, 0xA5);
                            ASSERT_EQ(BuildExportStream(*g, o), ReferenceExportStream(*g, o))
                                << "mask " << mask << " data " << data << " sort " << sort[0] << sort[1]
                                << sort[2] << sort[3] << sort[4] << " i" << interleave << " mf" << maskFirst
                                << " am" << attrMask;
                        }
        } while (std::next_permutation(sort.begin(), sort.end()));
    }
}

TEST(ExportStream, BlockPlanOfTheWorkedExamples) {
    struct Case {
        int w, h;
        bool mask;
        std::vector<int> sort;
        int interleave, attrMask;
        size_t g, a, n, q;
        bool alternating;
    };
    // The plan fields match the reference's G, A, N, Q and alternating. For example, 16 × 8 with a
    // mask by character gives G = 16, A = 2, two blocks, Q = 1 and alternating planes. An
    // attribute mask ends the alternation, because 4 attributes break the 16-to-1 ratio.
    const Case cases[] = {
        {16, 8, false, Default, InterleaveCharacter, 0, 16, 2, 1, 1, false},
        {16, 8, true, Default, InterleaveCharacter, 0, 16, 2, 2, 1, true},
        {8, 16, true, Default, InterleaveCharacter, 0, 8, 1, 4, 2, true},
        {16, 8, true, Default, InterleaveCharacter, 1, 16, 2, 2, 1, false},
        {16, 8, true, {0, 1, 3, 2, 4}, InterleaveColumn, 0, 32, 2, 1, 1, false},
        {16, 8, false, LineFirst, InterleaveSprite, 0, 16, 2, 1, 1, false},
    };
    for (const Case& c : cases) {
        auto g = MakeGraphic(c.w, c.h, 1, c.mask);
        const BlockPlan p = MakeBlockPlan(*g, Options(GfxAttr, c.sort, c.interleave, 0, c.attrMask));
        EXPECT_EQ(p.graphicBytes, c.g);
        EXPECT_EQ(p.attributeBytes, c.a);
        EXPECT_EQ(p.blockCount, c.n);
        EXPECT_EQ(p.planeRun, c.q);
        EXPECT_EQ(p.alternatingPlanes, c.alternating);
    }
}

TEST(ExportStream, OptionValuesOutsideTheirRangesAreTakenAsDefaults) {
    auto g = MakeGraphic(16, 8, 1, false);
    const auto names = NameBytes(*g, 255);
    const std::string byLine =
        Symbolic(BuildExportStream(*g, Options(GfxAttr, Default, InterleaveLine)), names);
    // Interleave 3 lies between the values in use, {0,0,2,3,4} repeats a key, and dataOutputted 7
    // is past the four kinds. Each gives the same stream as Gfx+Attr by line in the default order.
    EXPECT_EQ(Symbolic(BuildExportStream(*g, Options(GfxAttr, Default, 3)), names), byLine);
    EXPECT_EQ(Symbolic(BuildExportStream(*g, Options(GfxAttr, {0, 0, 2, 3, 4}, InterleaveLine)), names),
              byLine);
    EXPECT_EQ(Symbolic(BuildExportStream(*g, Options(7, Default, InterleaveLine)), names), byLine);
}

TEST(ExportStream, AGraphicMissingAMaskPlaneYieldsNothing) {
    auto g = MakeGraphic(16, 8, 2, true);
    // Frame 2 keeps the graphic's two layers but loses its mask plane.
    delete g->firstFrame->next->mask;
    g->firstFrame->next->mask = nullptr;
    // Such a graphic is not streamable: building yields nothing, and an import refuses even a
    // buffer of the counted size.
    EXPECT_FALSE(StreamableGraphic(*g));
    EXPECT_TRUE(BuildExportStream(*g, Options(GfxAttr, Default, 0)).empty());
    std::vector<uint8_t> data(CountExportStreams(*g, Options(GfxAttr, Default, 0)).dataCount);
    EXPECT_FALSE(ScatterImportStream(*g, Options(GfxAttr, Default, 0), data.data(), data.size()));
}

TEST(ExportStream, NamesOfTheOptionValues) {
    EXPECT_EQ(dataOutputtedNames(), (std::array<std::string, 4>{"Gfx+Attr", "Attr+Gfx", "Gfx", "Attr"}));
    EXPECT_EQ(sortKeyNames(),
              (std::array<std::string, 5>{"X char", "Char line", "Y char", "Mask", "Frame number"}));
    EXPECT_EQ(interleaveNames(),
              (std::array<std::string, 5>{"Line", "Character", "Column", "Frames", "Sprite"}));
    // Frames and Sprite are named by their values, which lie past Column's.
    EXPECT_EQ(InterleaveName(InterleaveFrames), "Frames");
    EXPECT_EQ(InterleaveName(InterleaveSprite), "Sprite");
    EXPECT_EQ(InterleaveName(InterleaveColumn), "Column");
}

}  // namespace
