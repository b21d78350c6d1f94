#pragma once
#include <wx/app.h>

#include <string>
#include <vector>

// The application object: it builds and shows the main window.
class Brixelo : public wxApp {
public:
    bool OnInit() override;

private:
    void OnFirstIdle(wxIdleEvent& event);

    // The arguments as narrow strings, as the main window and the file
    // layer take them; they live as long as the application.
    std::vector<std::string> narrowArgs_;
    std::vector<char*> narrowArgv_;
};
