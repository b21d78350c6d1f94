#include "frame/app.h"

#include <wx/msgdlg.h>

#include <cstdio>

#include "decoder/picture_decoder.h"
#include "frame/command_line.h"
#include "frame/display_text.h"
#include "frame/the_frame.h"
#include "storage/report.h"

void WriteAssertFailure(const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& message) {
    std::fprintf(stderr, "%s(%d): assert \"%s\" failed in %s(): %s\n", file.utf8_string().c_str(), line,
                 condition.utf8_string().c_str(), function.utf8_string().c_str(),
                 message.utf8_string().c_str());
    std::fflush(stderr);
}

bool Brixelo::OnInit() {
    // The file layer reports through one function; here it becomes the
    // modal, centred, parentless message box the user sees.
    SetReportHandler([](const std::string& text, const std::string& caption) {
        wxMessageBox(DisplayText(text), DisplayText(caption), wxOK | wxCENTRE, nullptr);
    });

    // The file layer opens exactly the files named, so the arguments go to
    // it in the bytes the process was given.
    narrowArgs_ = CommandLineArguments(RawArguments(), argv.GetArguments());
    for (std::string& s : narrowArgs_) narrowArgv_.push_back(s.data());
    narrowArgv_.push_back(nullptr);

    TheFrame* frame = new TheFrame(-1, -1, -1, -1, int(narrowArgs_.size()), narrowArgv_.data());
    frame->Show(true);
    SetTopWindow(frame);
    // The decoder server starts once the window is up, so that it costs the
    // start-up nothing; a picture asked for before that starts it itself.
    Bind(wxEVT_IDLE, &Brixelo::OnFirstIdle, this);
    return true;
}

void Brixelo::OnFirstIdle(wxIdleEvent& event) {
    Unbind(wxEVT_IDLE, &Brixelo::OnFirstIdle, this);
    StartPictureDecoder();
    event.Skip();
}
