#pragma once
// Texts of the file layer (UTF-8, but with file names in them whose bytes
// need not be text) as the windows show them.
#include <wx/string.h>

#include <string>

// Valid UTF-8 sequences as they are; every byte that is not part of one
// becomes the replacement character U+FFFD, so a name never shows as empty.
wxString DisplayText(const std::string& text);
