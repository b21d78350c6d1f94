// The File menu's Export Image, Export Data and Binary Import: each asks for
// a file and hands it with the output options to the file layer.
#include <wx/dcclient.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "edit/stroke.h"
#include "files/file_kinds.h"
#include "files/path_names.h"
#include "frame/command_failure.h"
#include "frame/display_text.h"
#include "frame/file_dialogs.h"
#include "frame/the_frame.h"
#include "graphic/translate.h"

namespace {

// Paths and folders are narrow strings in the file system's encoding.

// The folder of path, when the user wants it remembered.
void KeepFolder(bool remember, std::string& folder, const std::string& path) {
    if (remember) folder = FolderOf(path);
}

// The data types from the one of defaultExport on, the others following in rotation.
std::vector<FileType> DataTypesFrom(int first) {
    std::vector<FileType> types;
    for (size_t i = 0; i < DataExportTypes().size(); ++i)
        types.push_back(DataExportTypes()[(size_t(first) + i) % DataExportTypes().size()]);
    return types;
}

}  // namespace

void TheFrame::OnExportImage(wxCommandEvent&) {
    if (graphicCount == 0 || !currentGraphic) return;
    lastMouseX = NoLastPosition;
    const std::optional<ChosenFile> chosen =
        AskForFile(this, Text("Choose name and image format to save"), PathText(exportImagePath),
                   PathText(currentGraphic->name), Text(Wildcard(ExportPictureTypes()).c_str()),
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!chosen) return;
    const int filter = std::clamp(chosen->filter, 0, int(ExportPictureTypes().size()) - 1);
    const std::string path =
        WithExtension(chosen->path, InfoOf(ExportPictureTypes()[size_t(filter)]).extension);
    if (!MayReplace(this, chosen->path, path)) return;
    KeepFolder(rememberExportImagePath, exportImagePath, path);
    WriteOrReport(path, [&] { return currentGraphic->ExportImage(path, currentFrameNumber); });
}

void TheFrame::OnExportData(wxCommandEvent&) {
    if (graphicCount == 0 || !currentGraphic) return;
    lastMouseX = NoLastPosition;
    const std::vector<FileType> types =
        DataTypesFrom(std::clamp(int(defaultExport), 0, DataExportTypeCount - 1));
    // An appending export adds to the file, so there is nothing to overwrite.
    const bool appending = outputOptions.appendFile == 1;
    const long style = appending ? wxFD_SAVE : wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    const std::optional<ChosenFile> chosen =
        AskForFile(this, Text("Choose a file name to save"), PathText(exportDataPath),
                   PathText(currentGraphic->name), Text(Wildcard(types).c_str()), style);
    if (!chosen) return;
    const int filter = std::clamp(chosen->filter, 0, int(types.size()) - 1);
    const std::string path = WithExtension(chosen->path, InfoOf(types[size_t(filter)]).extension);
    if (!appending && !MayReplace(this, chosen->path, path)) return;
    KeepFolder(rememberExportDataPath, exportDataPath, path);
    const OutputOptions& o = outputOptions;
    const int* sort = o.sortPriorities;
    WriteOrReport(path, [&] {
        return currentGraphic->ExportData(path, o.dataOutputted, sort[0], sort[1], sort[2], sort[3], sort[4],
                                          o.maskFirst, o.asmType, o.appendFile, o.zigZag, o.attrMask,
                                          o.AttrMaskByte(), o.interleave, o.z88dkSize, o.noLabel);
    });
}

void TheFrame::OnBinaryImport(wxCommandEvent&) {
    if (graphicCount == 0 || !currentGraphic) return;
    // An open dialog for one existing or typed file, without further flags.
    const std::optional<ChosenFile> chosen =
        AskForFile(this, Text("Select a binary file"), PathText(importImagePath), wxString(),
                   Text(BinaryImportWildcard().c_str()), wxFD_OPEN);
    if (!chosen) return;
    const std::string& path = chosen->path;
    lastMouseX = NoLastPosition;
    KeepFolder(rememberImportImagePath, importImagePath, path);
    const OutputOptions& o = outputOptions;
    const int* sort = o.sortPriorities;
    // The graphic now holds data that no saved file has, so closing it must warn.
    if (currentGraphic->ImportBinary(path, o.dataOutputted, sort[0], sort[1], sort[2], sort[3], sort[4],
                                     o.maskFirst, o.zigZag, o.attrMask, o.AttrMaskByte(), o.interleave,
                                     o.z88dkSize))
        currentGraphic->modified = 1;
    RenderCells(0, 0, planeWidthChars, planeHeightChars);
    wxClientDC dc(canvas);
    RedrawCanvas(dc, true);
}
