/*
 * Splits paths at their last "\" or "/", and appends an extension unless the path already ends in
 * it; only the path's ending is lowered before the comparison.
 */
#include "files/path_names.h"

#include <cctype>

size_t NameStart(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string FolderOf(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string FileNameOf(const std::string& path) { return path.substr(NameStart(path)); }

std::string WithExtension(const std::string& path, const std::string& extension) {
    if (path.size() >= extension.size()) {
        std::string end = path.substr(path.size() - extension.size());
        // For "Pic.BRX" and ".brx", the ending ".BRX" lowers to ".brx" and the path is returned
        // unchanged; the extension itself is compared as given.
        for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (end == extension) return path;
    }
    return path + extension;
}
