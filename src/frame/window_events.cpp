// The main window's own events: activation, mouse events on its background,
// the About box, Quit and the close request that ends the program.
#include <wx/msgdlg.h>

#include "canvas/canvas.h"
#include "frame/display_text.h"
#include "frame/the_frame.h"
#include "graphic/translate.h"

namespace {

// The build's own date, as the compiler gives it ("May 31 2023").
const char* const BuildDate = __DATE__;
}  // namespace

void TheFrame::OnActivate(wxActivateEvent& event) {
    forceFullRedraw = 1;
    event.Skip();
}

// The pointer is over the frame's background, not the canvas: a drag there
// ends, so that back on the canvas the next stroke starts afresh.
void TheFrame::OnFrameMouse(wxMouseEvent&) { heldButton = NoHeldButton; }

void TheFrame::OnQuit(wxCommandEvent&) { Close(false); }

void TheFrame::OnCloseWindow(wxCloseEvent& event) {
    // The end of a desktop session cannot wait for an answer.
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    int modifiedCount = 0;
    for (int i = 0; i < graphicCount; ++i) modifiedCount += graphics[i]->modified;
    if (graphicCount > 0 && modifiedCount != 0 && warnExitProgram != 0) {
        wxMessageDialog ask(this, Text("All unsaved graphics will be lost\nAre you sure?"), Text("Warning"),
                            wxOK | wxCANCEL | wxCENTRE);
        if (ask.ShowModal() != wxID_OK) {
            event.Veto();
            return;
        }
    }
    event.Skip();  // the framework's own handling destroys the window
}

void TheFrame::OnAbout(wxCommandEvent&) {
    const wxString text = wxString::Format("%s\n%s", Text(StartupTitle), Text("Built ") + BuildDate);
    wxMessageBox(text, Text("About Brixelo_QX"), wxOK | wxCENTRE, nullptr);
}
