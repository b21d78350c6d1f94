#pragma once
// Every type of file the editor opens or writes, each with the extension a
// save adds and its filter in the file dialogs. The loader and the data
// export tell a type by the kind of a file's name (FileKind: its last three
// characters, upper-cased).
#include <string>
#include <vector>

enum class FileType { Native, Screen, Bmp, Gif, Jpg, Png, Pcx, Tif, Iff, Xpm, Bin, Asm, CSource };

struct FileTypeInfo {
    const char* kind;         // FileKind of its names; none for C source, which any other name gets
    const char* extension;    // what a save adds to a name that lacks it
    const char* description;  // the filter's text in a file dialog
    const char* pattern;      // the names the filter lists
};
const FileTypeInfo& InfoOf(FileType type);

// Whether the kind of path's name is type's.
bool IsFileOf(const std::string& path, FileType type);
// Whether path names one of the pictures the image import reads.
bool IsPictureFile(const std::string& path);

// The pictures the image import reads, in the order its dialog lists them.
const std::vector<FileType>& ImportPictureTypes();
// The pictures Export Image writes, in the order of its filters.
const std::vector<FileType>& ExportPictureTypes();
// The data exports, by defaultExport: BIN, ASM and C.
constexpr int DataExportTypeCount = 3;
const std::vector<FileType>& DataExportTypes();

// The filter of type: "description|pattern".
std::string FilterOf(FileType type);
// The filters of types in their order, joined into one wildcard.
std::string Wildcard(const std::vector<FileType>& types);
// The patterns of types joined by separator.
std::string Patterns(const std::vector<FileType>& types, const char* separator);
// A wildcard whose first filter, under description, lists every file of
// types, followed by the filter of each.
std::string AnyOfWildcard(const std::string& description, const std::vector<FileType>& types);
// Binary Import reads any file: its first filter lists them all, its second
// those with BIN's extension.
std::string BinaryImportWildcard();
