#include "files/path_names.h"

#include <cctype>

std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FileNameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

std::string WithExtension(const std::string& path, const std::string& extension) {
    if (path.size() >= extension.size()) {
        std::string end = path.substr(path.size() - extension.size());
        for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (end == extension) return path;
    }
    return path + extension;
}
