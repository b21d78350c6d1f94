#include "frame/file_dialogs.h"

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>

#include <cctype>

#include "frame/display_text.h"

namespace {
// pattern with each letter written as a bracket of both cases ("*.brx"
// becomes "*.[bB][rR][xX]"); a pattern with brackets of its own stays.
std::string AnyCasePattern(const std::string& pattern) {
    if (pattern.find('[') != std::string::npos) return pattern;
    std::string anyCase;
    for (char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u) && u < 0x80)
            anyCase += std::string("[") + char(std::tolower(u)) + char(std::toupper(u)) + "]";
        else
            anyCase += c;
    }
    return anyCase;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
}  // namespace

std::optional<ChosenFile> AskForFile(wxWindow* parent, const wxString& message, const wxString& folder,
                                     const wxString& name, const wxString& wildcard, long style) {
    const wxString plain = PlainFileName(name);
    wxFileDialog dialog(parent, message, folder, plain, wildcard, style);
    // wxGTK gives the proposed name the filter's extension, which GTK then
    // leaves out of the selection: a typed name would keep a second one.
    if (style & wxFD_SAVE) dialog.SetFilename(plain);
    MatchAnyLetterCase(dialog);
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return ChosenFile{NarrowPath(dialog.GetPath()), dialog.GetFilterIndex()};
}

wxString PlainFileName(const wxString& name) {
    wxString plain = name;
    const wxString separators = wxFileName::GetPathSeparators();
    for (const wxUniChar separator : separators) plain.Replace(wxString(separator), "_");
    return plain;
}

void MatchAnyLetterCase(wxFileDialog& dialog) {
    auto* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    if (widget == nullptr || !GTK_IS_FILE_CHOOSER(widget)) return;
    // wx made one GTK filter for each filter of the wildcard, in its order.
    wxArrayString descriptions, patterns;
    wxParseCommonDialogsFilter(dialog.GetWildcard(), descriptions, patterns);
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(widget));
    size_t index = 0;
    for (GSList* item = filters; item != nullptr && index < patterns.size(); item = item->next, ++index) {
        wxStringTokenizer tokens(patterns[index], ";");
        while (tokens.HasMoreTokens()) {
            const std::string pattern = tokens.GetNextToken().Strip(wxString::both).utf8_string();
            const std::string anyCase = AnyCasePattern(pattern);
            if (anyCase != pattern) gtk_file_filter_add_pattern(GTK_FILE_FILTER(item->data), anyCase.c_str());
        }
    }
    g_slist_free(filters);
}

bool MayReplace(wxWindow* parent, const std::string& chosen, const std::string& path) {
    if (path == chosen || !Exists(path)) return true;
    wxMessageDialog question(parent, PathText(path) + Text(" already exists. Replace it?"), Text("Warning"),
                             wxYES_NO | wxCENTRE);
    return question.ShowModal() == wxID_YES;
}
