/*
 * Keeps one descriptive row per FileType, indexed by the enum value, and derives name matching and
 * file-dialog filter strings from it. Matching compares the upper-cased last three characters of a
 * name with a row's kind. A row with no kind, the C source, is never matched by name. The type
 * lists are function-local statics, so they exist before any caller uses them.
 */
#include "files/file_kinds.h"

#include <algorithm>
#include <iterator>

#include "files/file_names.h"

namespace {
// By FileType.
const FileTypeInfo fileTypes[] = {
    {"BRX", ".brx", "BRIxelo graphic format (*.brx)", "*.brx"},
    {"SCR", ".scr", "SCReen memory snapshot (*.scr)", "*.scr"},
    {"BMP", ".bmp", "BMP - Windows Bitmap", "*.bmp"},
    {"GIF", ".gif", "GIF - Compuserve Graphic Interchange Format", "*.gif"},
    {"JPG", ".jpg", "JPG - Joint Picture Experts Group", "*.jpg"},
    {"PNG", ".png", "PNG - Portable Network Graphic", "*.png"},
    {"PCX", ".pcx", "PCX - Zsoft Paintbrush", "*.pcx"},
    {"TIF", ".tif", "TIF - Tagged Image File Format", "*.tif"},
    {"IFF", ".iff", "IFF - Amiga Interchange File Format", "*.iff"},
    {"XPM", ".xpm", "XPM - X-Bitmap", "*.xpm"},
    {"BIN", ".bin", "raw BINary (*.BIN)", "*.BIN"},
    {"ASM", ".asm", "ASM Source (*.ASM)", "*.ASM"},
    {nullptr, ".c", "C Source (*.C)", "*.C"},
};
// This checks only the row count against the last enum value; the rows' order must follow FileType
// by hand.
static_assert(std::size(fileTypes) == size_t(FileType::CSource) + 1);
}  // namespace

// The lists are built on first use, so that a table of another file may
// take them while it is made.
const std::vector<FileType>& ImportPictureTypes() {
    static const std::vector<FileType> types = {FileType::Bmp, FileType::Gif, FileType::Jpg, FileType::Png,
                                                FileType::Pcx, FileType::Tif, FileType::Iff, FileType::Xpm};
    return types;
}

const std::vector<FileType>& ExportPictureTypes() {
    static const std::vector<FileType> types = {FileType::Png, FileType::Bmp, FileType::Jpg,
                                                FileType::Pcx, FileType::Tif, FileType::Xpm};
    return types;
}

const std::vector<FileType>& DataExportTypes() {
    static const std::vector<FileType> types = {FileType::Bin, FileType::Asm, FileType::CSource};
    // This ties the constant to this list: a data export added here needs DataExportTypeCount
    // raised as well.
    static_assert(DataExportTypeCount == 3);
    return types;
}

// No bounds check: type must be a declared FileType.
const FileTypeInfo& InfoOf(FileType type) { return fileTypes[size_t(type)]; }

bool IsFileOf(const std::string& path, FileType type) {
    const char* kind = InfoOf(type).kind;
    // "pic.Scr" gives kind "SCR" and matches Screen, but "x.jpeg" gives "PEG" and matches nothing.
    return kind && FileKind(path) == kind;
}

bool IsPictureFile(const std::string& path) {
    // Only the import pictures count, so BRX, SCR and the data types are never pictures here.
    const std::vector<FileType>& pictures = ImportPictureTypes();
    return std::any_of(pictures.begin(), pictures.end(),
                       [&path](FileType type) { return IsFileOf(path, type); });
}

std::string FilterOf(FileType type) {
    return std::string(InfoOf(type).description) + "|" + InfoOf(type).pattern;
}

std::string Wildcard(const std::vector<FileType>& types) {
    std::string wildcard;
    // {Bin, Asm} gives "raw BINary (*.BIN)|*.BIN|ASM Source (*.ASM)|*.ASM".
    for (FileType type : types) wildcard += (wildcard.empty() ? "" : "|") + FilterOf(type);
    return wildcard;
}

std::string Patterns(const std::vector<FileType>& types, const char* separator) {
    std::string patterns;
    for (FileType type : types)
        patterns += (patterns.empty() ? "" : separator) + std::string(InfoOf(type).pattern);
    return patterns;
}

std::string AnyOfWildcard(const std::string& description, const std::vector<FileType>& types) {
    // {Png, Bmp} gives "description|*.png;*.bmp" followed by the PNG filter and then the BMP
    // filter.
    return description + "|" + Patterns(types, ";") + "|" + Wildcard(types);
}

std::string BinaryImportWildcard() {
    // The pattern is built from the extension, so it is "*.bin" rather than the table's "*.BIN".
    return std::string("Any file|*.*|BIN - Binary File|*") + InfoOf(FileType::Bin).extension;
}
