/*
 * Looks up a text's translation through wxWidgets, UTF-8 both ways.
 */
#include "graphic/translate.h"

#include <wx/intl.h>

std::string Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)).utf8_string(); }
