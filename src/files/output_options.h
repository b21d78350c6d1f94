#pragma once
// The export and binary-import settings and the names of their values.
#include <cstdint>
#include <string>
#include <vector>

#include "graphic/attribute.h"

enum DataOutputted : int32_t { GfxAttr = 0, AttrGfx = 1, GfxOnly = 2, AttrOnly = 3 };
enum SortKey : int32_t {
    KeyXChar = 0,
    KeyCharLine = 1,
    KeyYChar = 2,
    KeyMask = 3,
    KeyFrameNumber = 4,
    KeySprite = 5
};
// The real keys, 0 to 4, each once in sortPriorities; KeySprite stands above them.
constexpr int SortKeyCount = KeySprite;
enum InterleaveMode : int32_t {
    InterleaveLine = 0,
    InterleaveCharacter = 1,
    InterleaveColumn = 2,
    InterleaveFrames = 4,
    InterleaveSprite = 5
};
// The five modes are stored as 0, 1, 2, 4 and 5: no mode has the number 3.
// These are the one place that knows the gap.
constexpr bool IsInterleaveMode(int value) {
    return value >= InterleaveLine && value <= InterleaveSprite && value != InterleaveColumn + 1;
}
// The mode that the exports and the settings reader take a stored value as:
// one that names no mode counts as Line.
constexpr int ValidInterleave(int value) { return IsInterleaveMode(value) ? value : InterleaveLine; }
// A mode's place among the five choices, Line to Sprite, and back. The
// value is not checked: 3 gives 3, the place of Frames.
constexpr int InterleavePosition(int mode) { return mode >= InterleaveFrames ? mode - 1 : mode; }
constexpr int InterleaveFromPosition(int position) {
    return position > InterleaveColumn ? position + 1 : position;
}
enum AsmType : int32_t {
    AsmGeneric = 0,
    AsmTasm = 1,
    AsmEz80Way = 2,
    AsmTniAsm = 3,
    AsmGenericHexDollar = 4,
    AsmGenericHex0x = 5,
    AsmTasmHex = 6,
    AsmTniAsmHex = 7
};

struct OutputOptions {
    int32_t sortPriorities[SortKeyCount] = {0, 1, 2, 3, 4};
    int32_t interleave = 0;
    int32_t maskFirst = 0;
    int32_t attrMask = 0;
    int32_t attrMaskInk = 0;
    int32_t attrMaskPaper = 0;
    int32_t attrMaskBright = 0;
    int32_t attrMaskFlash = 0;
    int32_t zigZag = 0;
    int32_t z88dkSize = 0;
    int32_t noLabel = 0;
    int32_t appendFile = 0;
    int32_t dataOutputted = 0;
    int32_t asmType = 0;

    // The attribute bits that a mask plane's attribute byte carries.
    int AttrMaskByte() const {
        return (attrMaskInk ? InkBits : 0) | (attrMaskPaper ? PaperBits : 0) |
               (attrMaskBright ? BrightBit : 0) | (attrMaskFlash ? FlashBit : 0);
    }
};
