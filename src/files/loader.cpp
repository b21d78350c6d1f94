// Opening a graphic from a file, and saving it back, by the file's kind.
#include "files/file_kinds.h"
#include "files/file_names.h"
#include "graphic/graphic.h"
#include "graphic/translate.h"
#include "storage/regular_file.h"
#include "storage/report.h"

void Graphic::LoadFromFile(const std::string& givenPath) {
    name.clear();
    path = givenPath;
    RegularFileStream in;
    // Only a regular file is read: a pipe would block the editor, a folder
    // or a device holds no graphic.
    const bool opened = OpenRegularStream(givenPath, in);
    name = LoaderName(path);
    delete firstFrame;
    firstFrame = new CellPlane(0, 0);
    layers = 1;
    frameCount = 1;

    if (!opened) {
        Report(givenPath + Tr(" doesn't exist!"), Tr("Warning!"));
        firstFrame->loadedLayers = 0;
        return;
    }
    if (IsFileOf(givenPath, FileType::Screen)) {
        ReadScreenFile(in);
    } else if (IsFileOf(givenPath, FileType::Native)) {
        ReadNativeFile(in);
    } else if (IsPictureFile(givenPath)) {
        ImportImage(in, givenPath);
    } else {
        in.close();
        Report(InvalidFileText(givenPath), Tr("Warning!"));
        firstFrame->loadedLayers = 0;
    }
}

bool Graphic::SaveToFile(const std::string& savePath) {
    if (IsFileOf(savePath, FileType::Screen)) return WriteScreenFile(savePath);
    return WriteNativeFile(savePath);
}
