#include "files/colour_reduction.h"

#include <algorithm>
#include <limits>

#include "graphic/attribute.h"

namespace {
constexpr uint8_t Off = MinChannelLevel, On = 200, BrightOn = 248;
constexpr int BrightHalf = SpectrumColours;  // importPalette index of the first bright colour
constexpr int64_t NoSplit = std::numeric_limits<int64_t>::max();
constexpr int64_t NoMixError = std::numeric_limits<int64_t>::max();
}  // namespace

const Rgb importPalette[ImportPaletteSize] = {
    {Off, Off, Off},
    {Off, Off, On},
    {On, Off, Off},
    {On, Off, On},
    {Off, On, Off},
    {Off, On, On},
    {On, On, Off},
    {On, On, On},
    {Off, Off, Off},
    {Off, Off, BrightOn},
    {BrightOn, Off, Off},
    {BrightOn, Off, BrightOn},
    {Off, BrightOn, Off},
    {Off, BrightOn, BrightOn},
    {BrightOn, BrightOn, Off},
    {BrightOn, BrightOn, BrightOn},
};

int NearestImportColour(const Rgb& c, int32_t& distance) {
    int best = 0;
    int32_t bestDistance = NoColourDistance;
    for (int i = 1; i < ImportPaletteSize; ++i) {
        const int32_t d = ColourDistance(c, importPalette[i]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    distance = bestDistance;
    return best;
}

InkCounts DistributeInk(const ChildSums& childSums, int inkCount, int capacity, int paperIndex,
                        int inkIndex) {
    if (inkCount == 0) return {0, 0, 0, 0};
    if (inkCount == 4 * capacity) return {capacity, capacity, capacity, capacity};
    return SplitInkCount(childSums, inkCount, capacity, paperIndex, inkIndex);
}

// The error of a split is a sum of one term per child, so each child's term is
// tabled once, and lower bounds of the remaining children's terms let whole
// runs of the ordered search be skipped: a run whose bound cannot beat the
// kept split by the margin holds no split that would replace it, so skipping
// it leaves the result and the tie rule exactly as a full walk gives them.
InkCounts SplitInkCount(const ChildSums& childSums, int inkCount, int capacity, int paperIndex,
                        int inkIndex) {
    InkCounts counts = {0, 0, 0, 0};
    const int n = inkCount, cap = capacity;
    if (n < 0 || cap < 0 || n > 4 * cap || cap > QuadrantCapacity) return counts;

    const Rgb& ink = importPalette[inkIndex];
    const Rgb& paper = importPalette[paperIndex];
    const int32_t inkCh[3] = {ink.r, ink.g, ink.b};
    const int32_t paperCh[3] = {paper.r, paper.g, paper.b};

    constexpr int MaxCap = QuadrantCapacity;
    int64_t term[4][MaxCap + 1];
    for (int child = 0; child < 4; ++child)
        for (int c = 0; c <= cap; ++c) {
            int64_t e = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int64_t diff =
                    int64_t(c) * inkCh[ch] + int64_t(cap - c) * paperCh[ch] - childSums[ch * 4 + child];
                e += diff * diff;
            }
            term[child][c] = e;
        }

    // lastTwo[r]: least term3 + term0 over the c3 (and c0 = r − c3) allowed;
    // lastThree[s]: least term1 + lastTwo over c1 for the rest s.
    int64_t lastTwo[2 * MaxCap + 1];
    for (int r = 0; r <= 2 * cap; ++r) {
        int64_t m = NoSplit;
        for (int c3 = std::max(0, r - cap); c3 <= std::min(r, cap); ++c3)
            m = std::min(m, term[3][c3] + term[0][r - c3]);
        lastTwo[r] = m;
    }
    int64_t lastThree[3 * MaxCap + 1];
    for (int s = 0; s <= 3 * cap; ++s) {
        int64_t m = NoSplit;
        for (int c1 = std::max(0, s - 2 * cap); c1 <= std::min(s, cap); ++c1)
            m = std::min(m, term[1][c1] + lastTwo[s - c1]);
        lastThree[s] = m;
    }

    bool found = false;
    int64_t best = 0;
    for (int c2 = 0; c2 <= std::min(n, cap); ++c2) {
        const int s = n - c2;
        if (s > 3 * cap) continue;
        if (found && term[2][c2] + lastThree[s] + SplitMargin >= best) continue;
        for (int c1 = 0; c1 <= std::min(s, cap); ++c1) {
            const int r = s - c1;
            if (r > 2 * cap) continue;  // every c0 would exceed the capacity
            const int64_t base = term[2][c2] + term[1][c1];
            if (found && base + lastTwo[r] + SplitMargin >= best) continue;
            for (int c3 = std::max(0, r - cap); c3 <= std::min(r, cap); ++c3) {
                const int c0 = r - c3;
                const int64_t e = base + term[3][c3] + term[0][c0];
                if (!found || e + SplitMargin < best) {
                    found = true;
                    best = e;
                    counts = {c0, c1, c2, c3};
                }
            }
        }
    }
    return counts;
}

namespace {

// What one pass over the cell's pixels gathers for the decisions after it.
struct CellTally {
    int baseCounts[SpectrumColours] = {};  // pixels per base colour 0-7
    int dominantBase = 0;                  // the most frequent base colour, the first to reach its count
    int brightCount = 0;                   // pixels whose nearest colour is bright
    int32_t errorSum = 0;                  // summed distances to the nearest colours
    int32_t cellSum[3] = {};               // red, green, blue
    ChildSums quadrantSums{};
    ChildSums blockSums[4]{};  // per quadrant, its four blocks
};

CellTally TallyCell(const CellColours& pixels) {
    CellTally tally;
    int highestCount = 0;
    for (int p = 0; p < CellPixelCount; ++p) {
        const Rgb& c = pixels[p];
        int32_t distance = 0;
        const int index = NearestImportColour(c, distance);
        const int base = index & 7;
        if (++tally.baseCounts[base] > highestCount) {
            ++highestCount;
            tally.dominantBase = base;
        }
        tally.brightCount += index >> 3;
        tally.errorSum += distance;

        const int q = p >> 4, b = (p >> 2) & 3;
        const int32_t ch[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            tally.cellSum[k] += ch[k];
            tally.quadrantSums[k * 4 + q] += ch[k];
            tally.blockSums[q][k * 4 + b] += ch[k];
        }
    }
    return tally;
}

// The cell's half of the palette and its two most frequent colours in it.
struct CellColourChoice {
    int halfStart = 0;    // 0, or BrightHalf in a bright cell
    int dominant = 0;     // palette index of the dominant base colour
    int second = 0;       // palette index of the next most frequent base colour
    int secondCount = 0;  // its pixels; 0 when colour 0 dominates alone
};

// Near-black pixels usually come out bright (index 8), so they do not vote.
bool IsBrightCell(const CellTally& tally) {
    const int blackCount = tally.baseCounts[0];
    return tally.brightCount - blackCount > (CellPixelCount - blackCount) / 2;
}

CellColourChoice ChooseCellColours(const CellTally& tally) {
    CellColourChoice choice;
    choice.halfStart = IsBrightCell(tally) ? BrightHalf : 0;
    choice.dominant = tally.dominantBase + choice.halfStart;
    choice.second = choice.halfStart;
    choice.secondCount = tally.dominantBase == 0 ? 0 : tally.baseCounts[0];
    for (int base = 1; base < SpectrumColours; ++base) {
        if (base == tally.dominantBase) continue;
        if (tally.baseCounts[base] > choice.secondCount) {
            choice.second = base + choice.halfStart;
            choice.secondCount = tally.baseCounts[base];
        }
    }
    return choice;
}

struct InkAndPaper {
    int ink;  // importPalette indices
    int paper;
};

bool IsTwoColourCell(const CellTally& tally, const CellColourChoice& choice) {
    return tally.errorSum <= TwoColourMaxError &&
           tally.baseCounts[tally.dominantBase] + choice.secondCount == CellPixelCount;
}

void SetInk(uint8_t* cell, int p) { cell[VisitRow(p)] |= uint8_t(0x80 >> VisitColumn(p)); }

// Every pixel takes the nearer of the two colours; a tie goes to the paper.
InkAndPaper MapTwoColours(const CellColours& pixels, const CellColourChoice& choice, uint8_t* cell) {
    const InkAndPaper colours = {std::max(choice.dominant, choice.second),
                                 std::min(choice.dominant, choice.second)};
    for (int p = 0; p < CellPixelCount; ++p)
        if (ColourDistance(pixels[p], importPalette[colours.ink]) <
            ColourDistance(pixels[p], importPalette[colours.paper]))
            SetInk(cell, p);
    return colours;
}

// How far the cell's colour sums lie from partnerPixels of partner mixed with
// the rest in dominant.
int64_t MixError(const Rgb& partner, int partnerPixels, const Rgb& dominant, const int32_t cellSum[3]) {
    const int64_t y = partnerPixels, rest = CellPixelCount - partnerPixels;
    const int64_t dr = y * partner.r + rest * dominant.r - cellSum[0];
    const int64_t dg = y * partner.g + rest * dominant.g - cellSum[1];
    const int64_t db = y * partner.b + rest * dominant.b - cellSum[2];
    return dr * dr + dg * dg + db * db;
}

struct DitherMix {
    InkAndPaper colours;
    int inkCount;
};

// The dominant colour's partner in the cell's half, and how many of the 64
// pixels each takes, whose mix comes nearest the cell's colour sums.
DitherMix ChooseDitherMix(const CellTally& tally, const CellColourChoice& choice) {
    // A second colour that covers enough pixels is mixed in at least that
    // often, and rules out partners that cover fewer.
    const int leastPartnerPixels = choice.secondCount < DitherMinCount ? 0 : choice.secondCount;
    const Rgb& dominant = importPalette[choice.dominant];
    int partner = -1, partnerPixels = leastPartnerPixels;
    int64_t partnerError = NoMixError;
    for (int c = choice.halfStart; c < choice.halfStart + SpectrumColours; ++c) {
        if (c == choice.dominant || tally.baseCounts[c & 7] < leastPartnerPixels) continue;
        int64_t bestError = NoMixError;
        int bestPixels = leastPartnerPixels;
        for (int y = leastPartnerPixels; y <= CellPixelCount; ++y) {
            const int64_t e = MixError(importPalette[c], y, dominant, tally.cellSum);
            if (e < bestError) {
                bestError = e;
                bestPixels = y;
            }
        }
        if (bestError < partnerError) {
            partnerError = bestError;
            partner = c;
            partnerPixels = bestPixels;
        }
    }
    if (partner < 0) partner = choice.dominant;  // no candidate: one colour only

    // The larger index is the ink.
    if (partner < choice.dominant) return {{choice.dominant, partner}, CellPixelCount - partnerPixels};
    return {{partner, choice.dominant}, partnerPixels};
}

// The colours of the four pixels of a block, its first pixel at first in the
// visiting order.
ChildSums PixelSums(const CellColours& pixels, int first) {
    ChildSums sums;
    for (int k = 0; k < 4; ++k) {
        const Rgb& c = pixels[first + k];
        sums[k] = c.r;
        sums[4 + k] = c.g;
        sums[8 + k] = c.b;
    }
    return sums;
}

// The ink count goes to the quadrants, each quadrant's to its blocks and each
// block's to its pixels, every part's share matched to its own colour.
void SpreadInk(const CellColours& pixels, const CellTally& tally, const DitherMix& mix, uint8_t* cell) {
    const int ink = mix.colours.ink, paper = mix.colours.paper;
    const InkCounts perQuadrant =
        DistributeInk(tally.quadrantSums, mix.inkCount, QuadrantCapacity, paper, ink);
    for (int q = 0; q < 4; ++q) {
        const InkCounts perBlock =
            DistributeInk(tally.blockSums[q], perQuadrant[q], BlockCapacity, paper, ink);
        for (int b = 0; b < 4; ++b) {
            const int first = q * QuadrantCapacity + b * BlockCapacity;
            const InkCounts perPixel = DistributeInk(PixelSums(pixels, first), perBlock[b], 1, paper, ink);
            for (int k = 0; k < 4; ++k)
                if (perPixel[k]) SetInk(cell, first + k);
        }
    }
}

}  // namespace

Attribute QuantiseCell(const CellColours& pixels, uint8_t* cell) {
    const CellTally tally = TallyCell(pixels);
    const CellColourChoice choice = ChooseCellColours(tally);

    std::fill(cell, cell + CellAttributeOffset, uint8_t(0));
    InkAndPaper colours;
    if (IsTwoColourCell(tally, choice)) {
        colours = MapTwoColours(pixels, choice, cell);
    } else {
        const DitherMix mix = ChooseDitherMix(tally, choice);
        SpreadInk(pixels, tally, mix, cell);
        colours = mix.colours;
    }
    // Ink and paper both come from the cell's half, so its brightness is theirs.
    cell[CellAttributeOffset] =
        MakeAttribute(colours.ink & 7, colours.paper & 7, choice.halfStart == BrightHalf ? 1 : 0);
    return cell[CellAttributeOffset];
}
