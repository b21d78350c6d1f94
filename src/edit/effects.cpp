/*
 * Effects take their planes from ChooseEffectTarget and their region from FixEffectRegion, then
 * cut it to the plane with RegionInside and widen it to whole cells with CharacterRange. The flips
 * read the region into a byte grid, rearrange it and write it back. Invert and Erase change each
 * byte where it lies. The pixel part works on the target's pixel plane and the attribute part on
 * the frame, each only when its flag is set.
 */
#include "edit/effects.h"

#include <algorithm>

#include "edit/byte_grid.h"

void SetEffectsTarget(EffectOptions& options, int32_t target) {
    options.effectsTarget = target;
    // Any target other than 2 turns pixels on and any other than 1 turns attributes on, so 0 or an
    // unknown value sets both.
    options.effectsOnPixels = target != EffectsAttributesOnly;
    options.effectsOnAttributes = target != EffectsPixelsOnly;
}

EffectTarget ChooseEffectTarget(CellPlane& frame, const EffectOptions& options, const MaskView& view) {
    EffectTarget t;
    t.frame = &frame;
    // Without a mask plane the pixels stay the frame's, even in mask view.
    t.pixels = view.InMaskView() && frame.mask ? frame.mask : &frame;
    // While viewMask is 1 the pixel part always runs and the attribute part never does, whatever
    // effectsTarget says.
    t.onPixels = options.effectsOnPixels || view.viewMask == 1;
    t.onAttributes = options.effectsOnAttributes && view.viewMask == 0;
    return t;
}

PlaneRect FixEffectRegion(Selection& selection, int planeWidth, int planeHeight) {
    // A first corner without its second is dropped here, so the next selection click starts a new
    // selection.
    if (!selection.Closed()) {
        selection.selX0 = 0;
        selection.selY0 = 0;
        selection.selX1 = planeWidth;
        selection.selY1 = planeHeight;
        selection.selectionState = NoSelectionState;
    }
    return {selection.selX0, selection.selY0, selection.selX1, selection.selY1};
}

PlaneRect CharacterRange(const PlaneRect& region) {
    // Ends round up so that partly touched cells count: pixels 3 to 17 (exclusive) give cells 0 to
    // 3, which cover pixels 0 to 23.
    return {region.x0 / 8, region.y0 / 8, (region.x1 + 7) / 8, (region.y1 + 7) / 8};
}

PlaneRect RegionInside(const CellPlane& plane, const PlaneRect& region) {
    PlaneRect r;
    r.x0 = std::clamp(region.x0, 0, plane.width);
    r.y0 = std::clamp(region.y0, 0, plane.height);
    // Each end is clamped to no less than its start, so a region wholly outside the plane becomes
    // empty instead of reversed.
    r.x1 = std::clamp(region.x1, r.x0, plane.width);
    r.y1 = std::clamp(region.y1, r.y0, plane.height);
    return r;
}

namespace {

// Runs the pixel and attribute parts of an effect that rearranges its
// region's pixels and its character range's attributes in place.
template <typename Rearrange>
PlaneRect Rearranged(const EffectTarget& target, const PlaneRect& given, Rearrange rearrange) {
    const PlaneRect region = RegionInside(*target.frame, given);
    const PlaneRect cells = CharacterRange(region);
    // An empty cut region changes nothing and returns an empty rectangle, so the caller renders
    // nothing.
    if (region.Empty()) return {};
    if (target.onPixels) {
        ByteGrid pixels = ReadPixels(*target.pixels, region);
        rearrange(pixels);
        WritePixels(*target.pixels, region.x0, region.y0, pixels);
    }
    if (target.onAttributes) {
        ByteGrid attributes = ReadAttributes(*target.frame, cells);
        rearrange(attributes);
        WriteAttributes(*target.frame, cells.x0, cells.y0, attributes);
    }
    return cells;
}

// Applies op(byte, bits) to the pixel-row bytes of the region, bits being
// the bits of each byte inside it, and attributeOp to the character range.
template <typename PixelOp, typename AttributeOp>
PlaneRect InPlace(const EffectTarget& target, const PlaneRect& given, PixelOp op, AttributeOp attributeOp) {
    const PlaneRect region = RegionInside(*target.frame, given);
    const PlaneRect cells = CharacterRange(region);
    if (region.Empty()) return {};
    if (target.onPixels) {
        for (int y = region.y0; y < region.y1; ++y)
            for (int c = cells.x0; c < cells.x1; ++c) {
                // Pixel row y lies in cell row y / 8 at byte y % 8. Every cell column the region
                // touches is visited, and the ops change only the bits passed to them, so pixels
                // outside the region keep their value.
                uint8_t& b = target.pixels->Cell(c, y >> 3)[y & 7];
                b = op(b, ColumnBitsInside(c, region.x0, region.x1));
            }
    }
    if (target.onAttributes)
        for (int r = cells.y0; r < cells.y1; ++r)
            for (int c = cells.x0; c < cells.x1; ++c) {
                uint8_t& a = target.frame->Cell(c, r)[CellAttributeOffset];
                a = attributeOp(a);
            }
    return cells;
}

}  // namespace

PlaneRect XFlip(const EffectTarget& target, const PlaneRect& region) {
    return Rearranged(target, region, MirrorRows);
}

PlaneRect YFlip(const EffectTarget& target, const PlaneRect& region) {
    return Rearranged(target, region, MirrorColumns);
}

PlaneRect Invert(const EffectTarget& target, const PlaneRect& region) {
    return InPlace(
        target, region, [](uint8_t b, uint8_t bits) { return uint8_t(b ^ bits); }, InvertedAttribute);
}

PlaneRect Erase(const EffectTarget& target, const PlaneRect& region) {
    return InPlace(
        target, region, [](uint8_t b, uint8_t bits) { return uint8_t(b & ~bits); },
        [](Attribute) { return NewCellAttribute; });
}
