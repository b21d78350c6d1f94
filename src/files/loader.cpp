// Opening a graphic from a file, and saving it back, by the file's kind.
#include "files/loader.h"

#include <cctype>

#include "files/regular_file.h"
#include "files/report.h"
#include "graphic/graphic.h"
#include "graphic/translate.h"

namespace {
constexpr size_t KindLength = 3;
constexpr size_t ExtensionLength = 4;  // the dot and the kind

// Position after the folder part, -1 + 1 = 0 when there is none.
size_t FileNameStart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

// The name from start to the end less the extension; a file name of fewer
// than four characters has no extension to lose and is kept whole.
std::string NameFrom(const std::string& path, size_t start) {
    if (path.size() - FileNameStart(path) < ExtensionLength) return path.substr(start);
    return path.substr(start, path.size() - ExtensionLength - start);
}

bool IsPictureKind(const std::string& kind) {
    static const char* const kinds[] = {"BMP", "GIF", "JPG", "PNG", "PCX", "TIF", "IFF", "XPM"};
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}
}  // namespace

std::string FileKind(const std::string& path) {
    std::string kind = path.size() > KindLength ? path.substr(path.size() - KindLength) : path;
    for (char& c : kind) c = char(std::toupper(static_cast<unsigned char>(c)));
    return kind;
}

std::string LoaderName(const std::string& path) {
    const size_t start = FileNameStart(path);
    // A lone separator at the very start is part of the name.
    return NameFrom(path, start > 1 ? start : 0);
}

std::string WriterName(const std::string& path) { return NameFrom(path, FileNameStart(path)); }

std::string InvalidFileText(const std::string& path) { return path + Tr(" is an invalid file!"); }

void ReportSaveFailure(const std::string& path) {
    Report(Tr("Saving ") + path + Tr(" failed!"), Tr("Warning!"));
}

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
