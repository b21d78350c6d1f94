#pragma once
// The output-options dialog: its control ids and the working copy of the
// sort priorities that Move up and Move Down change while it is shown.
#include <cstdint>

enum OutputOptionsControlId : int {
    IdDataOutputtedRadio = 2085,
    IdSortList = 2086,
    // 2087 and 2088, Move up and Move Down, are in command_ids.h: the main window handles them.
    IdMaskFirstCheck = 2089,
    IdAppendFileCheck = 2090,
    IdInterleaveRadio = 2091,
    IdZigZagCheck = 2092,
    IdAttrMaskCheck = 2093,
    IdAttrMaskInkCheck = 2094,
    IdAttrMaskPaperCheck = 2095,
    IdAttrMaskBrightCheck = 2096,
    IdAttrMaskFlashCheck = 2097,
    IdZ88dkSizeCheck = 2098,
    IdNoLabelCheck = 2099,
};

// Loaded from sortPriorities when the dialog opens; copied back only on OK.
extern int32_t editedSortPriorities[5];
