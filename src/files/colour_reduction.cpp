#include "files/colour_reduction.h"

#include <algorithm>
#include <limits>

namespace {
constexpr uint8_t Off = 28, On = 200, BrightOn = 248;
constexpr int BrightHalf = 8;
constexpr int64_t NoSplit = std::numeric_limits<int64_t>::max();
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

Attribute QuantiseCell(const CellColours& pixels, uint8_t* cell) {
    int hist[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int highest = 0, dominantBase = 0, brightCount = 0;
    int32_t errorSum = 0;
    int32_t cellSum[3] = {0, 0, 0};
    ChildSums quadrantSums{};
    ChildSums blockSums[4]{};  // per quadrant, its four blocks

    for (int p = 0; p < CellPixelCount; ++p) {
        const Rgb& c = pixels[p];
        int32_t d = 0;
        const int i = NearestImportColour(c, d);
        const int base = i & 7;
        if (++hist[base] > highest) {
            ++highest;
            dominantBase = base;
        }
        brightCount += i >> 3;
        errorSum += d;

        const int q = p >> 4, b = (p >> 2) & 3;
        const int32_t ch[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            cellSum[k] += ch[k];
            quadrantSums[k * 4 + q] += ch[k];
            blockSums[q][k * 4 + b] += ch[k];
        }
    }

    // Near-black pixels usually come out bright (index 8), so they do not vote.
    const int z = hist[0];
    const int half = (brightCount - z > (CellPixelCount - z) / 2) ? BrightHalf : 0;
    const int dominant = dominantBase + half;

    int second = half;
    int m = dominantBase == 0 ? 0 : hist[0];
    for (int c = 1; c < 8; ++c) {
        if (c == dominantBase) continue;
        if (hist[c] > m) {
            second = c + half;
            m = hist[c];
        }
    }

    std::fill(cell, cell + 8, uint8_t(0));
    int inkIndex, paperIndex;
    if (errorSum <= TwoColourMaxError && hist[dominantBase] + m == CellPixelCount) {
        inkIndex = std::max(dominant, second);
        paperIndex = std::min(dominant, second);
        for (int p = 0; p < CellPixelCount; ++p)
            if (ColourDistance(pixels[p], importPalette[inkIndex]) <
                ColourDistance(pixels[p], importPalette[paperIndex]))
                cell[VisitRow(p)] |= uint8_t(0x80 >> VisitColumn(p));
        cell[CellAttributeOffset] = Attribute((inkIndex & 7) + paperIndex * 8);
        return cell[CellAttributeOffset];
    }

    const int t = m < DitherMinCount ? 0 : m;
    const Rgb& dom = importPalette[dominant];
    int winner = -1, winnerY = t;
    int64_t winnerE = NoSplit;
    for (int c = half; c < half + 8; ++c) {
        if (c == dominant || hist[c & 7] < t) continue;
        const Rgb& cand = importPalette[c];
        int64_t candE = NoSplit;
        int candY = t;
        for (int y = t; y <= CellPixelCount; ++y) {
            const int64_t dr = int64_t(y) * cand.r + int64_t(CellPixelCount - y) * dom.r - cellSum[0];
            const int64_t dg = int64_t(y) * cand.g + int64_t(CellPixelCount - y) * dom.g - cellSum[1];
            const int64_t db = int64_t(y) * cand.b + int64_t(CellPixelCount - y) * dom.b - cellSum[2];
            const int64_t e = dr * dr + dg * dg + db * db;
            if (e < candE) {
                candE = e;
                candY = y;
            }
        }
        if (candE < winnerE) {
            winnerE = candE;
            winner = c;
            winnerY = candY;
        }
    }
    if (winner < 0) winner = dominant;  // no candidate: one colour only

    int inkCount;
    if (winner < dominant) {
        inkIndex = dominant;
        paperIndex = winner;
        inkCount = CellPixelCount - winnerY;
    } else {
        inkIndex = winner;
        paperIndex = dominant;
        inkCount = winnerY;
    }

    const InkCounts perQuadrant =
        DistributeInk(quadrantSums, inkCount, QuadrantCapacity, paperIndex, inkIndex);
    for (int q = 0; q < 4; ++q) {
        const InkCounts perBlock =
            DistributeInk(blockSums[q], perQuadrant[q], BlockCapacity, paperIndex, inkIndex);
        for (int b = 0; b < 4; ++b) {
            const int first = q * 16 + b * 4;
            ChildSums pixelSums;
            for (int k = 0; k < 4; ++k) {
                const Rgb& c = pixels[first + k];
                pixelSums[k] = c.r;
                pixelSums[4 + k] = c.g;
                pixelSums[8 + k] = c.b;
            }
            const InkCounts perPixel = DistributeInk(pixelSums, perBlock[b], 1, paperIndex, inkIndex);
            for (int k = 0; k < 4; ++k)
                if (perPixel[k]) cell[VisitRow(first + k)] |= uint8_t(0x80 >> VisitColumn(first + k));
        }
    }
    cell[CellAttributeOffset] = Attribute((inkIndex & 7) + paperIndex * 8);
    return cell[CellAttributeOffset];
}
