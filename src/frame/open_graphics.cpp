// The list of open graphics: adding graphics to it, presenting the current
// one, the window title, the zoom fit and the canvas size.
#include "frame/open_graphics.h"

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "edit/effects.h"
#include "edit/graphic_list.h"
#include "edit/mask_view.h"
#include "edit/mouse_actions.h"
#include "files/file_kinds.h"
#include "files/file_names.h"
#include "frame/command_failure.h"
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
    const PlaneRect highlighted = ClearSelection(f);
    if (highlighted.Empty()) return;
    const PlaneRect cells = CharacterRange(highlighted);
    f.RenderCells(cells.x0, cells.y0, cells.x1, cells.y1);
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

// Holds resizingCanvas over a programmatic resize, so that no paint raised
// on the way draws a canvas half resized, and clears it however the resize ends.
class CanvasResizing {
public:
    CanvasResizing() { resizingCanvas = 1; }
    ~CanvasResizing() { resizingCanvas = 0; }
    CanvasResizing(const CanvasResizing&) = delete;
    CanvasResizing& operator=(const CanvasResizing&) = delete;
};

// The window without graphics: its state, title, mask menu and canvas.
void ShowEmptyWindow(TheFrame& f) {
    ShowNoGraphic(f);
    f.SetTitle(Text(StartupTitle));
    f.ShowMaskState();
    f.SizeCanvas(1, 1);
    wxClientDC dc(f.canvas);
    f.RedrawCanvas(dc, true);
}

// A command that was to show another graphic could not (out of memory for
// its cached bitmaps, say): the graphics it added go, and the graphic shown
// before comes back at its frame. The failure goes on to be reported.
template <typename Show>
void ShowOrGoBack(TheFrame& f, Show show) {
    const int countBefore = f.graphicCount;
    const Graphic* shownBefore = f.currentGraphic;
    const int frameBefore = f.currentFrameNumber;
    try {
        show();
    } catch (...) {
        f.currentGraphic = nullptr;
        f.currentPlane = nullptr;
        while (f.graphicCount > countBefore) {
            const int slot = --f.graphicCount;
            Graphic* added = std::exchange(f.graphics[slot], nullptr);
            if (wxMenuItem* entry = f.fileMenu->FindChildItem(IdFirstGraphicEntry + slot))
                f.fileMenu->Destroy(entry);
            ForgetImport(f, added);
            delete added;
        }
        f.InstallMenuAccelerators();
        if (f.graphicCount == 0) {
            ShowEmptyWindow(f);
            throw;
        }
        // A graphic closed by the command is gone: a neighbour is shown.
        const auto found = std::find(f.graphics, f.graphics + f.graphicCount, shownBefore) - f.graphics;
        const bool back = shownBefore && found < f.graphicCount;
        SetCurrentSlot(f, back ? int(found) : std::min(int(f.currentSlot), f.graphicCount - 1));
        f.ShowCurrentGraphic();
        if (back && frameBefore > 1) f.ShowFrameNumber(frameBefore);
        throw;
    }
}

}  // namespace

void ShowLimitMessage() { Report(Tr("Can't open more than 12 graphics"), Tr("Brixelo_QX")); }

Graphic* LoadGraphicFile(TheFrame& frame, const std::string& path) {
    auto graphic = std::make_unique<Graphic>();
    graphic->LoadFromFile(path);
    if (graphic->firstFrame == nullptr || graphic->firstFrame->loadedLayers == 0) return nullptr;
    // A graphic made from a picture has a path made up from the picture's.
    if (IsPictureFile(path)) frame.unsavedImports.push_back(graphic.get());
    return graphic.release();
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
    ShowOrGoBack(*this, [&] {
        if (RegisterFileList(*this, narrow)) ShowCurrentGraphic();
    });
}

wxDragResult DnDFile::OnDragOver(wxCoord x, wxCoord y, wxDragResult def) {
    return DropsRefused() ? wxDragNone : wxFileDropTarget::OnDragOver(x, y, def);
}

bool DnDFile::OnDrop(wxCoord x, wxCoord y) { return !DropsRefused() && wxFileDropTarget::OnDrop(x, y); }

bool DnDFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    if (DropsRefused()) return false;
    // GTK calls a drop outside wx's event handlers, so the command's
    // failure is caught here, before it could reach GTK's C code.
    try {
        owner->OpenFiles(filenames);
    } catch (const std::exception& failure) {
        ReportCommandFailure(failure);
    }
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
    TakePlaneSize(*this, *currentPlane);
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
    StartShowing(*this);
    ShowMaskState();
    UpdateTitle();
    // The pictures are made in the command rather than at the next paint, so
    // that a graphic without memory for them is reported, not shown blank.
    PrepareZoomBitmaps(*currentPlane, RenderViewOf(*this), useMask == 1);
    ResizeCanvas();
    wxClientDC dc(canvas);
    RedrawCanvas(dc, true);
}

bool TheFrame::AddGraphic(Graphic* graphic, bool fitZoom) {
    bool added = false;
    ShowOrGoBack(*this, [&] {
        added = RegisterGraphic(graphic, fitZoom);
        if (added) ShowCurrentGraphic();
    });
    return added;
}

void TheFrame::MakeGraphicCurrent(int slot) {
    ShowOrGoBack(*this, [&] {
        SetCurrentSlot(*this, slot);
        ShowCurrentGraphic();
    });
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

    ForgetImport(*this, currentGraphic);
    const int closedSlot = currentSlot;
    CloseCurrentGraphic(*this);

    // The graphics above moved down a slot; their entries' labels, and so
    // their keys, follow.
    for (int slot = closedSlot; slot < graphicCount; ++slot)
        fileMenu->SetLabel(IdFirstGraphicEntry + slot, GraphicMenuLabel(slot));
    fileMenu->Destroy(IdFirstGraphicEntry + graphicCount);
    InstallMenuAccelerators();
    if (graphicCount > 0)
        MakeGraphicCurrent(currentSlot);
    else
        ShowEmptyWindow(*this);
}
