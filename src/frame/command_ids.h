#pragma once
// Window and command ids of the main window that more than one file uses.
enum CommandId : int {
    IdBinaryImport = 2004,
    IdExportData = 2005,
    IdExportImage = 2006,
    IdOutputOptions = 2011,
    IdAsmSubmenu = 2012,
    IdAsmFirst = 2013,  // 2013 + asmType
    IdAsmLast = 2020,
    IdFirstGraphicEntry = 2022,  // 2022 + slot
    IdUndo = 2034,
    IdRedo = 2035,
    IdUseMask = 2050,
    IdViewMask = 2051,
    IdInsertNextFrame = 2053,
    IdInsertPrevFrame = 2054,
    IdMoveFrame = 2055,
    IdRemoveFrame = 2056,
    IdPrevFrame = 2057,
    IdNextFrame = 2058,
    IdGoToFrame = 2059,
    IdPixelGrid = 2060,
    IdCharGrid = 2061,
    IdZoomFirst = 2062,  // 2062 + zoomIndex
    IdZoomIn = 2075,
    IdZoomOut = 2076,
    IdAutoZoom = 2077,
    IdScroller = 2081,
    IdLabel = 2083,
    IdSortMoveUp = 2087,  // buttons of the output-options dialog, handled by the main window
    IdSortMoveDown = 2088,
    IdInkFirst = 2106,
    IdInkLast = 2114,
    IdPaperFirst = 2115,
    IdPaperLast = 2123,
    IdBrightFirst = 2124,
    IdBrightLast = 2126,
    IdFlashFirst = 2127,
    IdFlashLast = 2129,
};
