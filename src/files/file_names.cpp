// How a file's name gives its kind and the name of the graphic it holds.
#include "files/file_names.h"

#include <cctype>

#include "files/path_names.h"
#include "graphic/translate.h"

namespace {
constexpr size_t KindLength = 3;

// The name from start to the end less the extension; a file name of fewer
// than four characters has no extension to lose and is kept whole.
std::string NameFrom(const std::string& path, size_t start) {
    if (path.size() - NameStart(path) < ExtensionLength) return path.substr(start);
    return path.substr(start, path.size() - ExtensionLength - start);
}

}  // namespace

std::string FileKind(const std::string& path) {
    std::string kind = path.size() > KindLength ? path.substr(path.size() - KindLength) : path;
    for (char& c : kind) c = char(std::toupper(static_cast<unsigned char>(c)));
    return kind;
}

std::string LoaderName(const std::string& path) {
    const size_t start = NameStart(path);
    // A lone separator at the very start is part of the name.
    return NameFrom(path, start > 1 ? start : 0);
}

std::string WriterName(const std::string& path) { return NameFrom(path, NameStart(path)); }

std::string InvalidFileText(const std::string& path) { return path + Tr(" is an invalid file!"); }
