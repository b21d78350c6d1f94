#pragma once
// Parts of file paths, taken as the file system's bytes; "\" and "/" both
// end a folder.
#include <cstddef>
#include <string>

// Where the name after the folder starts: just past the last "\" or "/", 0
// without either. Names of graphics and the folders the editor keeps follow
// the editor's own rule, which takes both; where the saves ask the file
// system itself, only "/" separates folders (ContainingFolder in
// storage/regular_file.h), since "\" is an ordinary character of a name there.
size_t NameStart(const std::string& path);

// The folder of path with its last separator; empty without one.
std::string FolderOf(const std::string& path);
// What follows the folder.
std::string FileNameOf(const std::string& path);
// path with extension (".brx", ".c") appended unless it already ends in it,
// in any letter case.
std::string WithExtension(const std::string& path, const std::string& extension);
