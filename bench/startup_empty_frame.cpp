// The yardstick of the start-up benchmark: an empty wxWidgets frame, built
// and shown the way the editor's main window is.
#include <wx/app.h>
#include <wx/frame.h>

class EmptyFrameApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Empty frame");
        frame->Show(true);
        SetTopWindow(frame);
        return true;
    }
};

wxIMPLEMENT_APP(EmptyFrameApp);
