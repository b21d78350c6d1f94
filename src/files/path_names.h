#pragma once
// Parts of file paths, taken as the file system's bytes; "\" and "/" both
// end a folder.
#include <string>

// The folder of path with its last separator; empty without one.
std::string FolderOf(const std::string& path);
// What follows the folder.
std::string FileNameOf(const std::string& path);
// path with extension (".brx", ".c") appended unless it already ends in it,
// in any letter case.
std::string WithExtension(const std::string& path, const std::string& extension);
