#pragma once
// Texts of the file layer (UTF-8, but with file names in them whose bytes
// need not be text) as the windows show them.
#include <wx/string.h>

#include <string>

#include "graphic/translate.h"

// Valid UTF-8 sequences as they are; every byte that is not part of one
// becomes the replacement character U+FFFD, so a name never shows as empty.
wxString DisplayText(const std::string& text);
// A name as a menu entry shows it whole: the menu takes "&" as its mnemonic
// mark and a tab as the start of the entry's key, so "&" is doubled and a
// tab shows as a blank.
wxString MenuLabelText(const std::string& name);

// A literal text of the program through the translation lookup; an empty
// text stays empty (the lookup of "" could yield a catalogue header).
inline wxString Text(const char* text) { return *text ? wxString::FromUTF8(Tr(text)) : wxString(); }

// File paths go to the standard streams as the file system's bytes.
inline std::string NarrowPath(const wxString& path) {
    const wxCharBuffer bytes = path.mb_str(*wxConvFileName);
    return bytes.data() ? std::string(bytes.data()) : std::string();
}
inline wxString PathText(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }
