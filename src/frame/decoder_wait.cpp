#include "frame/decoder_wait.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>

#include "files/picture_decoder.h"

namespace {
// Every top-level window is disabled, so GTK drops the keys, clicks, drops
// and close requests sent to it; repaints still go through. The window that
// had the keyboard gets it back afterwards.
struct Hold {
    Hold() : focus(wxWindow::FindFocus()) {}
    ~Hold() {
        disabled.reset();
        if (focus && wxWindow::FindFocus() != focus.get()) focus->SetFocus();
    }
    wxWeakRef<wxWindow> focus;
    wxBusyCursor busy;
    std::unique_ptr<wxWindowDisabler> disabled = std::make_unique<wxWindowDisabler>();
};

std::unique_ptr<Hold>& TheHold() {
    static std::unique_ptr<Hold> hold;
    return hold;
}

void OnPictureWait(PictureWait step) {
    if (!wxTheApp) return;
    switch (step) {
        case PictureWait::Begin:
            TheHold() = std::make_unique<Hold>();
            break;
        case PictureWait::Tick:
            // Only the toolkit's own events: paints, sizes and the input
            // that the disabled windows drop. Timers and queued commands
            // wait until the picture is in.
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
            break;
        case PictureWait::End:
            TheHold().reset();
            break;
    }
}
}  // namespace

void InstallPictureDecoderWait() { SetPictureWaitHandler(OnPictureWait); }
