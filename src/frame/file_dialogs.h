#pragma once
// What the file dialogs need beyond wxGTK's own: filters that list files
// whatever the letter case of their names, and a question before a save
// replaces a file that GTK's overwrite check never saw.
#include <wx/filedlg.h>

#include <string>

// Lets every filter of dialog match its patterns in any letter case, as
// the loader reads any case. The patterns wx keeps (and derives the
// extension of a typed name from) stay as they were.
void MatchAnyLetterCase(wxFileDialog& dialog);

// Whether a save may write path, the final name with the extension added.
// chosen is what the chooser returned: with wxFD_OVERWRITE_PROMPT, GTK has
// asked about that name already. Any other existing file is replaced only
// after a Yes to "<path> already exists. Replace it?".
bool MayReplace(wxWindow* parent, const std::string& chosen, const std::string& path);
