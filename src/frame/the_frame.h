#pragma once
// The main window: it owns the open graphics and all editor state, builds
// the menus, tool bar and colour buttons, and hosts the canvas.
#include <wx/bmpbuttn.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edit/clipboard.h"
#include "edit/editor_state.h"
#include "files/output_options.h"
#include "files/settings_file.h"
#include "graphic/graphic.h"
#include "graphic/palette.h"
#include "graphic/raster.h"

class MyWindow;
class wxRadioBox;
class wxListBox;
class wxCheckBox;

// The largest window plus the largest zoom factor: the view is copied from
// up to one enlarged pixel into the buffer.
constexpr int BackBufferWidth = MaxWindowWidth + zoomTable[ZoomLevels - 1];
constexpr int BackBufferHeight = MaxWindowHeight + zoomTable[ZoomLevels - 1];
extern const char* const StartupTitle;  // "Brixelo_QX r0014"

// The editor state (open graphics, selection, colours, modes, stroke, effect
// options, mask view, undo lists, plane size) comes from EditorState under
// its own names.
class TheFrame : public wxFrame, public EditorState {
public:
    TheFrame(int x, int y, int width, int height, int argc, char** argv);
    ~TheFrame() override;

    // --- Rendering into the cached bitmaps and the back buffer ----------
    void RenderCells(int col0, int row0, int col1, int row1);
    void RenderPixel(int x, int y);
    void DrawZoomedPixel(int x, int y);

    // --- Putting pixels on the canvas ------------------------------------
    void RedrawCanvas(wxDC& dc, bool redrawPixels);
    void RedrawPixelRect(wxDC& dc, bool blit);
    void RedrawAfterEffect(wxDC& dc);
    void DrawCharCell(wxDC& dc, int col, int row);
    void DrawPixel(wxDC& dc, int x, int y);

    // --- Colour choices ---------------------------------------------------
    void SelectInk(int n);
    void SelectPaper(int n);
    void SelectBright(int n);
    void SelectFlash(int n);
    void OnInkButton(wxCommandEvent& event);
    void OnPaperButton(wxCommandEvent& event);
    void OnBrightButton(wxCommandEvent& event);
    void OnFlashButton(wxCommandEvent& event);

    // --- Open graphics ------------------------------------------------------
    // Takes ownership of graphic. With twelve open it is refused: the limit
    // message, the graphic deleted, false.
    bool RegisterGraphic(Graphic* graphic, bool fitZoom);
    void ShowCurrentGraphic();
    void UpdateTitle();
    wxString GraphicMenuLabel(int slot) const;
    void FitZoomToWindow();
    // Takes the plane size from currentPlane and sizes the canvas for it at
    // the current zoom.
    void ResizeCanvas();
    // The one canvas resize: width × height screen pixels, scroll bars to
    // match, the view scrolled to viewStart; paints draw nothing meanwhile.
    void SizeCanvas(int width, int height, wxPoint viewStart = wxPoint(0, 0));

    // --- Undo and redo ---------------------------------------------------
    void SaveUndo(bool clearRedo);
    void SaveRedo();
    void ClearUndoRedo();
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    // Runs an undo or redo step on the current frame and shows the result.
    void ShowHistoryStep(bool (*step)(UndoHistory&, CellPlane&, int, int, bool));

    // --- Mouse actions, cursor modes, clipboard, fills, auto mask --------
    void ApplyAction(int action, int x, int y);
    void ApplyActionAlongLine(int action, int x, int y);
    void SetBasicMode(int mode);
    void ShowModeHelp();
    // Status field 1: pixel, cell and attribute under the pointer.
    void ShowPixelReadout(int x, int y);
    void OnChangeCursorMode(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnFill(wxCommandEvent& event);
    void OnPatternFill(wxCommandEvent& event);
    void OnAutoMask(wxCommandEvent& event);
    // The plane that pixel edits change: the mask plane in mask view,
    // otherwise the current frame.
    CellPlane& EditedPlane();
    ClipboardState clipboard;

    // --- Effects and their options -----------------------------------------
    void OnInvert(wxCommandEvent& event);
    void OnXFlip(wxCommandEvent& event);
    void OnYFlip(wxCommandEvent& event);
    void OnMoveLeft(wxCommandEvent& event);
    void OnMoveRight(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnRotateClockwise(wxCommandEvent& event);
    void OnRotateAnticlockwise(wxCommandEvent& event);
    void OnErase(wxCommandEvent& event);
    void OnEffectsOptions(wxCommandEvent& event);
    void ShowEffectsOptions();
    // The steps every effect shares around effect(target, region), which
    // returns the cells to show again (none: nothing is rendered).
    template <typename Effect>
    void RunEffect(Effect effect);
    // The parts of the effects options dialog while it is open.
    wxBoxSizer* effectsTopSizer = nullptr;
    wxRadioBox* effectsTargetBox = nullptr;
    wxCheckBox* effectsShiftBox = nullptr;
    wxCheckBox* effectsByCharBox = nullptr;
    wxBoxSizer* effectsButtonSizer = nullptr;

    // --- File commands: new, load, import, save, rename, close, quit -----
    bool AddGraphic(Graphic* graphic, bool fitZoom);
    void MakeGraphicCurrent(int slot);
    void OnSelectGraphic(wxCommandEvent& event);
    void OnCloseGraphic(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnImportImage(wxCommandEvent& event);
    void OpenFiles(const wxArrayString& names);
    void OnSaveAs(wxCommandEvent& event);
    void OnFastSave(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnFrameMouse(wxMouseEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnAbout(wxCommandEvent& event);
    // The New dialog's controls and sizers, meaningful only while it is open.
    wxSpinCtrl* newSizeXSpin = nullptr;
    wxSpinCtrl* newSizeYSpin = nullptr;
    wxBoxSizer* newTopSizer = nullptr;
    wxBoxSizer* newButtonSizer = nullptr;
    // Graphics imported from a picture and not saved since: their path was
    // made up from the picture's, so Fast Save must not replace a file there
    // without asking.
    std::vector<const Graphic*> unsavedImports;

    // --- View commands ---------------------------------------------------
    void OnViewMask(wxCommandEvent& event);
    // The Mask menu's two checks as viewMask and useMask have them.
    void ShowMaskState();
    void OnPixelGrid(wxCommandEvent& event);
    void OnCharGrid(wxCommandEvent& event);
    void OnZoom(wxCommandEvent& event);
    void OnAutoZoom(wxCommandEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void ZoomIn();
    void ZoomOut();
    // Zoom factor index (0 to the last): the menu check, the zoom tools'
    // states and the canvas follow.
    void ZoomTo(int index);
    // The Zoom menu's check moves from item old to zoomIndex's, and the zoom
    // tools are enabled as zoomIndex allows.
    void ShowZoomState(int old);
    // Sizes the canvas for a new zoom factor and scrolls so that the view
    // shows about the same part of the plane, then redraws it.
    void ResizeCanvasForZoom(int oldFactor, int newFactor);

    // --- Export, import, output options, frame and Use mask commands -----
    void OnExportImage(wxCommandEvent& event);
    void OnExportData(wxCommandEvent& event);
    void OnBinaryImport(wxCommandEvent& event);
    void OnOutputOptions(wxCommandEvent& event);
    void ShowOutputOptions();
    void OnSortMoveUp(wxCommandEvent& event);
    void OnSortMoveDown(wxCommandEvent& event);
    void OnAsmGeneric(wxCommandEvent& event);
    void OnAsmTasm(wxCommandEvent& event);
    void OnAsmEz80Way(wxCommandEvent& event);
    void OnAsmTniAsm(wxCommandEvent& event);
    void OnAsmGenericHexDollar(wxCommandEvent& event);
    void OnAsmGenericHex0x(wxCommandEvent& event);
    void OnAsmTasmHex(wxCommandEvent& event);
    void OnAsmTniAsmHex(wxCommandEvent& event);
    // Checks the item of asmType alone and shows its status text.
    void ChooseAssembler(int asmType);
    void OnUseMask(wxCommandEvent& event);
    void OnInsertNextFrame(wxCommandEvent& event);
    void OnInsertPrevFrame(wxCommandEvent& event);
    void OnMoveFrame(wxCommandEvent& event);
    void OnRemoveFrame(wxCommandEvent& event);
    void OnPrevFrame(wxCommandEvent& event);
    void OnNextFrame(wxCommandEvent& event);
    void OnGoToFrame(wxCommandEvent& event);
    // Title, empty undo lists, the current frame rendered whole and redrawn.
    void SwitchToCurrentFrame();
    // Makes frame number (1 to frameCount) current and shows it.
    void ShowFrameNumber(int number);
    // A blank frame inserted after or before the current one, which it
    // replaces on the screen; refused at the frame limits.
    void InsertBlankFrame(bool afterCurrent);
    // The output-options dialog's controls, valid only while it is shown.
    wxRadioBox* dataOutputtedRadio = nullptr;
    wxRadioBox* interleaveRadio = nullptr;
    wxListBox* sortList = nullptr;
    wxCheckBox* maskFirstCheck = nullptr;
    wxCheckBox* appendFileCheck = nullptr;
    wxCheckBox* zigZagCheck = nullptr;
    wxCheckBox* attrMaskCheck = nullptr;
    wxCheckBox* attrMaskInkCheck = nullptr;
    wxCheckBox* attrMaskPaperCheck = nullptr;
    wxCheckBox* attrMaskBrightCheck = nullptr;
    wxCheckBox* attrMaskFlashCheck = nullptr;
    wxCheckBox* z88dkSizeCheck = nullptr;
    wxCheckBox* noLabelCheck = nullptr;

    // --- Keyboard -------------------------------------------------------------
    // Gives the frame an accelerator table holding the accelerator of every
    // menu item's label, so that the keys also work while the canvas has the
    // focus (wxGTK's menu accelerators miss plain keys there). Run again after
    // menu items change to keep the table in step.
    void InstallMenuAccelerators();

    // --- Fields, in declaration order ----------------------------------
    wxToolBar* toolBar = nullptr;
    int32_t windowWidth = 0, windowHeight = 0;
    OutputOptions outputOptions;
    int32_t defaultExport = 0;
    int32_t newGraphicCounter = 0;
    int32_t newSizeX = 0, newSizeY = 0;
    int32_t warnCloseFile = 0, warnExitProgram = 0, warnSpriteRemove = 0, saveShowDialog = 0;
    bool rememberOpenFilePath = false, rememberImportImagePath = false, rememberSavePath = false,
         rememberExportDataPath = false, rememberExportImagePath = false;
    std::string openFilePath, importImagePath, savePath, exportDataPath, exportImagePath;
    wxBitmapButton* inkButtons[ColourChoices] = {};
    wxBitmapButton* paperButtons[ColourChoices] = {};
    wxBitmapButton* brightButtons[LevelChoices] = {};
    wxBitmapButton* flashButtons[LevelChoices] = {};
    wxBoxSizer* mainSizer = nullptr;
    wxBoxSizer* inkRow = nullptr;
    wxStaticText* inkLabel = nullptr;
    wxBoxSizer* paperRow = nullptr;
    wxStaticText* paperLabel = nullptr;
    wxStaticText* brightLabel = nullptr;
    wxStaticText* flashLabel = nullptr;
    wxMenuBar* menuBar = nullptr;
    wxMenu* fileMenu = nullptr;
    wxMenu* asmMenu = nullptr;
    wxMenu* editMenu = nullptr;
    wxMenu* fillMenu = nullptr;
    wxMenu* maskMenu = nullptr;
    wxMenu* spriteMenu = nullptr;
    wxMenu* gridMenu = nullptr;
    wxMenu* effectsMenu = nullptr;
    wxMenu* zoomMenu = nullptr;
    wxMenu* infoMenu = nullptr;
    wxScrolledWindow* scroller = nullptr;
    MyWindow* canvas = nullptr;
    bool pixelGrid = false, charGrid = false;
    int32_t zoomIndex = 0;
    bool autoZoom = false;
    int32_t canvasWidth = 1, canvasHeight = 1;
    Raster backBuffer{BackBufferWidth, BackBufferHeight};

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildColourButtons();
    void LayOutWindow();
    void OpenCommandLineFiles(int argc, char** argv);

    wxDECLARE_EVENT_TABLE();
};

// GTK delivers drops while a modal dialog runs, under the commands that
// opened it, and while a picture decodes: the drop target refuses them until
// every modal dialog and the decode are gone.
class DnDFile : public wxFileDropTarget {
public:
    explicit DnDFile(TheFrame* owner) : owner(owner) {}
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

    TheFrame* owner;
};
