/*
 * Lays out a graphic's frames as one linear byte stream and reads such a stream back into them.
 * Pixel bytes follow five nested loops whose order the sort priorities give, level 0 fastest; a
 * Walk holds those loops and the planes they read. WalkGraphic and WalkAttributes visit the bytes
 * in stream order, the attribute walk with the Char line loop cut to one pass. For the joined
 * kinds a BlockPlan cuts both streams into blocks that ForEachJoinPart alternates, so export and
 * import share one order and differ only in the direction of copying. Every entry point normalises
 * its options before use.
 */
#include "files/export_stream.h"

#include <algorithm>
#include <cstring>

#include "graphic/graphic.h"
#include "graphic/translate.h"

namespace {

// Interleave by sprite maps to this level, one above the five real ones, so its block spans every
// loop and with it the whole stream.
constexpr int SpriteLevel = SortKeyCount;  // KeySprite, above every real key

// Where the walk reads: the loop order and counts, and per frame and KeyMask
// counter value the plane that counter selects.
template <typename Byte>
struct Walk {
    // keyAt and levelOf are inverse maps between loop levels and keys.
    int keyAt[SortKeyCount];     // key at each level, level 0 fastest
    int levelOf[SortKeyCount];   // level of each key
    size_t count[SortKeyCount];  // count of the key at each level
    int widthChars = 0;
    int heightChars = 0;
    int layers = 1;
    int maskFirst = 0;
    // Set only for pixel walks with zigzag 1 when X loops inside Char line; odd pixel lines then
    // run right to left.
    bool mirror = false;        // zigzag in effect
    // With one layer there is one plane per frame; with two, the mask counter equal to maskFirst
    // selects the frame's own cells and the other counter its mask's cells.
    std::vector<Byte*> planes;  // planes[frame * layers + mask counter]
    std::vector<Byte*> frames;  // the frame itself, for attributes
};

// True when the priorities hold each key from 0 to SortKeyCount − 1 exactly once; a repeated or
// out-of-range key fails.
bool IsPermutation(const int (&keys)[SortKeyCount]) {
    bool seen[SortKeyCount] = {};
    for (int k : keys) {
        if (k < 0 || k >= SortKeyCount || seen[k]) return false;
        seen[k] = true;
    }
    return true;
}

// The mask loop runs twice only with two layers, and a negative frame count counts as none; any
// other key gives 1.
size_t GraphicKeyCount(const Graphic& g, int key) {
    const CellPlane& f = *g.firstFrame;
    switch (key) {
        case KeyXChar:
            return size_t(f.widthChars);
        case KeyCharLine:
            return 8;
        case KeyYChar:
            return size_t(f.heightChars);
        case KeyMask:
            return size_t(g.layers == 2 ? 2 : 1);
        case KeyFrameNumber:
            return size_t(std::max(g.frameCount, 0));
        default:
            return 1;
    }
}

int InterleaveKey(int interleave) { return interleave == InterleaveSprite ? KeySprite : interleave; }

template <typename Byte, typename G>
Walk<Byte> MakeWalk(G& graphic, const StreamOptions& o, bool attributes) {
    Walk<Byte> w;
    for (int i = 0; i < SortKeyCount; ++i) {
        w.keyAt[i] = o.sortPriorities[i];
        w.levelOf[o.sortPriorities[i]] = i;
    }
    for (int i = 0; i < SortKeyCount; ++i) {
        const int key = w.keyAt[i];
        w.count[i] = attributes && key == KeyCharLine ? 1 : GraphicKeyCount(graphic, key);
    }
    w.widthChars = graphic.firstFrame->widthChars;
    w.heightChars = graphic.firstFrame->heightChars;
    w.layers = graphic.layers == 2 ? 2 : 1;
    w.maskFirst = o.maskFirst;
    // Reversing X on odd lines needs X to run inside Char line; with Char line inside X, zigzag
    // has no effect.
    w.mirror = !attributes && o.zigZag == 1 && w.levelOf[KeyXChar] < w.levelOf[KeyCharLine];
    // Frames are taken along next until frameCount of them are collected or the list ends.
    for (auto* f = graphic.firstFrame; f && int(w.frames.size()) < graphic.frameCount; f = f->next) {
        w.frames.push_back(f->cells.data());
        for (int m = 0; m < w.layers; ++m)
            w.planes.push_back(w.layers == 1 || m == w.maskFirst ? f->cells.data() : f->mask->cells.data());
    }
    return w;
}

// Steps the loop counters from level `from` upwards like an odometer and
// keeps each key's value in step; false once the outermost loop has ended.
template <typename Byte>
bool Advance(const Walk<Byte>& w, size_t (&counter)[SortKeyCount], size_t (&value)[SortKeyCount], int from) {
    // Counters below from are left alone. Example with counts 3 and 8 at levels 0 and 1, counters
    // 2 and 5, from 0: level 0 wraps to 0 and level 1 moves to 6.
    for (int i = from; i < SortKeyCount; ++i) {
        if (++counter[i] < w.count[i]) {
            value[w.keyAt[i]] = counter[i];
            return true;
        }
        counter[i] = 0;
        value[w.keyAt[i]] = 0;
    }
    return false;
}

// Calls visit(byte pointer) for every pixel byte in stream order. The
// innermost level runs as a strided loop when its key moves inside one plane.
template <typename Byte, typename Visit>
void WalkGraphic(const Walk<Byte>& w, Visit&& visit) {
    // A loop with no passes means an empty stream; without this return the first pass would visit
    // position 0, which does not exist.
    for (size_t c : w.count)
        if (c == 0) return;
    // Cells are stored row after row, CellBytes each, so the cell below lies one row of cells
    // further on.
    const ptrdiff_t rowStride = ptrdiff_t(w.widthChars) * CellBytes;
    size_t counter[SortKeyCount] = {};
    size_t value[SortKeyCount] = {};  // counter of each key
    const int innerKey = w.keyAt[0];
    const size_t innerCount = w.count[0];
    // Byte of pixel line line of cell (x, y); on odd lines of a mirrored walk x counts from the
    // right edge.
    auto address = [&](size_t frame, size_t m, size_t x, size_t line, size_t y) {
        if (w.mirror && (line & 1)) x = size_t(w.widthChars) - 1 - x;
        return w.planes[frame * w.layers + m] + (y * w.widthChars + x) * CellBytes + line;
    };
    for (;;) {
        const size_t f = value[KeyFrameNumber], m = value[KeyMask], x = value[KeyXChar],
                     line = value[KeyCharLine], y = value[KeyYChar];
        switch (innerKey) {
            case KeyXChar: {
                // On a mirrored line address turns x 0 into the rightmost cell and the step goes
                // left: with widthChars 4 the cells run 3, 2, 1, 0.
                const bool mirrored = w.mirror && (line & 1);
                Byte* base = address(f, m, 0, line, y);
                const ptrdiff_t step = mirrored ? -CellBytes : CellBytes;
                ptrdiff_t off = 0;
                for (size_t k = 0; k < innerCount; ++k, off += step) visit(base + off);
                break;
            }
            case KeyCharLine: {
                Byte* base = address(f, m, x, 0, y);  // no zigzag: X lies above Char line
                // A cell's line bytes lie next to each other, so this pass is a plain run of
                // bytes.
                for (size_t k = 0; k < innerCount; ++k) visit(base + k);
                break;
            }
            case KeyYChar: {
                Byte* base = address(f, m, x, line, 0);
                ptrdiff_t off = 0;
                for (size_t k = 0; k < innerCount; ++k, off += rowStride) visit(base + off);
                break;
            }
            case KeyMask:
                // The two planes are separate buffers, so each step looks up its own address.
                for (size_t k = 0; k < innerCount; ++k) visit(address(f, k, x, line, y));
                break;
            default:
                // After normalising, the only key left here is Frame number, and each frame is its
                // own buffer.
                for (size_t k = 0; k < innerCount; ++k) visit(address(k, m, x, line, y));
                break;
        }
        // Level 0 was stepped through by the inner loop, so the odometer resumes at level 1.
        if (!Advance(w, counter, value, 1)) return;
    }
}

// Calls frameAttr(attribute pointer) where the frame's attribute stands in
// the attribute walk and maskSlot() at the mask plane's positions (only when
// attrMask is 1; with 0 they hold nothing).
template <typename Byte, typename FrameAttr, typename MaskSlot>
void WalkAttributes(const Walk<Byte>& w, bool attrMask, FrameAttr&& frameAttr, MaskSlot&& maskSlot) {
    for (size_t c : w.count)
        if (c == 0) return;
    size_t counter[SortKeyCount] = {};
    size_t value[SortKeyCount] = {};
    for (;;) {
        // One byte per loop position: the frame's attribute at the maskFirst counter and a slot at
        // the other counter only with attrMask, giving the positions × 2 or × 1 bytes that
        // CountExportStreams counts.
        if (w.layers == 1 || int(value[KeyMask]) == w.maskFirst) {
            const size_t cell = value[KeyYChar] * w.widthChars + value[KeyXChar];
            frameAttr(w.frames[value[KeyFrameNumber]] + cell * CellBytes + CellAttributeOffset);
        } else if (attrMask) {
            maskSlot();
        }
        // Here level 0 moves one value at a time, so Advance starts from level 0.
        if (!Advance(w, counter, value, 0)) return;
    }
}

}  // namespace

StreamOptions MakeStreamOptions(const OutputOptions& options) {
    StreamOptions s;
    s.dataOutputted = options.dataOutputted;
    std::copy(options.sortPriorities, options.sortPriorities + SortKeyCount, s.sortPriorities);
    s.maskFirst = options.maskFirst;
    s.zigZag = options.zigZag;
    s.attrMask = options.attrMask;
    s.attrMaskByte = options.AttrMaskByte();
    s.interleave = options.interleave;
    return s;
}

// sort0 is the key of level 0, the fastest loop.
StreamOptions MakeStreamOptions(int dataOutputted, int sort0, int sort1, int sort2, int sort3, int sort4,
                                int maskFirst, int zigZag, int attrMask, int attrMaskByte, int interleave) {
    StreamOptions s;
    s.dataOutputted = dataOutputted;
    const int sort[SortKeyCount] = {sort0, sort1, sort2, sort3, sort4};
    std::copy(sort, sort + SortKeyCount, s.sortPriorities);
    s.maskFirst = maskFirst;
    s.zigZag = zigZag;
    s.attrMask = attrMask;
    s.attrMaskByte = attrMaskByte;
    s.interleave = interleave;
    return s;
}

// Out-of-range data kinds become GfxAttr and a sort order that is no permutation becomes the
// default one, so walks can index by key; a flag of 2 becomes 0, and attrMaskByte keeps its low
// eight bits.
StreamOptions NormalizedStreamOptions(const StreamOptions& options) {
    StreamOptions s = options;
    if (s.dataOutputted < GfxAttr || s.dataOutputted > AttrOnly) s.dataOutputted = GfxAttr;
    if (!IsPermutation(s.sortPriorities)) {
        const StreamOptions defaults;
        std::copy(defaults.sortPriorities, defaults.sortPriorities + SortKeyCount, s.sortPriorities);
    }
    s.interleave = ValidInterleave(s.interleave);
    // The flags count only as 1.
    s.maskFirst = s.maskFirst == 1;
    s.zigZag = s.zigZag == 1;
    s.attrMask = s.attrMask == 1;
    s.attrMaskByte &= 0xFF;
    return s;
}

// Each of frameCount frames along next must exist, match the first frame's size in characters and
// hold at least its cell bytes, and with two layers so must its mask; a frame count of 0 passes.
bool StreamableGraphic(const Graphic& graphic) {
    const CellPlane* first = graphic.firstFrame;
    if (!first || graphic.frameCount < 0) return false;
    const size_t cellBytes = size_t(first->widthChars) * first->heightChars * CellBytes;
    auto sameSize = [&](const CellPlane* p) {
        return p && p->widthChars == first->widthChars && p->heightChars == first->heightChars &&
               p->cells.size() >= cellBytes;
    };
    const CellPlane* f = first;
    for (int i = 0; i < graphic.frameCount; ++i, f = f->next) {
        if (!sameSize(f)) return false;
        if (graphic.layers == 2 && !sameSize(f->mask)) return false;
    }
    return true;
}

// Example: 2 × 3 characters, 4 frames, two layers, attrMask 1: 24 positions, 24 × 8 × 2 = 384
// graphic bytes, 48 attribute bytes, 432 for Gfx+Attr.
StreamCounts CountExportStreams(const Graphic& graphic, const StreamOptions& options) {
    const StreamOptions o = NormalizedStreamOptions(options);
    StreamCounts c;
    if (!graphic.firstFrame) return c;
    const size_t positions = size_t(graphic.firstFrame->widthChars) *
                             size_t(graphic.firstFrame->heightChars) *
                             size_t(std::max(graphic.frameCount, 0));
    const size_t layers = graphic.layers == 2 ? 2 : 1;
    c.graphicCount = positions * 8 * layers;
    c.attributeCount = positions * (layers == 2 && o.attrMask ? 2 : 1);
    switch (o.dataOutputted) {
        case GfxOnly:
            c.dataCount = c.graphicCount;
            break;
        case AttrOnly:
            c.dataCount = c.attributeCount;
            break;
        default:
            c.dataCount = c.graphicCount + c.attributeCount;
            break;
    }
    return c;
}

// A block covers every loop up to the higher of Char line's level and the interleave key's level,
// so it holds whole eight-line cells, one attribute per eight pixel bytes before the mask cases
// below.
BlockPlan MakeBlockPlan(const Graphic& graphic, const StreamOptions& options) {
    const StreamOptions o = NormalizedStreamOptions(options);
    BlockPlan plan;
    if (!graphic.firstFrame) return plan;
    int levelOf[KeySprite + 1];
    size_t countAt[SpriteLevel + 1];
    for (int i = 0; i < SortKeyCount; ++i) {
        levelOf[o.sortPriorities[i]] = i;
        countAt[i] = GraphicKeyCount(graphic, o.sortPriorities[i]);
    }
    levelOf[KeySprite] = SpriteLevel;
    countAt[SpriteLevel] = 1;
    const int top = std::max(levelOf[KeyCharLine], levelOf[InterleaveKey(o.interleave)]);
    plan.graphicBytes = 1;
    // Example: X at level 0, Char line at level 1, interleave key at or below level 1, widthChars
    // 4: 4 × 8 = 32 pixel bytes and 4 attributes per block, one character row.
    for (int i = 0; i <= top; ++i) plan.graphicBytes *= countAt[i];
    plan.attributeBytes = plan.graphicBytes / 8;
    const StreamCounts counts = CountExportStreams(graphic, o);
    plan.blockCount = plan.graphicBytes ? counts.graphicCount / plan.graphicBytes : 0;
    plan.graphicPlane = o.maskFirst;
    // With two layers and no mask attributes only one plane has attributes: a mask loop inside the
    // block halves the attributes per pixel byte, one outside makes blocks alternate between
    // planes.
    if (graphic.layers == 2 && !o.attrMask) {
        if (levelOf[KeyMask] < top) {
            plan.attributeBytes = plan.graphicBytes / 16;
        } else {
            plan.alternatingPlanes = true;
            plan.planeRun = 1;
            // planeRun counts consecutive blocks of one plane, the product of the loops between
            // top and the mask level: 3 Y chars × 2 frames gives 6.
            for (int i = top + 1; i < levelOf[KeyMask]; ++i) plan.planeRun *= countAt[i];
        }
    }
    return plan;
}

std::vector<uint8_t> BuildGraphicStream(const Graphic& graphic, const StreamOptions& options) {
    const StreamOptions o = NormalizedStreamOptions(options);
    // An unstreamable graphic gives an empty stream rather than a partial one.
    if (!StreamableGraphic(graphic)) return {};
    std::vector<uint8_t> out(CountExportStreams(graphic, o).graphicCount);
    if (out.empty()) return out;
    const auto walk = MakeWalk<const uint8_t>(graphic, o, false);
    uint8_t* dst = out.data();
    WalkGraphic(walk, [&dst](const uint8_t* p) { *dst++ = *p; });
    return out;
}

std::vector<uint8_t> BuildAttributeStream(const Graphic& graphic, const StreamOptions& options) {
    const StreamOptions o = NormalizedStreamOptions(options);
    if (!StreamableGraphic(graphic)) return {};
    std::vector<uint8_t> out(CountExportStreams(graphic, o).attributeCount);
    if (out.empty()) return out;
    const auto walk = MakeWalk<const uint8_t>(graphic, o, true);
    uint8_t* dst = out.data();
    const uint8_t maskByte = uint8_t(o.attrMaskByte);
    // Mask-plane slots, present only with attrMask, take the fixed attrMaskByte.
    WalkAttributes(
        walk, o.attrMask, [&dst](const uint8_t* p) { *dst++ = *p; }, [&dst, maskByte] { *dst++ = maskByte; });
    return out;
}

namespace {
// The parts of the joined stream in output order: each block's graphic
// bytes, with its attribute bytes (possibly none) before or after them.
template <typename Part>
void ForEachJoinPart(const BlockPlan& plan, bool attributesFirst, Part part) {
    // Export copies from the split streams into this order and import copies out of it, so both
    // share one layout.
    for (size_t j = 0; j < plan.blockCount; ++j) {
        const size_t attributeBytes = plan.CarriesAttributes(j) ? plan.attributeBytes : 0;
        if (attributesFirst) part(false, attributeBytes);
        part(true, plan.graphicBytes);
        if (!attributesFirst) part(false, attributeBytes);
    }
}
}  // namespace

std::vector<uint8_t> BuildExportStream(const Graphic& graphic, const StreamOptions& options) {
    const StreamOptions o = NormalizedStreamOptions(options);
    if (o.dataOutputted == GfxOnly) return BuildGraphicStream(graphic, o);
    if (o.dataOutputted == AttrOnly) return BuildAttributeStream(graphic, o);
    const std::vector<uint8_t> gfx = BuildGraphicStream(graphic, o);
    const std::vector<uint8_t> attr = BuildAttributeStream(graphic, o);
    if (gfx.empty() && attr.empty()) return {};
    const BlockPlan plan = MakeBlockPlan(graphic, o);
    std::vector<uint8_t> out(gfx.size() + attr.size());
    const uint8_t* g = gfx.data();
    const uint8_t* a = attr.data();
    uint8_t* dst = out.data();
    // AttrGfx puts each block's attributes before its pixels.
    ForEachJoinPart(plan, o.dataOutputted == AttrGfx, [&](bool graphicPart, size_t bytes) {
        const uint8_t*& src = graphicPart ? g : a;
        std::memcpy(dst, src, bytes);
        dst += bytes;
        src += bytes;
    });
    return out;
}

bool ScatterImportStream(Graphic& graphic, const StreamOptions& options, const uint8_t* data, size_t size) {
    const StreamOptions o = NormalizedStreamOptions(options);
    if (!StreamableGraphic(graphic)) return false;
    const StreamCounts counts = CountExportStreams(graphic, o);
    // A stream of any other length is refused before anything in the graphic changes.
    if (size != counts.dataCount) return false;
    if (size == 0) return true;

    const uint8_t* gfx = data;
    const uint8_t* attr = data;
    std::vector<uint8_t> gfxSplit, attrSplit;
    // Joined kinds are first split back into separate pixel and attribute streams; the single
    // kinds already are one.
    if (o.dataOutputted == GfxAttr || o.dataOutputted == AttrGfx) {
        gfxSplit.resize(counts.graphicCount);
        attrSplit.resize(counts.attributeCount);
        const BlockPlan plan = MakeBlockPlan(graphic, o);
        const uint8_t* src = data;
        uint8_t* g = gfxSplit.data();
        uint8_t* a = attrSplit.data();
        ForEachJoinPart(plan, o.dataOutputted == AttrGfx, [&](bool graphicPart, size_t bytes) {
            uint8_t*& dst = graphicPart ? g : a;
            std::memcpy(dst, src, bytes);
            dst += bytes;
            src += bytes;
        });
        gfx = gfxSplit.data();
        attr = attrSplit.data();
    }
    if (o.dataOutputted != AttrOnly) {
        const auto walk = MakeWalk<uint8_t>(graphic, o, false);
        const uint8_t* src = gfx;
        WalkGraphic(walk, [&src](uint8_t* p) { *p = *src++; });
    }
    if (o.dataOutputted != GfxOnly) {
        const auto walk = MakeWalk<uint8_t>(graphic, o, true);
        const uint8_t* src = attr;
        // Mask slot bytes are read past, since the graphic has no attribute to store them in.
        WalkAttributes(
            walk, o.attrMask, [&src](uint8_t* p) { *p = *src++; }, [&src] { ++src; });
    }
    return true;
}

const std::array<std::string, 4>& dataOutputtedNames() {
    // Translated once on first use; later calls get the same strings.
    static const std::array<std::string, 4> names = {Tr("Gfx+Attr"), Tr("Attr+Gfx"), Tr("Gfx"), Tr("Attr")};
    return names;
}

const std::array<std::string, SortKeyCount>& sortKeyNames() {
    static const std::array<std::string, SortKeyCount> names = {Tr("X char"), Tr("Char line"), Tr("Y char"),
                                                                Tr("Mask"), Tr("Frame number")};
    return names;
}

const std::array<std::string, 5>& interleaveNames() {
    static const std::array<std::string, 5> names = {Tr("Line"), Tr("Character"), Tr("Column"), Tr("Frames"),
                                                     Tr("Sprite")};
    return names;
}

const std::string& InterleaveName(int interleave) {
    // An invalid interleave is made valid before its name is looked up.
    return interleaveNames()[size_t(InterleavePosition(ValidInterleave(interleave)))];
}
