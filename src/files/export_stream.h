#pragma once
// The one byte order of every data export and of binary import: a graphic
// stream of pixel rows and an attribute stream, walked in the nested order
// the output options choose, and their join in blocks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/output_options.h"

struct Graphic;

// The options that decide the byte order; the rest of OutputOptions does not.
struct StreamOptions {
    int dataOutputted = GfxAttr;
    int sortPriorities[SortKeyCount] = {KeyXChar, KeyCharLine, KeyYChar, KeyMask, KeyFrameNumber};
    int maskFirst = 0;
    int zigZag = 0;
    int attrMask = 0;
    int attrMaskByte = 0;
    int interleave = InterleaveLine;
};

StreamOptions MakeStreamOptions(const OutputOptions& options);
// From the separate arguments of the Graphic export and import methods.
StreamOptions MakeStreamOptions(int dataOutputted, int sort0, int sort1, int sort2, int sort3, int sort4,
                                int maskFirst, int zigZag, int attrMask, int attrMaskByte, int interleave);

// Values the settings reader and the dialog never give are taken as their
// defaults (the interleave through ValidInterleave), so that no walk
// can leave the planes whatever the caller passes.
StreamOptions NormalizedStreamOptions(const StreamOptions& options);

struct StreamCounts {
    size_t graphicCount = 0;    // pixel bytes of every frame and mask plane
    size_t attributeCount = 0;  // frame attributes, plus mask slots with attrMask
    size_t dataCount = 0;       // the bytes a writer emits for dataOutputted (no z88dk prefix)
};

// How the join cuts the two streams: blockCount blocks of graphicBytes, each
// followed (or preceded) by attributeBytes, except the mask plane's blocks in
// the mask case, which carry none.
struct BlockPlan {
    size_t graphicBytes = 0;    // G
    size_t attributeBytes = 0;  // A
    size_t blockCount = 0;      // N
    size_t planeRun = 1;        // Q: consecutive blocks of one plane
    bool alternatingPlanes = false;
    int graphicPlane = 0;  // the plane number (maskFirst) whose blocks carry attributes

    bool CarriesAttributes(size_t block) const {
        return !alternatingPlanes || int((block / planeRun) % 2) == graphicPlane;
    }
};

// True when the graphic has what the walk reads: frameCount frames of the
// first frame's size and, with layers 2, a mask plane of that size on each.
bool StreamableGraphic(const Graphic& graphic);

StreamCounts CountExportStreams(const Graphic& graphic, const StreamOptions& options);
BlockPlan MakeBlockPlan(const Graphic& graphic, const StreamOptions& options);

std::vector<uint8_t> BuildGraphicStream(const Graphic& graphic, const StreamOptions& options);
std::vector<uint8_t> BuildAttributeStream(const Graphic& graphic, const StreamOptions& options);
// The data bytes in output order: the join, or one of the two streams alone.
// Empty for a graphic that is not StreamableGraphic.
std::vector<uint8_t> BuildExportStream(const Graphic& graphic, const StreamOptions& options);

// Stores data laid out as BuildExportStream yields them back into the cells
// the export reads them from. Returns false and changes nothing when size is
// not the data count or the graphic is not streamable.
bool ScatterImportStream(Graphic& graphic, const StreamOptions& options, const uint8_t* data, size_t size);

// The names of the option values, through the translation lookup, built on
// first use and kept to the end.
const std::array<std::string, 4>& dataOutputtedNames();       // by DataOutputted value
const std::array<std::string, SortKeyCount>& sortKeyNames();  // by SortKey value
const std::array<std::string, 5>& interleaveNames();          // by dialog position
// The name of a stored interleave value, one that names no mode as Line.
const std::string& InterleaveName(int interleave);
