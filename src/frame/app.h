#pragma once
#include <wx/app.h>

#include <string>
#include <vector>

#include "frame/command_failure.h"

// The shipped programs' answer to a failed wx assertion: one line on
// standard error, and the editor goes on. wx's own asks Stop or Continue,
// and Stop ends the editor with the user's work unsaved.
void WriteAssertFailure(const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& message);

// The application object: it builds and shows the main window.
class Brixelo : public CommandCatchingApp {
public:
    bool OnInit() override;

private:
    void OnFirstIdle(wxIdleEvent& event);

    // The arguments as narrow strings, as the main window and the file
    // layer take them; they live as long as the application.
    std::vector<std::string> narrowArgs_;
    std::vector<char*> narrowArgv_;
};
