#pragma once
// A command that cannot finish ends there: the user is told, and the editor
// goes on with the graphics as the command left them, which each command
// keeps whole on its own failure path.
#include <wx/app.h>

#include <exception>
#include <string>

#include "storage/report.h"

// The application's every event handler runs inside one catch: an exception
// that escapes a handler (out of memory, or any std::exception) becomes a
// message instead of ending the editor with every open graphic.
class CommandCatchingApp : public wxApp {
public:
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
};

// Tells the user that a command could not finish, and why: for want of
// memory, or the exception's text.
void ReportCommandFailure(const std::exception& failure);

// Runs write, which writes the file path and reports its own failures; an
// exception on the way is reported as any failed save of path.
template <typename Write>
bool WriteOrReport(const std::string& path, Write write) {
    try {
        return write();
    } catch (const std::exception&) {
        ReportSaveFailure(path);
        return false;
    }
}
