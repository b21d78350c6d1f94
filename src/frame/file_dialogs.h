#pragma once
// What the file dialogs need beyond wxGTK's own: one way to show them,
// filters that list files whatever the letter case of their names, and a
// question before a save replaces a file that GTK's overwrite check never saw.
#include <wx/filedlg.h>

#include <optional>
#include <string>

// What the user chose in a file dialog: the path, in the file system's
// encoding, and the index of the filter it was chosen with.
struct ChosenFile {
    std::string path;
    int filter = 0;
};

// Shows a centred modal file dialog of style in folder, its filters
// matching any letter case; a save dialog proposes name as PlainFileName
// gives it. Nothing when the user cancelled.
std::optional<ChosenFile> AskForFile(wxWindow* parent, const wxString& message, const wxString& folder,
                                     const wxString& name, const wxString& wildcard, long style);

// name as a file dialog may propose it: each folder separator becomes "_".
// A graphic's name is free text, and wx takes a proposed name with a
// separator in it for a path (and asserts).
wxString PlainFileName(const wxString& name);

// Lets every filter of dialog match its patterns in any letter case, as
// the loader reads any case. The patterns wx keeps (and derives the
// extension of a typed name from) stay as they were.
void MatchAnyLetterCase(wxFileDialog& dialog);

// Whether a save may write path, the final name with the extension added.
// chosen is what the chooser returned: with wxFD_OVERWRITE_PROMPT, GTK has
// asked about that name already. Any other existing file is replaced only
// after a Yes to "<path> already exists. Replace it?".
bool MayReplace(wxWindow* parent, const std::string& chosen, const std::string& path);
