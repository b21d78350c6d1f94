/*
 * Checks MoveRegion, which moves the pixels of a rectangle by one pixel or one character (8
 * pixels) left, right, up or down. The part pushed out rotates back in at the far side or, with
 * shift, is dropped. The result is the touched cell rectangle, or an empty one when nothing moves.
 * EffectTarget picks the plane and whether pixels and attributes move, and EffectFrame gives a
 * random frame with a mask plane. Fixed cases, a reference map on random planes and round trips
 * pin the behaviour down.
 */
#include "edit/moves.h"

#include <gtest/gtest.h>

#include "edit/effect_fixture.h"

namespace {

// Builds options from a target, a character-step flag and a shift flag.
EffectOptions Options(bool byChar, bool shift, int32_t target = 0) {
    EffectOptions o;
    SetEffectsTarget(o, target);
    o.effectsByChar = byChar;
    o.effectsShift = shift;
    return o;
}

// Lists the x positions of ink pixels in row y below x1.
std::vector<int> SetPixelsOfRow(const CellPlane& p, int y, int x1) {
    std::vector<int> xs;
    for (int x = 0; x < x1; ++x)
        if (p.Pixel(x, y)) xs.push_back(x);
    return xs;
}

// With ink at x = 0 of a 16-pixel row, a left rotate puts it at 15 and a shift drops it; the 16
// pixels make 2 cells.
TEST(Moves, PixelStepLeftRotatesOrShiftsTheRow) {
    for (bool shift : {false, true}) {
        CellPlane p(16, 1);
        p.SetPixel(0, 0, true);
        EffectTarget t{&p, &p, true, true};
        EXPECT_EQ(MoveRegion(t, {0, 0, 16, 1}, MoveDirection::Left, Options(false, shift)),
                  (PlaneRect{0, 0, 2, 1}));
        EXPECT_EQ(SetPixelsOfRow(p, 0, 16), shift ? std::vector<int>{} : std::vector<int>{15});
    }
}

// Even with EffectsAttributesOnly, a pixel step moves pixels: each x takes old (x + 31) mod 32, a
// right rotate by one, while attribute bytes and the mask stay.
TEST(Moves, PixelStepMovesPixelsWhateverTheTargetAndNeverAttributes) {
    EffectFrame f(32, 16, 1);
    const auto [before, maskBefore] = f.Bytes();
    const EffectOptions o = Options(false, false, EffectsAttributesOnly);
    MoveRegion(f.Target(EffectsAttributesOnly, false), {0, 0, 32, 16}, MoveDirection::Right, o);
    CellPlane old(32, 16);
    old.cells = before;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(f.frame.Pixel(x, y), old.Pixel((x + 31) % 32, y)) << x << "," << y;
    for (int i = CellAttributeOffset; i < int(before.size()); i += CellBytes)
        EXPECT_EQ(f.frame.cells[i], before[i]);
    EXPECT_EQ(f.frame.mask->cells, maskBefore);
}

// Each region spans 1 pixel along the move axis for pixel steps, or 8 for character steps, below
// the 2 and 9 needed, so nothing moves and the result is empty.
TEST(Moves, RegionBelowTheMinimumExtentIsLeftAlone) {
    struct Case {
        PlaneRect region;
        MoveDirection direction;
        bool byChar;
    };
    const Case cases[] = {
        {{3, 0, 4, 16}, MoveDirection::Left, false}, {{3, 0, 4, 16}, MoveDirection::Right, false},
        {{0, 5, 16, 6}, MoveDirection::Up, false},   {{0, 5, 16, 6}, MoveDirection::Down, false},
        {{0, 0, 8, 16}, MoveDirection::Left, true},  {{4, 0, 12, 16}, MoveDirection::Right, true},
        {{0, 2, 16, 10}, MoveDirection::Up, true},   {{0, 0, 16, 8}, MoveDirection::Down, true},
    };
    for (const Case& c : cases) {
        EffectFrame f(16, 16, 2);
        const auto before = f.Bytes();
        EXPECT_TRUE(MoveRegion(f.Target(0, false), c.region, c.direction, Options(c.byChar, false)).Empty());
        EXPECT_EQ(f.Bytes(), before);
    }
}

// The region from x 3 to 12 is 9 pixels wide: ink at 3, 10 and 11 ends at 4, 11 and 3.
TEST(Moves, CharacterStepOnNinePixelsRotatesByEight) {
    CellPlane p(24, 1);
    p.SetPixel(3 + 8, 0, true);
    p.SetPixel(3, 0, true);
    p.SetPixel(3 + 7, 0, true);
    EffectTarget t{&p, &p, true, false};
    MoveRegion(t, {3, 0, 12, 1}, MoveDirection::Left, Options(true, false));
    // x0 + 8 goes to x0; x0..x0 + 7 go to x0 + 1..x0 + 8.
    EXPECT_EQ(SetPixelsOfRow(p, 0, 24), (std::vector<int>{3, 4, 11}));
}

// On 256 × 192, which is 32 × 24 cells, every byte of each cell comes from the cell to its right,
// with the first column wrapping to the last; the mask stays.
TEST(Moves, CharacterStepLeftOverTheWholeScreenMovesPixelsAndAttributes) {
    EffectFrame f(256, 192, 3);
    const auto [before, maskBefore] = f.Bytes();
    EXPECT_EQ(MoveRegion(f.Target(0, false), {0, 0, 256, 192}, MoveDirection::Left, Options(true, false)),
              (PlaneRect{0, 0, 32, 24}));
    CellPlane old(256, 192);
    old.cells = before;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 32; ++c)
            for (int i = 0; i < CellBytes; ++i)
                ASSERT_EQ(f.frame.Cell(c, r)[i], old.Cell((c + 1) % 32, r)[i])
                    << c << "," << r << " byte " << i;
    EXPECT_EQ(f.frame.mask->cells, maskBefore);
}

// Shifting up by 8 on 24 rows, rows 0 to 15 take rows 8 to 23 and the bottom cell row goes paper;
// byte 8 of each cell moves up one cell row, with NewCellAttribute in the last.
TEST(Moves, CharacterStepUpShiftingClearsTheBottom) {
    EffectFrame f(16, 24, 4);
    const auto [before, maskBefore] = f.Bytes();
    MoveRegion(f.Target(0, false), {0, 0, 16, 24}, MoveDirection::Up, Options(true, true));
    CellPlane old(16, 24);
    old.cells = before;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(f.frame.Pixel(x, y), y < 16 && old.Pixel(x, y + 8)) << x << "," << y;
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(f.frame.Cell(c, 0)[8], old.Cell(c, 1)[8]);
        EXPECT_EQ(f.frame.Cell(c, 1)[8], old.Cell(c, 2)[8]);
        EXPECT_EQ(f.frame.Cell(c, 2)[8], NewCellAttribute);
    }
}

// Pixels 4 to 19 rotate by 8 (x < 12 take x + 8, the rest x - 8), but attributes rotate over cell
// columns 0 to 2, the cells holding those pixels, so cell 2 gets cell 0's; the result is those 3
// cells.
TEST(Moves, CharacterStepOfAnUnalignedRegionMovesAttributesOverTheCharacterRange) {
    EffectFrame f(24, 8, 5);
    const auto [before, maskBefore] = f.Bytes();
    EXPECT_EQ(MoveRegion(f.Target(0, false), {4, 0, 20, 8}, MoveDirection::Left, Options(true, false)),
              (PlaneRect{0, 0, 3, 1}));
    CellPlane old(24, 8);
    old.cells = before;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool inside = x >= 4 && x < 20;
            const int from = x < 12 ? x + 8 : x - 8;
            EXPECT_EQ(f.frame.Pixel(x, y), old.Pixel(inside ? from : x, y)) << x << "," << y;
        }
    EXPECT_EQ(f.frame.Cell(0, 0)[8], old.Cell(1, 0)[8]);
    EXPECT_EQ(f.frame.Cell(1, 0)[8], old.Cell(2, 0)[8]);
    EXPECT_EQ(f.frame.Cell(2, 0)[8], old.Cell(0, 0)[8]);
}

// In mask view only the mask moves, each row y taking row (y + 8) mod 16, and the frame's own
// bytes stay.
TEST(Moves, CharacterStepInMaskViewMovesOnlyTheMask) {
    EffectFrame f(16, 16, 6);
    const auto [before, maskBefore] = f.Bytes();
    MoveRegion(f.Target(0, true), {0, 0, 16, 16}, MoveDirection::Down, Options(true, false));
    EXPECT_EQ(f.frame.cells, before);
    CellPlane old(16, 16);
    old.cells = maskBefore;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(f.frame.mask->Pixel(x, y), old.Pixel(x, (y + 8) % 16));
}

// The four moves, the horizontal ones first.
const MoveDirection Directions[] = {MoveDirection::Left, MoveDirection::Right, MoveDirection::Up,
                                    MoveDirection::Down};

// The reference: the forward maps of each move as the move tables give them.
PixelMap ReferenceMap(const PlaneRect& r, MoveDirection direction, int d, bool shift) {
    // Maps a source pixel to where it lands, with (-1, -1) meaning dropped by a shift. For Left on
    // x 3 to 12 with d = 8, x = 11 goes to 3 and x = 3 goes to 12 - 8 + 0 = 4.
    return [=](int x, int y) -> std::pair<int, int> {
        switch (direction) {
            case MoveDirection::Left:
                if (x >= r.x0 + d) return {x - d, y};
                return shift ? std::pair{-1, -1} : std::pair{r.x1 - d + (x - r.x0), y};
            case MoveDirection::Right:
                if (x < r.x1 - d) return {x + d, y};
                return shift ? std::pair{-1, -1} : std::pair{r.x0 + (x - (r.x1 - d)), y};
            case MoveDirection::Up:
                if (y >= r.y0 + d) return {x, y - d};
                return shift ? std::pair{-1, -1} : std::pair{x, r.y1 - d + (y - r.y0)};
            case MoveDirection::Down:
                if (y < r.y1 - d) return {x, y + d};
                return shift ? std::pair{-1, -1} : std::pair{x, r.y0 + (y - (r.y1 - d))};
        }
        return {-1, -1};
    };
}

TEST(Moves, MatchTheReferenceOnRandomPlanes) {
    std::mt19937 rng(8);
    for (int round = 0; round < 300; ++round) {
        const int width = 1 + int(rng() % 60), height = 1 + int(rng() % 60);
        EffectFrame f(width, height, unsigned(round) + 100);
        const PlaneRect region = RandomRegion(rng, width, height);
        const MoveDirection direction = Directions[rng() % 4];
        // Mask view comes up in about one round in 4, and the target is 0, 1 or 2.
        const bool byChar = rng() % 2, shift = rng() % 2, maskView = rng() % 4 == 0;
        const int32_t target = int32_t(rng() % 3);
        const EffectOptions o = Options(byChar, shift, target);
        const EffectTarget t = f.Target(target, maskView);
        SCOPED_TRACE(testing::Message()
                     << width << "x" << height << " region " << region.x0 << "," << region.y0 << "-"
                     << region.x1 << "," << region.y1 << " direction " << int(direction) << " char " << byChar
                     << " shift " << shift << " target " << target << " mask " << maskView);
        const bool horizontal = direction == MoveDirection::Left || direction == MoveDirection::Right;
        const int extent = horizontal ? region.x1 - region.x0 : region.y1 - region.y0;
        // A move needs at least 2 pixels along its axis, or 9 for a character step.
        const bool moves = extent >= (byChar ? 9 : 2);
        PlaneCopy expected(f.frame);
        const PlaneRect cells = CharacterRange(region);
        // Pixel steps move pixels for every target and character steps only when the target covers
        // pixels; attributes move only on character steps, one cell at a time over CharacterRange.
        if (moves && (!byChar || t.onPixels))
            ReferencePixels(maskView ? *expected.plane->mask : *expected.plane, region, region,
                            ReferenceMap(region, direction, byChar ? 8 : 1, shift));
        if (moves && byChar && t.onAttributes)
            ReferenceAttributes(*expected.plane, cells, ReferenceMap(cells, direction, 1, shift));
        const PlaneRect result = MoveRegion(t, region, direction, o);
        // The result is the region's character range when it moves, else empty.
        EXPECT_EQ(result, moves ? cells : PlaneRect{});
        EXPECT_EQ(f.frame.cells, expected.plane->cells);
        EXPECT_EQ(f.frame.mask->cells, expected.plane->mask->cells);
    }
}

// extent ÷ step rotating moves give the region back; so does a move and
// the opposite one. Character steps on character-aligned regions, so that
// pixels and attributes come round together.
TEST(Moves, RotatingRoundTheExtentIsTheIdentity) {
    std::mt19937 rng(9);
    const MoveDirection opposite[] = {MoveDirection::Right, MoveDirection::Left, MoveDirection::Down,
                                      MoveDirection::Up};
    for (int round = 0; round < 60; ++round) {
        EffectFrame f(64, 48, unsigned(round) + 500);
        const bool byChar = round % 2;
        PlaneRect region = RandomRegion(rng, 64, 48);
        // Character regions start aligned to 8 and are 16 to 32 pixels wide and high; the later
        // extent check allows for a size that is no longer a multiple of 8 after RegionInside.
        if (byChar)
            region = {region.x0 / 8 * 8, region.y0 / 8 * 8, region.x0 / 8 * 8 + 16 + 8 * int(rng() % 3),
                      region.y0 / 8 * 8 + 16 + 8 * int(rng() % 3)};
        region = RegionInside(f.frame, region);
        const int d = byChar ? 8 : 1;
        const int k = int(rng() % 4);
        const bool horizontal = k < 2;
        const int extent = horizontal ? region.x1 - region.x0 : region.y1 - region.y0;
        if (extent < (byChar ? 9 : 2)) continue;
        SCOPED_TRACE(testing::Message() << "region " << region.x0 << "," << region.y0 << "-" << region.x1
                                        << "," << region.y1 << " direction " << k << " char " << byChar);
        const EffectTarget t = f.Target(0, false);
        const auto before = f.Bytes();
        MoveRegion(t, region, Directions[k], Options(byChar, false));
        // A single move must change the bytes, and the opposite move must then restore them.
        EXPECT_NE(f.Bytes(), before);
        MoveRegion(t, region, opposite[k], Options(byChar, false));
        EXPECT_EQ(f.Bytes(), before);
        // extent / d steps give the region back only when d divides extent, which a character step
        // on an uneven extent does not; extent 24, for example, takes 3 moves of 8.
        if (byChar && extent % 8 != 0) continue;
        for (int i = 0; i < extent / d; ++i) MoveRegion(t, region, Directions[k], Options(byChar, false));
        EXPECT_EQ(f.Bytes(), before);
    }
}

}  // namespace
