// Test entry for the GUI tests: starts wx without showing anything, fails
// the running test on a wx assertion, then runs every test.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "decoder/picture_decoder.h"
#include "frame/command_failure.h"
#include "frame/decoder_wait.h"
#include "support/gui_harness.h"
#include "support/modal_watch.h"

namespace {
// Commands fail as in the program: a message, and the window goes on.
class TestApp : public CommandCatchingApp {
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " in " << func.utf8_string() << " at "
                  << file.utf8_string() << ":" << line << ": " << msg.utf8_string();
}
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

void PumpEvents(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

FrameArgs::FrameArgs(const std::string& folder, const std::vector<std::string>& files) {
    strings_.push_back(folder + "/orvel");
    strings_.insert(strings_.end(), files.begin(), files.end());
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
}

int main(int argc, char** argv) {
    // Picture import starts this binary again as its decoder server, which
    // serves from here and never runs a test.
    RunPictureDecoderIfAsked();
    InstallPictureDecoderWait();
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    // The settings of scripts/gtk-env.sh, for a run without the scripts too.
    std::istringstream settings(BRIXELO_GTK_ENVIRONMENT);
    for (std::string word; settings >> word;) {
        const size_t equals = word.find('=');
        setenv(word.substr(0, equals).c_str(), word.substr(equals + 1).c_str(), 1);
    }
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start wxWidgets (is there a display?)\n");
        return 1;
    }
    // As the application does once its window is up: a test's first
    // picture finds the server started, as a user's does.
    StartPictureDecoder();
    wxSetAssertHandler(FailOnAssert);
    wxLog::EnableLogging(false);
    // Pending() and Dispatch() act on the active event loop; without one
    // wxGTK delivers no paint, scroll or key event to the tests.
    wxEventLoop loop;
    wxEventLoopActivator activate(&loop);
    WatchEvents(true);
    const int rc = [] {
        ModalWatch watch;
        return RUN_ALL_TESTS();
    }();
    WatchEvents(false);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
