#pragma once
// Files dropped on a window the way a file manager drops them: an XDND
// source window on a connection of its own offers a text/uri-list through
// the X server. The toolkit's events are pumped while it waits for answers.
#include <string>
#include <vector>

class wxWindow;

struct DropOutcome {
    bool statusSeen = false;    // the target answered the pointer's position
    bool accepted = false;      // ... and said it would take the drop
    bool dataAsked = false;     // the target asked for the file list
    bool finishedSeen = false;  // the target said it was done
    bool succeeded = false;     // ... and that it took the files
};

// Drags paths over the middle of window (of the program's own top-level
// window) and drops them, whether or not the target accepted them; waits a
// few seconds at most for each answer.
DropOutcome DropFilesOn(wxWindow& window, const std::vector<std::string>& paths);
