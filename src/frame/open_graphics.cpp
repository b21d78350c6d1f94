// The list of open graphics: adding graphics to it, presenting the current
// one, the window title, the zoom fit and the canvas size.
#include <wx/dcclient.h>

#include <string>
#include <vector>

#include "files/report.h"
#include "frame/command_ids.h"
#include "frame/display_text.h"
#include "frame/the_frame.h"
#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "graphic/palette.h"
#include "graphic/render.h"
#include "graphic/translate.h"

namespace {

// A name comes from a file name, whose bytes need not be UTF-8; such a name
// shows its text with a replacement character for every other byte.
wxString NameText(const std::string& name) { return DisplayText(name); }

}  // namespace

void ShowLimitMessage() { Report(Tr("Can't open more than 12 graphics"), Tr("Brixelo_QX")); }

// Loads each name in turn while there is room, registering every graphic
// that loads; returns whether any of them opened.
bool LoadFileList(TheFrame& frame, const std::vector<std::string>& names) {
    bool opened = false;
    for (const std::string& name : names) {
        if (frame.graphicCount >= MaxOpenGraphics) {
            ShowLimitMessage();
            break;
        }
        auto* graphic = new Graphic;
        graphic->LoadFromFile(name);
        if (graphic->firstFrame == nullptr || graphic->firstFrame->loadedLayers == 0) {
            delete graphic;
            continue;
        }
        frame.RegisterGraphic(graphic, true);
        opened = true;
    }
    return opened;
}

void TheFrame::OpenCommandLineFiles(int argc, char** argv) {
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) names.emplace_back(argv[i]);
    const bool opened = LoadFileList(*this, names);
    canvas->Show();
    if (opened) ShowCurrentGraphic();
}

bool DnDFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    std::vector<std::string> names;
    for (const wxString& f : filenames) names.emplace_back(f.mb_str(*wxConvFileName).data());
    if (LoadFileList(*owner, names)) owner->ShowCurrentGraphic();
    return true;  // a drop is always accepted
}

void TheFrame::UpdateTitle() {
    wxString title = NameText(currentGraphic->name);
    if (frameCount >= 2) title << " - [" << currentFrameNumber << "/" << frameCount << "]";
    SetTitle(title);
}

wxString TheFrame::GraphicMenuLabel(int slot) const {
    wxString label = NameText(graphics[slot]->name);
    label << "\tCtrl-F" << (slot + 1);
    return label;
}

void TheFrame::FitZoomToWindow() {
    const wxSize client = scroller->GetClientSize();
    menuBar->Check(IdZoomFirst + zoomIndex, false);
    if (zoomIndex == ZoomLevels - 1) toolBar->EnableTool(IdZoomIn, true);
    if (zoomIndex == 0) toolBar->EnableTool(IdZoomOut, true);
    for (int z = 0; z < ZoomLevels; ++z)
        if (zoomTable[z] * planeWidth < client.x && zoomTable[z] * planeHeight < client.y) zoomIndex = z;
    menuBar->Check(IdZoomFirst + zoomIndex, true);
    if (zoomIndex == ZoomLevels - 1) toolBar->EnableTool(IdZoomIn, false);
    if (zoomIndex == 0) toolBar->EnableTool(IdZoomOut, false);
}

void TheFrame::ResizeCanvas() {
    resizingCanvas = 1;
    planeWidth = currentPlane->width;
    planeHeight = currentPlane->height;
    planeWidthChars = currentPlane->widthChars;
    planeHeightChars = currentPlane->heightChars;
    canvasWidth = planeWidth * zoomTable[zoomIndex];
    canvasHeight = planeHeight * zoomTable[zoomIndex];
    scroller->Scroll(0, 0);
    scroller->SetScrollbars(1, 1, canvasWidth, canvasHeight, 0, 0);
    canvas->SetSize(canvasWidth, canvasHeight);
    resizingCanvas = 0;
}

void TheFrame::RegisterGraphic(Graphic* graphic, bool fitZoom) {
    graphics[graphicCount] = graphic;
    currentSlot = graphicCount;
    ++graphicCount;

    // The highlight of a closed selection must leave the old frame's cached
    // bitmaps while that frame is still current.
    if (currentGraphic && selectionState == ClosedSelectionState) {
        selectionState = NoSelectionState;
        RenderCells(selX0 / 8, selY0 / 8, (selX1 + 7) / 8, (selY1 + 7) / 8);
    }

    currentGraphic = graphic;
    currentPlane = graphic->firstFrame;
    frameCount = graphic->frameCount;
    fileMenu->Append(IdFirstGraphicEntry + currentSlot, GraphicMenuLabel(currentSlot), wxEmptyString,
                     wxITEM_NORMAL);
    // GTK keeps Ctrl+F1 for its help binding and never lets the menu see it;
    // the frame's table takes the entry's key before that.
    InstallMenuAccelerators();

    planeWidth = currentPlane->width;
    planeHeight = currentPlane->height;
    planeWidthChars = currentPlane->widthChars;
    planeHeightChars = currentPlane->heightChars;
    if (fitZoom && autoZoom) FitZoomToWindow();
    canvasWidth = planeWidth * zoomTable[zoomIndex];
    canvasHeight = planeHeight * zoomTable[zoomIndex];
    // useMask still belongs to the graphic shown before; the mask planes of
    // this one need their pictures before a mask view can show them.
    RenderView view = RenderViewOf(*this);
    view.useMask = graphic->layers - 1;
    RenderPlaneCells(*currentPlane, view, 0, 0, planeWidthChars, planeHeightChars);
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
