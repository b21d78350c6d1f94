#pragma once
// Name rules shared by the graphic loader and the readers and writers it
// dispatches to.
#include <cstddef>
#include <string>

// A name's extension: the dot and the kind.
constexpr size_t ExtensionLength = 4;

// The last three characters of a path, upper-cased: the file's kind.
std::string FileKind(const std::string& path);
// The name a loaded graphic gets: the file name less its last four
// characters. A separator that is the path's first character stays in it.
std::string LoaderName(const std::string& path);
// The name a native save gives: the same, always without the folder.
std::string WriterName(const std::string& path);

// The message of a file that cannot be read as what its kind says.
std::string InvalidFileText(const std::string& path);
