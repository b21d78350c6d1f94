#pragma once
// Window and command ids of the main window that more than one file uses.
enum CommandId : int {
    IdAsmSubmenu = 2012,
    IdAsmFirst = 2013,           // 2013 + asmType
    IdFirstGraphicEntry = 2022,  // 2022 + slot
    IdUndo = 2034,
    IdRedo = 2035,
    IdUseMask = 2050,
    IdViewMask = 2051,
    IdPixelGrid = 2060,
    IdCharGrid = 2061,
    IdZoomFirst = 2062,  // 2062 + zoomIndex
    IdZoomLast = 2074,
    IdZoomIn = 2075,
    IdZoomOut = 2076,
    IdAutoZoom = 2077,
    IdScroller = 2081,
    IdLabel = 2083,
    IdInkFirst = 2106,
    IdInkLast = 2114,
    IdPaperFirst = 2115,
    IdPaperLast = 2123,
    IdBrightFirst = 2124,
    IdBrightLast = 2126,
    IdFlashFirst = 2127,
    IdFlashLast = 2129,
    IdCopy = 2036,
    IdPaste = 2037,
    IdFill = 2038,
    IdPatternFill = 2039,
    IdAutoMask = 2052,
    IdChangeCursorMode = 2080,
};
