// Opening a graphic from a file, and saving it back, by the file's kind.
#include "files/file_names.h"
#include "graphic/graphic.h"
#include "graphic/translate.h"
#include "storage/regular_file.h"
#include "storage/report.h"

namespace {
bool IsPictureKind(const std::string& kind) {
    static const char* const kinds[] = {"BMP", "GIF", "JPG", "PNG", "PCX", "TIF", "IFF", "XPM"};
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}
}  // namespace

void Graphic::LoadFromFile(const std::string& givenPath) {
    name.clear();
    path = givenPath;
    RegularFileStream in;
    // Only a regular file is read: a pipe would block the editor, a folder
    // or a device holds no graphic.
    const bool opened = OpenRegularStream(givenPath, in);
    const std::string kind = FileKind(givenPath);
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
    if (kind == "SCR") {
        ReadScreenFile(in);
    } else if (kind == "BRX") {
        ReadNativeFile(in);
    } else if (IsPictureKind(kind)) {
        ImportImage(in, givenPath);
    } else {
        in.close();
        Report(InvalidFileText(givenPath), Tr("Warning!"));
        firstFrame->loadedLayers = 0;
    }
}

bool Graphic::SaveToFile(const std::string& savePath) {
    if (FileKind(savePath) == "SCR") return WriteScreenFile(savePath);
    return WriteNativeFile(savePath);
}
