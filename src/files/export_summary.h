#pragma once
// The summary of the output options that the C and assembler sources carry
// as comments, and the number formatting they share.
#include <array>
#include <string>
#include <vector>

#include "files/export_stream.h"

struct Graphic;

// The "Mask:" texts, through the translation lookup, indexed by
// MaskDescriptionIndex.
const std::array<std::string, 5>& maskDescriptions();
int MaskDescriptionIndex(int layers, int attrMask, int maskFirst);

// Decimal, right-aligned in three characters; longer numbers whole.
std::string In3(long long value);

// The summary lines from "GRAPHIC DATA:" to the z88dk note, without comment
// marks; the options are normalized as for the stream.
std::vector<std::string> ExportSummaryLines(const Graphic& graphic, const StreamOptions& options,
                                            int z88dkSize);
