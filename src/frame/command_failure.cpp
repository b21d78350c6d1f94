#include "frame/command_failure.h"

#include <new>

#include "graphic/translate.h"

namespace {
// A failure while the message of another is up (a paint under the message
// box, say) is not shown again.
bool reporting = false;

class Reporting {
public:
    Reporting() { reporting = true; }
    ~Reporting() { reporting = false; }
    Reporting(const Reporting&) = delete;
    Reporting& operator=(const Reporting&) = delete;
};
}  // namespace

void CommandCatchingApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                                          wxEvent& event) const {
    try {
        wxApp::CallEventHandler(handler, functor, event);
    } catch (const std::exception& failure) {
        // A failed paint only leaves the canvas undrawn: a message there
        // would come back with every paint.
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_PAINT && type != wxEVT_ERASE_BACKGROUND) ReportCommandFailure(failure);
    }
}

void ReportCommandFailure(const std::exception& failure) {
    if (reporting) return;
    const Reporting once;
    const bool memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
    Report(memory ? Tr("Not enough memory: the command could not finish.")
                  : Tr("The command could not finish: ") + failure.what(),
           Tr("Warning!"));
}
