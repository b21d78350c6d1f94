#pragma once
// Every window id that can reach TheFrame's event table: the menu and tool
// commands, the frame's own windows and the controls of its dialogs, whose
// events travel up to the frame. Two of them on one number would run one
// control's events through the other's handler, so the list at the end is
// checked, when this header compiles, to keep every id apart.
#include <wx/defs.h>

#include <cstddef>

enum CommandId : int {
    // File menu
    IdNew = 2001,
    IdLoad = 2002,
    IdImportImage = 2003,
    IdBinaryImport = 2004,
    IdExportData = 2005,
    IdExportImage = 2006,
    IdCloseGraphic = 2007,
    IdRename = 2008,
    IdFastSave = 2009,
    IdSave = 2010,
    IdOutputOptions = 2011,
    IdAsmSubmenu = 2012,
    IdAsmFirst = 2013,  // 2013 + asmType
    IdAsmLast = 2020,
    IdQuit = 2021,
    IdFirstGraphicEntry = 2022,  // 2022 + slot
    IdLastGraphicEntry = 2033,
    // Edit and Fill menus
    IdUndo = 2034,
    IdRedo = 2035,
    IdCopy = 2036,
    IdPaste = 2037,
    IdFill = 2038,
    IdPatternFill = 2039,
    // Effects menu and tools
    IdInvert = 2040,
    IdXFlip = 2041,
    IdYFlip = 2042,
    IdMoveLeft = 2043,
    IdMoveRight = 2044,
    IdMoveUp = 2045,
    IdMoveDown = 2046,
    IdRotateClockwise = 2047,
    IdRotateAnticlockwise = 2048,
    IdEffectsOptions = 2049,
    // Mask and Sprite menus
    IdUseMask = 2050,
    IdViewMask = 2051,
    IdAutoMask = 2052,
    IdInsertNextFrame = 2053,
    IdInsertPrevFrame = 2054,
    IdMoveFrame = 2055,
    IdRemoveFrame = 2056,
    IdPrevFrame = 2057,
    IdNextFrame = 2058,
    IdGoToFrame = 2059,
    // Grid and Zoom menus, zoom tools
    IdPixelGrid = 2060,
    IdCharGrid = 2061,
    IdZoomFirst = 2062,  // 2062 + zoomIndex
    IdZoomLast = 2074,
    IdZoomIn = 2075,
    IdZoomOut = 2076,
    IdAutoZoom = 2077,
    // Info menu and the tools without a menu item
    IdAbout = 2078,
    IdErase = 2079,
    IdChangeCursorMode = 2080,
    // The frame's windows
    IdScroller = 2081,
    IdLabel = 2083,  // every static text label of the frame and its dialogs
    // The output-options dialog; the main window handles Move up and Move Down.
    IdDataOutputtedRadio = 2085,
    IdSortList = 2086,
    IdSortMoveUp = 2087,
    IdSortMoveDown = 2088,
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
    // The effects options dialog (TheFrame::ShowEffectsOptions)
    IdEffectsTargetBox = 2100,
    IdEffectsShiftBox = 2101,
    IdEffectsByCharBox = 2102,
    // The New dialog's width and height
    IdNewSizeX = 2103,
    IdNewSizeY = 2104,
    // The colour buttons under the canvas
    IdInkFirst = 2106,
    IdInkLast = 2114,
    IdPaperFirst = 2115,
    IdPaperLast = 2123,
    IdBrightFirst = 2124,
    IdBrightLast = 2126,
    IdFlashFirst = 2127,
    IdFlashLast = 2129,
};

// One id, or the run of ids from first to last that one handler serves.
struct CommandIdRange {
    int first;
    int last;
    constexpr CommandIdRange(int id) : first(id), last(id) {}  // a lone id
    constexpr CommandIdRange(int firstId, int lastId) : first(firstId), last(lastId) {}
    constexpr bool Holds(int id) const { return first <= id && id <= last; }
};

// True when every range runs forwards, stays clear of the ids wxWidgets
// keeps for itself (wxID_OK and the like) and shares no id with another.
template <size_t N>
constexpr bool CommandIdsApart(const CommandIdRange (&ranges)[N]) {
    for (size_t i = 0; i < N; ++i) {
        const CommandIdRange& a = ranges[i];
        if (a.first < 1 || a.first > a.last) return false;
        if (a.first <= wxID_HIGHEST && wxID_LOWEST <= a.last) return false;
        for (size_t j = i + 1; j < N; ++j)
            if (a.first <= ranges[j].last && ranges[j].first <= a.last) return false;
    }
    return true;
}

// Every id above, once: an id added to the enum belongs here as well.
constexpr CommandIdRange commandIdRanges[] = {
    IdNew,
    IdLoad,
    IdImportImage,
    IdBinaryImport,
    IdExportData,
    IdExportImage,
    IdCloseGraphic,
    IdRename,
    IdFastSave,
    IdSave,
    IdOutputOptions,
    IdAsmSubmenu,
    {IdAsmFirst, IdAsmLast},
    IdQuit,
    {IdFirstGraphicEntry, IdLastGraphicEntry},
    IdUndo,
    IdRedo,
    IdCopy,
    IdPaste,
    IdFill,
    IdPatternFill,
    IdInvert,
    IdXFlip,
    IdYFlip,
    IdMoveLeft,
    IdMoveRight,
    IdMoveUp,
    IdMoveDown,
    IdRotateClockwise,
    IdRotateAnticlockwise,
    IdEffectsOptions,
    IdUseMask,
    IdViewMask,
    IdAutoMask,
    IdInsertNextFrame,
    IdInsertPrevFrame,
    IdMoveFrame,
    IdRemoveFrame,
    IdPrevFrame,
    IdNextFrame,
    IdGoToFrame,
    IdPixelGrid,
    IdCharGrid,
    {IdZoomFirst, IdZoomLast},
    IdZoomIn,
    IdZoomOut,
    IdAutoZoom,
    IdAbout,
    IdErase,
    IdChangeCursorMode,
    IdScroller,
    IdLabel,
    IdDataOutputtedRadio,
    IdSortList,
    IdSortMoveUp,
    IdSortMoveDown,
    IdMaskFirstCheck,
    IdAppendFileCheck,
    IdInterleaveRadio,
    IdZigZagCheck,
    IdAttrMaskCheck,
    IdAttrMaskInkCheck,
    IdAttrMaskPaperCheck,
    IdAttrMaskBrightCheck,
    IdAttrMaskFlashCheck,
    IdZ88dkSizeCheck,
    IdNoLabelCheck,
    IdEffectsTargetBox,
    IdEffectsShiftBox,
    IdEffectsByCharBox,
    IdNewSizeX,
    IdNewSizeY,
    {IdInkFirst, IdInkLast},
    {IdPaperFirst, IdPaperLast},
    {IdBrightFirst, IdBrightLast},
    {IdFlashFirst, IdFlashLast},
};
static_assert(CommandIdsApart(commandIdRanges), "two window ids of the main window share a number");
