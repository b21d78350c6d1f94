// The File menu's commands on whole graphics: New, Load, Image Import, Save,
// Fast Save and Rename.
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "edit/stroke.h"
#include "files/file_kinds.h"
#include "files/path_names.h"
#include "frame/command_failure.h"
#include "frame/command_ids.h"
#include "frame/display_text.h"
#include "frame/file_dialogs.h"
#include "frame/natural_size.h"
#include "frame/new_graphic_dialog.h"
#include "frame/open_graphics.h"
#include "frame/the_frame.h"
#include "graphic/screen_size.h"
#include "graphic/translate.h"

namespace {
constexpr int NewCounterWrap = 100;

// Paths go to the file layer as narrow strings in the file system's encoding.

struct OpenCommand {
    const char* message;
    std::string filters;
    std::string TheFrame::*folder;
    bool TheFrame::*remember;
};

const std::vector<FileType> graphicTypes = {FileType::Native, FileType::Screen};
const OpenCommand loadCommand{
    "Select a graphic file",
    AnyOfWildcard("Any Brixelo file (" + Patterns(graphicTypes, "; ") + ")", graphicTypes),
    &TheFrame::openFilePath, &TheFrame::rememberOpenFilePath};

const OpenCommand importCommand{"Select an image file", AnyOfWildcard("Any image", ImportPictureTypes()),
                                &TheFrame::importImagePath, &TheFrame::rememberImportImagePath};

void OpenOneFile(TheFrame& f, const OpenCommand& command) {
    if (f.graphicCount >= MaxOpenGraphics) {
        ShowLimitMessage();
        return;
    }
    const std::optional<ChosenFile> chosen =
        AskForFile(&f, Text(command.message), PathText(f.*command.folder), wxEmptyString,
                   Text(command.filters.c_str()), 0);
    if (!chosen) return;
    f.lastMouseX = NoLastPosition;
    const std::string& path = chosen->path;
    if (f.*command.remember) f.*command.folder = FolderOf(path);
    if (Graphic* graphic = LoadGraphicFile(f, path)) f.AddGraphic(graphic, true);
}

// The path chosen in a save dialog with a filter for each of types, the
// extension of the type chosen added and the folder kept; empty when
// cancelled, or when the user would not replace the file of that name.
std::string AskSavePath(TheFrame& f, const wxString& folder, const wxString& fileName,
                        const std::vector<FileType>& types) {
    wxString wildcard;
    for (FileType type : types) wildcard << (wildcard.empty() ? "" : "|") << Text(FilterOf(type).c_str());
    const std::optional<ChosenFile> answer =
        AskForFile(&f, Text("Choose a file name to save"), folder, fileName, wildcard,
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!answer) return std::string();
    const std::string& chosen = answer->path;
    const int index = std::clamp(answer->filter, 0, int(types.size()) - 1);
    const std::string path = WithExtension(chosen, InfoOf(types[size_t(index)]).extension);
    // No to the question is a cancelled dialog: not even the folder is kept.
    if (!MayReplace(&f, chosen, path)) return std::string();
    if (f.rememberSavePath) f.savePath = FolderOf(chosen);
    return path;
}

bool IsUnsavedImport(const TheFrame& f, const Graphic* g) {
    return std::find(f.unsavedImports.begin(), f.unsavedImports.end(), g) != f.unsavedImports.end();
}

// Writes the current graphic to path; only a save that succeeded ties it to
// the file. The file layer has reported a failure.
bool SaveCurrent(TheFrame& f, const std::string& path) {
    Graphic& g = *f.currentGraphic;
    if (!WriteOrReport(path, [&] { return g.SaveToFile(path); })) return false;
    g.path = path;
    ForgetImport(f, &g);
    return true;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}
}  // namespace

void TheFrame::OnNew(wxCommandEvent&) {
    if (graphicCount >= MaxOpenGraphics) {
        ShowLimitMessage();
        return;
    }
    wxDialog dialog(this, -1, Text("New Graph Properties"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE);
    BuildNewGraphicDialog(*this, dialog);
    const int result = dialog.ShowModal();
    const int width = newSizeXSpin->GetValue(), height = newSizeYSpin->GetValue();
    newSizeXSpin = newSizeYSpin = nullptr;
    newTopSizer = newButtonSizer = nullptr;
    if (result != wxID_OK) return;
    // The counter moves on only for a graphic that was added.
    if (AddGraphic(new Graphic(width, height, false, newGraphicCounter), false))
        newGraphicCounter = (newGraphicCounter + 1) % NewCounterWrap;
}

void TheFrame::OnLoad(wxCommandEvent&) { OpenOneFile(*this, loadCommand); }

void TheFrame::OnImportImage(wxCommandEvent&) { OpenOneFile(*this, importCommand); }

void TheFrame::OnSaveAs(wxCommandEvent&) {
    if (graphicCount == 0) return;
    lastMouseX = NoLastPosition;
    const CellPlane& first = *currentGraphic->firstFrame;
    const bool screen = first.width == ScreenWidth && first.height == ScreenHeight;
    const std::string path = AskSavePath(*this, PathText(savePath), PathText(currentGraphic->name),
                                         screen ? std::vector<FileType>{FileType::Screen, FileType::Native}
                                                : std::vector<FileType>{FileType::Native});
    if (path.empty() || !SaveCurrent(*this, path)) return;
    UpdateTitle();
    fileMenu->SetLabel(IdFirstGraphicEntry + currentSlot, GraphicMenuLabel(currentSlot));
    InstallMenuAccelerators();
}

void TheFrame::OnFastSave(wxCommandEvent&) {
    if (graphicCount == 0) return;
    lastMouseX = NoLastPosition;
    Graphic& g = *currentGraphic;
    // A path made up from an imported picture's may name a file the user
    // never chose; that one is not replaced without asking.
    const bool madeUpPathTaken = IsUnsavedImport(*this, &g) && FileExists(g.path);
    if (!g.path.empty() && !madeUpPathTaken) {
        const std::string path = g.path;
        if (!SaveCurrent(*this, path)) return;
        if (saveShowDialog == 1)
            wxMessageBox(PathText(path) + Text(" saved"), Text("Brixelo_QX"), wxOK | wxCENTRE, nullptr);
        return;
    }
    const wxString folder = madeUpPathTaken ? PathText(FolderOf(g.path)) : PathText(savePath);
    const wxString fileName = madeUpPathTaken ? PathText(FileNameOf(g.path)) : PathText(g.name);
    const std::string path = AskSavePath(*this, folder, fileName, {FileType::Native});
    if (path.empty() || !SaveCurrent(*this, path)) return;
    UpdateTitle();
}

void TheFrame::OnRename(wxCommandEvent&) {
    if (graphicCount == 0) return;
    wxTextEntryDialog dialog(this, Text("Enter new name"), Text("Rename File"), wxEmptyString,
                             wxOK | wxCANCEL, wxDefaultPosition);
    // wx gives the name field less height than GTK's entry takes.
    for (wxWindow* child : dialog.GetChildren())
        if (dynamic_cast<wxTextCtrl*>(child)) RefitToNatural(dialog, child);
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() != wxID_OK) return;
    currentGraphic->name = dialog.GetValue().utf8_string();
    currentGraphic->path.clear();
    UpdateTitle();
}
