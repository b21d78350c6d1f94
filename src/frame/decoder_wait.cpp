#include "frame/decoder_wait.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>

namespace {
// A GTK grab on an invisible widget, as GTK's own drags hold input: every
// key, click, menu, tool and close request of the program's windows goes to
// that widget and is dropped, while the windows stay sensitive (a chosen
// colour button is marked by being insensitive) and keep their focus.
// Drops pass GTK's grabs: the drop target asks PictureWaitHeld().
struct Hold {
    Hold() : focus(wxWindow::FindFocus()), sink(gtk_invisible_new()) {
        g_object_ref_sink(sink);
        gtk_widget_show(sink);
        gtk_grab_add(sink);
    }
    ~Hold() {
        gtk_grab_remove(sink);
        gtk_widget_destroy(sink);
        g_object_unref(sink);
        if (focus && wxWindow::FindFocus() != focus.get()) focus->SetFocus();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    wxWeakRef<wxWindow> focus;
    wxBusyCursor busy;
    GtkWidget* sink;
};

std::unique_ptr<Hold>& TheHold() {
    static std::unique_ptr<Hold> hold;
    return hold;
}
}  // namespace

void HoldInputForPictureWait(PictureWait step) {
    if (!wxTheApp) return;
    switch (step) {
        case PictureWait::Begin:
            TheHold() = std::make_unique<Hold>();
            break;
        case PictureWait::Tick:
            // Only the toolkit's own events: paints, sizes and the input
            // that the grab drops. Timers and queued commands wait until
            // the picture is in.
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
            break;
        case PictureWait::End:
            TheHold().reset();
            break;
    }
}

bool PictureWaitHeld() { return TheHold() != nullptr; }

void InstallPictureDecoderWait() { SetPictureWaitHandler(HoldInputForPictureWait); }
