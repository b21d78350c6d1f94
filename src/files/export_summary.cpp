/*
 * Builds, as plain text lines, the summary of the output options that describes the data that
 * follows it. The options are first normalized, and the summary is built from that result. Sort
 * keys, interleave, data outputted and mask state are each turned into text through shared name
 * tables. The mask texts are built on the first call and kept, like the stream's name tables.
 */
#include "files/export_summary.h"

#include <cstdio>

#include "graphic/graphic.h"
#include "graphic/translate.h"

const std::array<std::string, 5>& maskDescriptions() {
    static const std::array<std::string, 5> texts = {Tr("No"), Tr("Yes"), Tr("Yes, before graphic"),
                                                     Tr("Yes, including attributes"),
                                                     Tr("Yes, including attributes and before graphic")};
    return texts;
}

// Not two layers gives 0 ("No"). Otherwise attrMask adds 2 and maskFirst adds 1, each only when it
// is exactly 1. For example, layers 2, attrMask 1, maskFirst 0 gives 1+2+0 = 3, "Yes, including
// attributes".
int MaskDescriptionIndex(int layers, int attrMask, int maskFirst) {
    return layers == 2 ? 1 + 2 * (attrMask == 1) + (maskFirst == 1) : 0;
}

std::string In3(long long value) {
    char text[24];
    // The width of 3 only pads: 7 gives "  7", while 1234 keeps all four digits. The 24-byte
    // buffer holds any long long. n is the length written, without the terminator.
    const int n = std::snprintf(text, sizeof text, "%3lld", value);
    return std::string(text, size_t(n));
}

std::vector<std::string> ExportSummaryLines(const Graphic& graphic, const StreamOptions& options,
                                            int z88dkSize) {
    // Summarizing the normalized copy makes the text match the order the stream is built in, and
    // keeps the table indexes below to the values normalization leaves.
    const StreamOptions o = NormalizedStreamOptions(options);
    // firstFrame must be set; it is dereferenced unchecked.
    const CellPlane& first = *graphic.firstFrame;
    std::vector<std::string> lines;
    lines.push_back("GRAPHIC DATA:");
    lines.push_back("Pixel Size:      (" + In3(first.width) + ", " + In3(first.height) + ")");
    lines.push_back("Char Size:       (" + In3(first.widthChars) + ", " + In3(first.heightChars) + ")");
    if (graphic.frameCount > 1) lines.push_back("Frames:           " + In3(graphic.frameCount));

    // Keys that take a single value change nothing in the order and are left out.
    auto singleValued = [&](int key) {
        switch (key) {
            case KeyXChar:
                return first.widthChars == 1;
            case KeyYChar:
                return first.heightChars == 1;
            case KeyMask:
                return graphic.layers != 2;
            case KeyFrameNumber:
                return graphic.frameCount == 1;
            default:
                return false;
        }
    };
    std::string keys;
    // The levels are recorded before a single-valued key is skipped, so an X key left out of the
    // text still counts for the zigzag test. A key that is absent leaves its level at 0.
    int levelX = 0, levelLine = 0;
    for (int i = 0; i < SortKeyCount; ++i) {
        const int key = o.sortPriorities[i];
        if (key == KeyXChar) levelX = i;
        if (key == KeyCharLine) levelLine = i;
        if (singleValued(key)) continue;
        if (!keys.empty()) keys += ", ";
        keys += sortKeyNames()[size_t(key)];
    }
    lines.push_back("Sort Priorities: " + keys);
    lines.push_back("Data Outputted:  " + dataOutputtedNames()[size_t(o.dataOutputted)]);
    lines.push_back("Interleave:      " + InterleaveName(o.interleave));
    lines.push_back(
        "Mask:            " +
        maskDescriptions()[size_t(MaskDescriptionIndex(graphic.layers, o.attrMask, o.maskFirst))]);
    if (o.attrMask) lines.push_back("Attribute Mask:  " + In3(o.attrMaskByte));
    // Zigzag is reported only when X chars sort outside char lines. With the default priorities,
    // levelX 0 < levelLine 1, so it shows when zigZag is set.
    if (o.zigZag && levelX < levelLine) lines.push_back("Zigzag:          Horizontal");
    if (z88dkSize == 1) lines.push_back("First two bytes are y and x pixel size, for z88dk libraries");
    return lines;
}
