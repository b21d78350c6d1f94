// The list of open graphics: adding graphics to it, presenting the current
// one, the window title, the zoom fit and the canvas size.
#include "frame/open_graphics.h"

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "files/file_kinds.h"
#include "frame/command_ids.h"
#include "frame/decoder_wait.h"
#include "frame/display_text.h"
#include "frame/the_frame.h"
#include "graphic/palette.h"
#include "graphic/render.h"
#include "graphic/translate.h"
#include "storage/report.h"

namespace {

// A name comes from a file name, whose bytes need not be UTF-8; such a name
// shows its text with a replacement character for every other byte.
wxString NameText(const std::string& name) { return DisplayText(name); }

// Takes a closed selection's highlight out of the current frame's cached
// bitmaps and forgets the selection.
void DropSelectionHighlight(TheFrame& f) {
    if (f.selectionState != ClosedSelectionState) return;
    f.selectionState = NoSelectionState;
    f.RenderCells(f.selX0 / 8, f.selY0 / 8, (f.selX1 + 7) / 8, (f.selY1 + 7) / 8);
}

// Any modal window on the screen: wx's dialogs, its native message boxes and
// file choosers, and GTK's own questions all make their window modal while
// they run.
bool ModalWindowShown() {
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* w = windows; w && !shown; w = w->next)
        shown = gtk_window_get_modal(GTK_WINDOW(w->data)) && gtk_widget_get_visible(GTK_WIDGET(w->data));
    g_list_free(windows);
    return shown;
}

// A drop would start an import inside the wait for a picture, or beside a
// dialog's own commands.
bool DropsRefused() { return ModalWindowShown() || PictureWaitHeld(); }

// The plane size follows the current frame; every frame and mask plane of a
// graphic has one size.
void TakePlaneSize(TheFrame& f) {
    f.planeWidth = f.currentPlane->width;
    f.planeHeight = f.currentPlane->height;
    f.planeWidthChars = f.currentPlane->widthChars;
    f.planeHeightChars = f.currentPlane->heightChars;
}

// Makes the graphic in slot current at its first frame. Nothing is shown:
// the callers present it when the rest of the change is done.
void SetCurrentSlot(TheFrame& f, int slot) {
    f.currentSlot = slot;
    f.currentGraphic = f.graphics[slot];
    f.currentPlane = f.currentGraphic->firstFrame;
    f.frameCount = f.currentGraphic->frameCount;
    TakePlaneSize(f);
}

// Holds resizingCanvas over a programmatic resize, so that no paint raised
// on the way draws a canvas half resized, and clears it however the resize ends.
class CanvasResizing {
public:
    CanvasResizing() { resizingCanvas = 1; }
    ~CanvasResizing() { resizingCanvas = 0; }
    CanvasResizing(const CanvasResizing&) = delete;
    CanvasResizing& operator=(const CanvasResizing&) = delete;
};

}  // namespace

void ShowLimitMessage() { Report(Tr("Can't open more than 12 graphics"), Tr("Brixelo_QX")); }

Graphic* LoadGraphicFile(TheFrame& frame, const std::string& path) {
    auto* graphic = new Graphic;
    graphic->LoadFromFile(path);
    if (graphic->firstFrame == nullptr || graphic->firstFrame->loadedLayers == 0) {
        delete graphic;
        return nullptr;
    }
    // A graphic made from a picture has a path made up from the picture's.
    if (IsPictureFile(path)) frame.unsavedImports.push_back(graphic);
    return graphic;
}

void ForgetImport(TheFrame& frame, const Graphic* graphic) {
    std::vector<const Graphic*>& imports = frame.unsavedImports;
    imports.erase(std::remove(imports.begin(), imports.end(), graphic), imports.end());
}

bool RegisterFileList(TheFrame& frame, const std::vector<std::string>& names) {
    bool opened = false;
    for (const std::string& name : names) {
        if (frame.graphicCount >= MaxOpenGraphics) {
            ShowLimitMessage();
            break;
        }
        if (Graphic* graphic = LoadGraphicFile(frame, name)) {
            if (!frame.RegisterGraphic(graphic, true)) break;  // it has shown the limit message
            opened = true;
        }
    }
    return opened;
}

void TheFrame::OpenCommandLineFiles(int argc, char** argv) {
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) names.emplace_back(argv[i]);
    const bool opened = RegisterFileList(*this, names);
    canvas->Show();
    if (opened) ShowCurrentGraphic();
}

void TheFrame::OpenFiles(const wxArrayString& names) {
    std::vector<std::string> narrow;
    for (const wxString& name : names) narrow.push_back(NarrowPath(name));
    if (RegisterFileList(*this, narrow)) ShowCurrentGraphic();
}

wxDragResult DnDFile::OnDragOver(wxCoord x, wxCoord y, wxDragResult def) {
    return DropsRefused() ? wxDragNone : wxFileDropTarget::OnDragOver(x, y, def);
}

bool DnDFile::OnDrop(wxCoord x, wxCoord y) { return !DropsRefused() && wxFileDropTarget::OnDrop(x, y); }

bool DnDFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    if (DropsRefused()) return false;
    owner->OpenFiles(filenames);
    return true;  // otherwise a drop is always accepted
}

void TheFrame::UpdateTitle() {
    wxString title = NameText(currentGraphic->name);
    if (frameCount >= 2) title << " - [" << currentFrameNumber << "/" << frameCount << "]";
    SetTitle(title);
}

wxString TheFrame::GraphicMenuLabel(int slot) const {
    wxString label = MenuLabelText(graphics[slot]->name);
    label << "\tCtrl-F" << (slot + 1);
    return label;
}

void TheFrame::FitZoomToWindow() {
    const wxSize client = scroller->GetClientSize();
    const int old = zoomIndex;
    for (int z = 0; z < ZoomLevels; ++z)
        if (zoomTable[z] * planeWidth < client.x && zoomTable[z] * planeHeight < client.y) zoomIndex = z;
    ShowZoomState(old);
}

void TheFrame::ResizeCanvas() {
    TakePlaneSize(*this);
    SizeCanvas(planeWidth * zoomTable[zoomIndex], planeHeight * zoomTable[zoomIndex]);
}

void TheFrame::SizeCanvas(int width, int height, wxPoint viewStart) {
    const CanvasResizing resizing;
    canvasWidth = width;
    canvasHeight = height;
    scroller->Scroll(0, 0);
    scroller->SetScrollbars(1, 1, canvasWidth, canvasHeight, 0, 0);
    canvas->SetSize(canvasWidth, canvasHeight);
    // Only now does the scroll range reach that far.
    if (viewStart != wxPoint(0, 0)) scroller->Scroll(viewStart);
}

bool TheFrame::RegisterGraphic(Graphic* graphic, bool fitZoom) {
    // The callers test the limit first; this holds it for any path that
    // did not, since a thirteenth slot does not exist.
    if (graphicCount >= MaxOpenGraphics) {
        ShowLimitMessage();
        ForgetImport(*this, graphic);
        delete graphic;
        return false;
    }
    graphics[graphicCount] = graphic;
    ++graphicCount;

    // The highlight of a closed selection must leave the old frame's cached
    // bitmaps while that frame is still current.
    if (currentGraphic) DropSelectionHighlight(*this);

    SetCurrentSlot(*this, graphicCount - 1);
    fileMenu->Append(IdFirstGraphicEntry + currentSlot, GraphicMenuLabel(currentSlot), wxEmptyString,
                     wxITEM_NORMAL);
    // GTK keeps Ctrl+F1 for its help binding and never lets the menu see it;
    // the frame's table takes the entry's key before that.
    InstallMenuAccelerators();

    if (fitZoom && autoZoom) FitZoomToWindow();
    canvasWidth = planeWidth * zoomTable[zoomIndex];
    canvasHeight = planeHeight * zoomTable[zoomIndex];
    // useMask still belongs to the graphic shown before; the mask planes of
    // this one need their pictures before a mask view can show them.
    RenderView view = RenderViewOf(*this);
    view.useMask = graphic->layers - 1;
    RenderPlaneCells(*currentPlane, view, 0, 0, planeWidthChars, planeHeightChars);
    return true;
}

void TheFrame::ShowCurrentGraphic() {
    viewMask = 0;
    maskMenu->Check(IdViewMask, false);
    useMask = currentGraphic->layers - 1;
    maskMenu->Check(IdUseMask, useMask != 0);
    currentFrameNumber = 1;
    selX0 = selY0 = selX1 = selY1 = 0;
    selectionState = NoSelectionState;
    UpdateTitle();
    ClearUndoRedo();
    ResizeCanvas();
    wxClientDC dc(canvas);
    RedrawCanvas(dc, true);
}

bool TheFrame::AddGraphic(Graphic* graphic, bool fitZoom) {
    if (!RegisterGraphic(graphic, fitZoom)) return false;
    ShowCurrentGraphic();
    return true;
}

void TheFrame::MakeGraphicCurrent(int slot) {
    SetCurrentSlot(*this, slot);
    ShowCurrentGraphic();
}

void TheFrame::OnSelectGraphic(wxCommandEvent& event) {
    if (graphicCount == 0) return;
    DropSelectionHighlight(*this);
    const int slot = event.GetId() - IdFirstGraphicEntry;
    if (slot >= 0 && slot < graphicCount) currentSlot = slot;
    MakeGraphicCurrent(currentSlot);
}

void TheFrame::OnCloseGraphic(wxCommandEvent&) {
    if (graphicCount == 0) return;
    if (currentGraphic->modified == 1 && warnCloseFile == 1) {
        wxMessageDialog ask(this, Text("Unsaved work will be lost\nAre you sure?"), Text("Warning"),
                            wxOK | wxCANCEL | wxCENTRE);
        if (ask.ShowModal() == wxID_CANCEL) return;
    }

    Graphic* closed = graphics[currentSlot];
    ForgetImport(*this, closed);
    // Nothing may reach the closed graphic's planes from here on.
    currentGraphic = nullptr;
    currentPlane = nullptr;
    delete closed;
    --graphicCount;

    if (graphicCount == 0) {
        fileMenu->Destroy(fileMenu->FindChildItem(IdFirstGraphicEntry));
        InstallMenuAccelerators();
        currentSlot = 0;
        SizeCanvas(1, 1);
        planeWidth = planeHeight = 1;
        currentFrameNumber = frameCount = 0;
        selX0 = selY0 = selX1 = selY1 = 0;
        selectionState = NoSelectionState;
        SetTitle(Text(StartupTitle));
        ClearUndoRedo();
        viewMask = 0;
        maskMenu->Check(IdViewMask, false);
        useMask = 0;
        maskMenu->Check(IdUseMask, false);
        wxClientDC dc(canvas);
        RedrawCanvas(dc, true);
        return;
    }

    // The graphics above move down a slot; their entries' labels, and so
    // their keys, follow.
    for (int s = currentSlot; s < graphicCount; ++s) {
        graphics[s] = graphics[s + 1];
        fileMenu->SetLabel(IdFirstGraphicEntry + s, GraphicMenuLabel(s));
    }
    graphics[graphicCount] = nullptr;
    fileMenu->Destroy(IdFirstGraphicEntry + graphicCount);
    InstallMenuAccelerators();
    if (currentSlot == graphicCount) --currentSlot;
    // The selection belonged to the closed frame: it is dropped unrendered.
    selectionState = NoSelectionState;
    MakeGraphicCurrent(currentSlot);
}
