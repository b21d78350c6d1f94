#pragma once
// For the benchmarks that open windows: wx started without an application
// of its own, the event loop run a little, and a folder for the settings
// file that argument 0 names.
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

class WindowBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Starts wx; false (said on stderr) when there is no display.
inline bool StartWindowBench(int argc, char** argv) {
    wxApp::SetInstance(new WindowBenchApp);
    if (wxEntryStart(argc, argv) && wxTheApp->CallOnInit()) return true;
    std::fprintf(stderr, "cannot start wxWidgets (run under xvfb-run)\n");
    return false;
}

// For the benchmarks that measure without a display too: wx is started only
// when there is one, since GTK aborts when it starts without.
inline bool StartWindowBenchIfDisplay(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    wxApp::SetInstance(new WindowBenchApp);
    return wxEntryStart(argc, argv) && wxTheApp && wxTheApp->CallOnInit();
}

inline void PumpBenchEvents(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) wxTheApp->Yield(true);
}

// A fresh folder holding Brixelo.ini with the given settings; the main
// window reads it when argument 0 is ProgramIn(folder).
inline std::string SettingsFolder(const std::string& settings) {
    char folderTemplate[] = "/tmp/brixelo-bench-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    std::ofstream(folder + "/Brixelo.ini") << settings;
    return folder;
}
inline std::string ProgramIn(const std::string& folder) { return folder + "/orvel"; }
inline void RemoveSettingsFolder(const std::string& folder) {
    std::remove((folder + "/Brixelo.ini").c_str());
    std::remove(folder.c_str());
}
