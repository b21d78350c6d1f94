#pragma once
// Helpers for tests that run real windows under Xvfb. The test main starts
// wx once; every failed wx assertion fails the running test instead of
// opening a dialog.
#include <string>
#include <vector>

// Runs the event loop for about ms milliseconds.
void PumpEvents(int ms);

// Argument list for TheFrame: argument 0 names a program inside folder, so
// that the settings file is looked for there, followed by files.
class FrameArgs {
public:
    FrameArgs(const std::string& folder, const std::vector<std::string>& files = {});
    int argc() const { return int(pointers_.size()) - 1; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};
