// The main window: its construction, from the status bar to the files named
// on the command line, and its event table.
#include "frame/the_frame.h"

#include <wx/image.h>
#include <wx/statusbr.h>

#include "canvas/canvas.h"
#include "edit/effects.h"
#include "edit/mouse_actions.h"
#include "files/settings_file.h"
#include "frame/command_ids.h"
#include "frame/display_text.h"
#include "frame/resources.h"
#include "frame/status_readout.h"
#include "frame/tool_overflow.h"
#include "frame/wheel_scroll.h"
#include "graphic/translate.h"

const char* const StartupTitle = "Brixelo_QX r0014";

namespace {
constexpr int IdStatusBar = 0;
constexpr int StatusFields = 2;
constexpr int ScrollerBorder = 2;

// The settings file knows the editor's choices only by their ranges.
static_assert(MaxStartCursorMode == BasicModeCount - 1 && MaxEffectsTarget == EffectsAttributesOnly);

void ApplySettings(TheFrame& f, const Settings& s) {
    f.zoomIndex = s.zoomIndex;
    f.autoZoom = s.autoZoom;
    f.windowWidth = s.windowWidth;
    f.windowHeight = s.windowHeight;
    f.cursorMode = s.cursorMode;
    f.ink = s.ink;
    f.paper = s.paper;
    f.bright = s.bright;
    f.flash = s.flash;
    f.pixelGrid = s.pixelGrid;
    f.charGrid = s.charGrid;
    f.newSizeX = s.newSizeX;
    f.newSizeY = s.newSizeY;
    f.outputOptions = s.output;
    f.defaultExport = s.defaultExport;
    f.effectsTarget = s.effectsTarget;
    f.effectsShift = s.effectsShift;
    f.effectsByChar = s.effectsByChar;
    f.rememberOpenFilePath = s.rememberOpenFilePath;
    f.rememberImportImagePath = s.rememberImportImagePath;
    f.rememberSavePath = s.rememberSavePath;
    f.rememberExportDataPath = s.rememberExportDataPath;
    f.rememberExportImagePath = s.rememberExportImagePath;
    f.openFilePath = s.openFilePath;
    f.importImagePath = s.importImagePath;
    f.savePath = s.savePath;
    f.exportDataPath = s.exportDataPath;
    f.exportImagePath = s.exportImagePath;
    f.warnCloseFile = s.warnCloseFile;
    f.warnExitProgram = s.warnExitProgram;
    f.warnSpriteRemove = s.warnSpriteRemove;
    f.saveShowDialog = s.saveShowDialog;
}
}  // namespace

TheFrame::TheFrame(int x, int y, int width, int height, int argc, char** argv)
    : wxFrame(nullptr, wxID_ANY, Text(StartupTitle), wxPoint(x, y), wxSize(width, height),
              wxDEFAULT_FRAME_STYLE, "frame") {
    newGraphicCounter = 1;

    SetIcon(ResourceIcon("brixelo"));
    CreateStatusBar(StatusFields, wxST_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, IdStatusBar, "status_line");
    KeepReadoutWhole(*GetStatusBar());
    SetStatusText(Text("Brixelo_QX"), 0);

    const LoadedSettings loaded = LoadSettings(argc > 0 && argv[0] ? argv[0] : "");
    ApplySettings(*this, loaded.settings);
    if (!loaded.fileRead) SetStatusText(Text("Brixelo.ini failed. Using defaults"), 0);

    basicMode = cursorMode;
    const ActionPair actions = ModeActions(cursorMode);
    leftAction = actions.leftAction;
    rightAction = actions.rightAction;
    SetEffectsTarget(*this, effectsTarget);

    BuildMenus();
    BuildToolBar();
    LayOutWindow();

    SetDropTarget(new DnDFile(this));
    wxInitAllImageHandlers();

    OpenCommandLineFiles(argc, argv);
}

TheFrame::~TheFrame() {
    // Nothing is saved; the open graphics and the snapshot lists go with the window.
    for (int i = 0; i < graphicCount; ++i) delete graphics[i];
    graphicCount = 0;
    currentGraphic = nullptr;
    currentPlane = nullptr;
    ClearUndoRedo();
}

void TheFrame::LayOutWindow() {
    mainSizer = new wxBoxSizer(wxVERTICAL);
    scroller =
        new wxScrolledWindow(this, IdScroller, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER, "panel");
    // Its one-pixel scroll unit comes with the empty canvas below.
    ScrollByWheelSteps(scroller);
    canvas = new MyWindow(scroller, wxPoint(0, 0), wxSize(windowWidth, windowHeight), 0);

    BuildColourButtons();
    mainSizer->Add(scroller, 1, wxEXPAND | wxALL, ScrollerBorder);
    mainSizer->Add(inkRow, 0, wxALIGN_CENTER);
    mainSizer->Add(paperRow, 0, wxALIGN_CENTER);

    inkButtons[ink]->Enable(false);
    paperButtons[paper]->Enable(false);
    brightButtons[bright]->Enable(false);
    flashButtons[flash]->Enable(false);

    SetAutoLayout(true);
    SetSizer(mainSizer);
    // GTK's tool buttons are wider than the rows under the canvas: the start
    // width holds every tool. Only the fit takes it in; the layout of a
    // narrower window gives the scroller the width there is.
    mainSizer->SetMinSize(NoOverflowWidth(toolBar), 0);
    mainSizer->Fit(this);
    // The sizer's minimum is not made the frame's: the limits below replace
    // it, and wx 3.2 on GTK would lay it on again when the window is shown,
    // so that the window could never shrink below its start size.

    // The empty canvas until a graphic opens.
    SizeCanvas(1, 1);
    canvas->owner = this;

    SetSizeHints(MinWindowWidth, MinWindowHeight, MaxWindowWidth, MaxWindowHeight);
}

// clang-format off
wxBEGIN_EVENT_TABLE(TheFrame, wxFrame)
    EVT_COMMAND_RANGE(IdInkFirst, IdInkLast, wxEVT_BUTTON, TheFrame::OnInkButton)
    EVT_COMMAND_RANGE(IdPaperFirst, IdPaperLast, wxEVT_BUTTON, TheFrame::OnPaperButton)
    EVT_COMMAND_RANGE(IdBrightFirst, IdBrightLast, wxEVT_BUTTON, TheFrame::OnBrightButton)
    EVT_COMMAND_RANGE(IdFlashFirst, IdFlashLast, wxEVT_BUTTON, TheFrame::OnFlashButton)
    // Undo and redo
    EVT_MENU(IdUndo, TheFrame::OnUndo)
    EVT_MENU(IdRedo, TheFrame::OnRedo)
    // Mouse actions, cursor modes, clipboard, fills, auto mask
    EVT_MENU(IdCopy, TheFrame::OnCopy)
    EVT_MENU(IdPaste, TheFrame::OnPaste)
    EVT_MENU(IdFill, TheFrame::OnFill)
    EVT_MENU(IdPatternFill, TheFrame::OnPatternFill)
    EVT_MENU(IdAutoMask, TheFrame::OnAutoMask)
    EVT_TOOL(IdChangeCursorMode, TheFrame::OnChangeCursorMode)

    // Effects and their options
    EVT_MENU(IdInvert, TheFrame::OnInvert)
    EVT_MENU(IdXFlip, TheFrame::OnXFlip)
    EVT_MENU(IdYFlip, TheFrame::OnYFlip)
    EVT_MENU(IdMoveLeft, TheFrame::OnMoveLeft)
    EVT_MENU(IdMoveRight, TheFrame::OnMoveRight)
    EVT_MENU(IdMoveUp, TheFrame::OnMoveUp)
    EVT_MENU(IdMoveDown, TheFrame::OnMoveDown)
    EVT_MENU(IdRotateClockwise, TheFrame::OnRotateClockwise)
    EVT_MENU(IdRotateAnticlockwise, TheFrame::OnRotateAnticlockwise)
    EVT_MENU(IdEffectsOptions, TheFrame::OnEffectsOptions)
    EVT_MENU(IdErase, TheFrame::OnErase)

    // File commands
    EVT_MENU(IdNew, TheFrame::OnNew)
    EVT_MENU(IdLoad, TheFrame::OnLoad)
    EVT_MENU(IdImportImage, TheFrame::OnImportImage)
    EVT_MENU(IdCloseGraphic, TheFrame::OnCloseGraphic)
    EVT_MENU(IdRename, TheFrame::OnRename)
    EVT_MENU(IdFastSave, TheFrame::OnFastSave)
    EVT_MENU(IdSave, TheFrame::OnSaveAs)
    EVT_MENU(IdQuit, TheFrame::OnQuit)
    EVT_MENU_RANGE(IdFirstGraphicEntry, IdLastGraphicEntry, TheFrame::OnSelectGraphic)
    EVT_MENU(IdAbout, TheFrame::OnAbout)
    EVT_ACTIVATE(TheFrame::OnActivate)
    EVT_MOUSE_EVENTS(TheFrame::OnFrameMouse)
    EVT_CLOSE(TheFrame::OnCloseWindow)

    // View commands
    EVT_MENU(IdViewMask, TheFrame::OnViewMask)
    EVT_MENU(IdPixelGrid, TheFrame::OnPixelGrid)
    EVT_MENU(IdCharGrid, TheFrame::OnCharGrid)
    EVT_MENU_RANGE(IdZoomFirst, IdZoomLast, TheFrame::OnZoom)
    EVT_MENU(IdAutoZoom, TheFrame::OnAutoZoom)
    EVT_TOOL(IdZoomIn, TheFrame::OnZoomIn)
    EVT_TOOL(IdZoomOut, TheFrame::OnZoomOut)

    // Export, import, output options, frame and Use mask commands
    EVT_MENU(IdExportImage, TheFrame::OnExportImage)
    EVT_MENU(IdExportData, TheFrame::OnExportData)
    EVT_MENU(IdBinaryImport, TheFrame::OnBinaryImport)
    EVT_MENU(IdOutputOptions, TheFrame::OnOutputOptions)
    EVT_BUTTON(IdSortMoveUp, TheFrame::OnSortMoveUp)
    EVT_BUTTON(IdSortMoveDown, TheFrame::OnSortMoveDown)
    EVT_MENU(IdAsmFirst + AsmGeneric, TheFrame::OnAsmGeneric)
    EVT_MENU(IdAsmFirst + AsmTasm, TheFrame::OnAsmTasm)
    EVT_MENU(IdAsmFirst + AsmEz80Way, TheFrame::OnAsmEz80Way)
    EVT_MENU(IdAsmFirst + AsmTniAsm, TheFrame::OnAsmTniAsm)
    EVT_MENU(IdAsmFirst + AsmGenericHexDollar, TheFrame::OnAsmGenericHexDollar)
    EVT_MENU(IdAsmFirst + AsmGenericHex0x, TheFrame::OnAsmGenericHex0x)
    EVT_MENU(IdAsmFirst + AsmTasmHex, TheFrame::OnAsmTasmHex)
    EVT_MENU(IdAsmFirst + AsmTniAsmHex, TheFrame::OnAsmTniAsmHex)
    EVT_MENU(IdUseMask, TheFrame::OnUseMask)
    EVT_MENU(IdInsertNextFrame, TheFrame::OnInsertNextFrame)
    EVT_MENU(IdInsertPrevFrame, TheFrame::OnInsertPrevFrame)
    EVT_MENU(IdMoveFrame, TheFrame::OnMoveFrame)
    EVT_MENU(IdRemoveFrame, TheFrame::OnRemoveFrame)
    EVT_MENU(IdPrevFrame, TheFrame::OnPrevFrame)
    EVT_MENU(IdNextFrame, TheFrame::OnNextFrame)
    EVT_MENU(IdGoToFrame, TheFrame::OnGoToFrame)

wxEND_EVENT_TABLE()
    // clang-format on
