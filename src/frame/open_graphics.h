#pragma once
// Helpers of the commands that open graphics: the limit message, reading
// one file into a new graphic, and registering a list of files.
#include <string>
#include <vector>

class TheFrame;
struct Graphic;

void ShowLimitMessage();
// A new graphic read from path, or null when the loader failed (it has told
// the user). A picture's import is remembered as not saved yet.
Graphic* LoadGraphicFile(TheFrame& frame, const std::string& path);
// Forgets that graphic is an import not saved yet (it was saved or closed).
void ForgetImport(TheFrame& frame, const Graphic* graphic);
// Registers each name that loads while there is room; the limit message
// once, at the first name that does not fit. Returns whether any opened.
bool RegisterFileList(TheFrame& frame, const std::vector<std::string>& names);
