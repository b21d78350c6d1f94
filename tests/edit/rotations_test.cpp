/*
 * Checks TurnRegion and TurnSquare: a region is cut to a square at its top-left corner, that
 * square's pixels take a quarter turn, and the character-cell attributes under it turn only in
 * some cases. Each test keeps the frame's bytes from before the turn and compares every pixel and
 * attribute afterwards, either with an inverse map written out in the test or with the reference's
 * forward map. The random test also undoes each turn with one the other way and with four turns
 * the same way, and expects the bytes back each time.
 */
#include "edit/rotations.h"

#include <gtest/gtest.h>

#include "edit/effect_fixture.h"

namespace {

// Lists the ink pixels row by row, left to right, so two planes compare by their set pixels in a
// single equality.
std::vector<std::pair<int, int>> SetPixels(const CellPlane& p) {
    std::vector<std::pair<int, int>> set;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.Pixel(x, y)) set.emplace_back(x, y);
    return set;
}

TEST(Rotations, TwoByTwoSquareTurnsEitherWay) {
    for (bool clockwise : {true, false}) {
        CellPlane p(8, 8);
        p.SetPixel(0, 0, true);
        EffectTarget t{&p, &p, true, true};
        // A 2 by 2 square lies inside one character cell, so the returned cell range is {0, 0, 1,
        // 1}. The lone pixel at (0, 0) moves to (1, 0) clockwise and to (0, 1) the other way.
        EXPECT_EQ(TurnRegion(t, {0, 0, 2, 2}, clockwise), (PlaneRect{0, 0, 1, 1}));
        EXPECT_EQ(SetPixels(p),
                  (std::vector<std::pair<int, int>>{clockwise ? std::pair{1, 0} : std::pair{0, 1}}));
    }
}

// Squares and whether their attributes turn, with the characters redrawn.
TEST(Rotations, SquareAndItsAttributeBlock) {
    // region is what the test passes, square is what TurnSquare must cut it to, and cells is the
    // range TurnRegion returns. attributesTurn is set where the square's right and bottom edges
    // are multiples of 8, as with {4, 4, 16, 16}; {4, 0, 12, 8} ends at 12 and keeps its
    // attributes.
    struct Case {
        PlaneRect region;
        PlaneRect square, cells;
        bool attributesTurn;
    };
    const Case cases[] = {
        {{0, 0, 256, 192}, {0, 0, 192, 192}, {0, 0, 24, 24}, true},
        {{7, 0, 17, 10}, {7, 0, 17, 10}, {0, 0, 3, 2}, false},
        {{4, 0, 12, 8}, {4, 0, 12, 8}, {0, 0, 2, 1}, false},
        {{4, 4, 16, 16}, {4, 4, 16, 16}, {0, 0, 2, 2}, true},
        {{0, 0, 16, 40}, {0, 0, 16, 16}, {0, 0, 2, 2}, true},
    };
    for (const Case& c : cases)
        for (bool clockwise : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.region.x0 << "," << c.region.y0 << "-" << c.region.x1 << ","
                                            << c.region.y1 << " clockwise " << clockwise);
            EffectFrame f(256, 192, 1);
            // old keeps the bytes from before the turn, so each pixel and attribute can be checked
            // against the place it came from.
            CellPlane old(256, 192);
            old.cells = f.frame.cells;
            EXPECT_EQ(TurnSquare(c.region), c.square);
            EXPECT_EQ(TurnRegion(f.Target(0, false), c.region, clockwise), c.cells);
            const int s = c.square.x1 - c.square.x0, x0 = c.square.x0, y0 = c.square.y0;
            for (int y = 0; y < 192; ++y)
                for (int x = 0; x < 256; ++x) {
                    // i and j are offsets from the square's corner. With s = 2 clockwise, (1, 0)
                    // has i = 1 and j = 0 and takes its pixel from (0, 0), which matches the 2 by
                    // 2 test.
                    const int i = x - x0, j = y - y0;
                    const bool inSquare = i >= 0 && i < s && j >= 0 && j < s;
                    // The source of (x, y): the inverse of the turn.
                    const int sx = clockwise ? x0 + j : x0 + s - 1 - j;
                    const int sy = clockwise ? y0 + s - 1 - i : y0 + i;
                    ASSERT_EQ(f.frame.Pixel(x, y), inSquare ? old.Pixel(sx, sy) : old.Pixel(x, y))
                        << x << "," << y;
                }
            // n is the side of the cell block. The attributes use the same inverse map as the
            // pixels, applied to cells, and byte 8 of each cell is the byte compared.
            const int n = c.cells.x1 - c.cells.x0;
            for (int r = 0; r < 24; ++r)
                for (int col = 0; col < 32; ++col) {
                    const int p = col - c.cells.x0, q = r - c.cells.y0;
                    const bool inBlock = c.attributesTurn && p >= 0 && p < n && q >= 0 && q < n;
                    const int sc = clockwise ? c.cells.x0 + q : c.cells.x0 + n - 1 - q;
                    const int sr = clockwise ? c.cells.y0 + n - 1 - p : c.cells.y0 + p;
                    ASSERT_EQ(f.frame.Cell(col, r)[8], inBlock ? old.Cell(sc, sr)[8] : old.Cell(col, r)[8])
                        << col << "," << r;
                }
        }
}

// In mask view only the mask turns, so the frame's own bytes stay as they were. Mask pixel (x, y)
// comes from (y, 15 - x), the clockwise inverse with s = 16.
TEST(Rotations, MaskViewTurnsTheMaskAndNoAttribute) {
    EffectFrame f(16, 16, 2);
    const auto [before, maskBefore] = f.Bytes();
    TurnRegion(f.Target(0, true), {0, 0, 16, 16}, true);
    EXPECT_EQ(f.frame.cells, before);
    CellPlane old(16, 16);
    old.cells = maskBefore;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(f.frame.mask->Pixel(x, y), old.Pixel(y, 15 - x)) << x << "," << y;
}

TEST(Rotations, SideOneChangesNothing) {
    EffectFrame f(16, 16, 3);
    const auto before = f.Bytes();
    // A region 1 pixel wide is cut to a 1 by 1 square. Its turn changes no byte, yet it still
    // reports the one cell it lies in.
    EXPECT_EQ(TurnRegion(f.Target(0, false), {5, 5, 6, 9}, true), (PlaneRect{0, 0, 1, 1}));
    EXPECT_EQ(f.Bytes(), before);
}

// Four turns one way, or one each way, give the square back; and a turn
// matches the reference's forward map.
TEST(Rotations, MatchTheReferenceAndFourTurnsAreTheIdentity) {
    std::mt19937 rng(4);
    for (int round = 0; round < 150; ++round) {
        const int width = 1 + int(rng() % 60), height = 1 + int(rng() % 60);
        EffectFrame f(width, height, unsigned(round) + 40);
        PlaneRect region = RandomRegion(rng, width, height);
        if (round % 3 == 0) {  // on the character grid, so that attributes turn too
            // Every third round uses the largest square at the origin whose side is a multiple of
            // 8, so the attribute branch below is taken. Frames smaller than 8 pixels on a side
            // skip the round.
            const int side = std::min(width, height) / 8 * 8;
            if (side == 0) continue;
            region = {0, 0, side, side};
        }
        const int32_t target = int32_t(rng() % 3);
        const bool maskView = rng() % 4 == 0, clockwise = rng() % 2;
        const EffectTarget t = f.Target(target, maskView);
        SCOPED_TRACE(testing::Message() << width << "x" << height << " region " << region.x0 << ","
                                        << region.y0 << "-" << region.x1 << "," << region.y1 << " target "
                                        << target << " mask " << maskView << " clockwise " << clockwise);
        const PlaneRect sq = TurnSquare(region);
        const int s = sq.x1 - sq.x0;
        // expected is a copy of the frame that gets the turn the slow way, on the mask or the
        // frame as the view picks. The lambda says where each pixel goes: with s = 2 clockwise,
        // (0, 0) goes to (1, 0).
        PlaneCopy expected(f.frame);
        if (t.onPixels)
            ReferencePixels(maskView ? *expected.plane->mask : *expected.plane, sq, sq, [&](int x, int y) {
                const int i = x - sq.x0, j = y - sq.y0;
                return clockwise ? std::pair{sq.x0 + s - 1 - j, sq.y0 + i}
                                 : std::pair{sq.x0 + j, sq.y0 + s - 1 - i};
            });
        const PlaneRect cells = CharacterRange(sq);
        // Attributes are expected to turn only when the target turns them and the square's right
        // and bottom edges are multiples of 8.
        if (t.onAttributes && sq.x1 % 8 == 0 && sq.y1 % 8 == 0) {
            const int n = cells.x1 - cells.x0;
            ReferenceAttributes(*expected.plane, cells, [&](int c, int r) {
                const int p = c - cells.x0, q = r - cells.y0;
                return clockwise ? std::pair{cells.x0 + n - 1 - q, cells.y0 + p}
                                 : std::pair{cells.x0 + q, cells.y0 + n - 1 - p};
            });
        }
        const auto before = f.Bytes();
        EXPECT_EQ(TurnRegion(t, region, clockwise), cells);
        // Both frame and mask are compared whatever the view, so whichever was not turned must
        // come out unchanged.
        EXPECT_EQ(f.frame.cells, expected.plane->cells);
        EXPECT_EQ(f.frame.mask->cells, expected.plane->mask->cells);
        // A turn the other way must restore every byte, and so must four turns the same way.
        TurnRegion(t, region, !clockwise);
        EXPECT_EQ(f.Bytes(), before);
        for (int k = 0; k < 4; ++k) TurnRegion(t, region, clockwise);
        EXPECT_EQ(f.Bytes(), before);
    }
}

}  // namespace
