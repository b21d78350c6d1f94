#include "frame/app.h"

#include <wx/msgdlg.h>

#include "files/report.h"
#include "frame/the_frame.h"

bool Brixelo::OnInit() {
    // The file layer reports through one function; here it becomes the
    // modal, centred, parentless message box the user sees.
    SetReportHandler([](const std::string& text, const std::string& caption) {
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxCENTRE, nullptr);
    });

    // wx turned the process's arguments into wide strings; give them back in
    // the file system's encoding, as the standard streams expect them.
    for (int i = 0; i < argc; ++i) narrowArgs_.emplace_back(argv[i].mb_str(*wxConvFileName).data());
    for (std::string& s : narrowArgs_) narrowArgv_.push_back(s.data());
    narrowArgv_.push_back(nullptr);

    TheFrame* frame = new TheFrame(-1, -1, -1, -1, int(narrowArgs_.size()), narrowArgv_.data());
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}
