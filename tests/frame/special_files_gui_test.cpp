// Named pipes and other files that are no regular files, given to the
// window on its command line, through each open dialog and as its settings
// file: the window answers at once and reports them as files it cannot use.
// The real program is started on a pipe as a user would start it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/command_ids.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"
#include "frame/modal_answer.h"
#include "support/child_wait.h"
#include "support/modal_watch.h"
#include "support/special_files.h"
#include "support/x_windows.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
// The window must answer within this; a window that waits on a pipe never
// answers, so the bound only needs to hold on a loaded machine.
constexpr milliseconds Answer(3000);

class SpecialFilesWindow : public FrameTest {
protected:
    std::string Native(const std::string& name) {
        Graphic g(16, 8, false, 0);
        const std::string path = dir.File(name);
        EXPECT_TRUE(g.SaveToFile(path));
        return path;
    }
};

TEST_F(SpecialFilesWindow, APipeOnTheCommandLineIsReportedAndTheRestOpens) {
    const std::string good = Native("good.brx");
    ASSERT_EQ(mkfifo(dir.File("p.brx").c_str(), 0600), 0);
    PipeRelease release(dir.File("p.brx"), Answer);
    TheFrame& f = Start(std::string("\n"), {dir.File("p.brx"), good});
    EXPECT_FALSE(release.Blocked()) << "the window waited for a writer to the pipe";
    EXPECT_EQ(reports.messages,
              (std::vector<ReportedMessage>{{dir.File("p.brx") + " doesn't exist!", "Warning!"}}));
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "good");
}

// Load, Image Import and Binary Import, each answered with every kind of
// file that is none: the loader's message, or Binary Import's for a file
// that cannot be opened; nothing opens and the graphic is unchanged.
TEST_F(SpecialFilesWindow, EachOpenDialogAnswersAtOnce) {
    TheFrame& f = Start(std::string("\n"), {Native("work.brx")});
    ASSERT_EQ(f.graphicCount, 1);
    const std::vector<uint8_t> cells = f.currentGraphic->firstFrame->cells;
    struct Case {
        int command;
        const char* extension;
        std::function<std::string(const std::string&)> message;
    };
    const Case cases[] = {
        {IdLoad, ".brx", [](const std::string& path) { return path + " doesn't exist!"; }},
        {IdLoad, ".scr", [](const std::string& path) { return path + " doesn't exist!"; }},
        {IdImportImage, ".png", [](const std::string& path) { return path + " doesn't exist!"; }},
        {IdBinaryImport, ".bin", [](const std::string&) { return std::string("Size: -1, expected: 18"); }},
    };
    int made = 0;
    for (const Case& c : cases) {
        for (const SpecialFile& file :
             MakeSpecialFiles(dir.Path(), "c" + std::to_string(made++), c.extension)) {
            SCOPED_TRACE(file.kind + " " + file.path);
            reports.messages.clear();
            {
                // Timed from the answer: the first chooser of a process takes a while to build.
                std::optional<PipeRelease> release;
                wxTEST_DIALOG(Command(c.command),
                              AnswerFileDialogThen(file.path, [&] { release.emplace(file.path, Answer); }));
                ASSERT_TRUE(release);
                EXPECT_FALSE(release->Blocked()) << "the command waited for a writer";
            }
            EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{c.message(file.path), "Warning!"}}));
            EXPECT_EQ(f.graphicCount, 1);
            EXPECT_EQ(f.currentGraphic->name, "work");
            EXPECT_EQ(f.currentGraphic->firstFrame->cells, cells);
        }
    }
}

// The real chooser, its path typed: GTK takes the pipe as a file, and the
// loader refuses it at once.
TEST_F(SpecialFilesWindow, APipeTypedIntoTheRealLoadChooserIsReported) {
    const std::string pipe = dir.File("typed.brx");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TheFrame& f = Start(std::string("\n"));
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);
    std::optional<PipeRelease> release;  // timed from the typed Enter
    {
        ModalAnswer answer({[&pipe, &release](wxDialog& d) {
            if (!AwaitKeyboard(d, 8000)) {
                ADD_FAILURE() << "the chooser did not take the keyboard";
                CancelModalWindows();
                return;
            }
            wxUIActionSimulator sim;
            sim.Text(pipe.c_str());
            release.emplace(pipe, Answer);
            sim.Char(WXK_RETURN);
        }});
        wxUIActionSimulator().Char('L');
        EXPECT_TRUE(PumpUntil([&answer] { return answer.shown == 1 && !OpenModalDialog(); }, 10000))
            << "the chooser did not come and go";
    }
    PumpUntil([this] { return !reports.messages.empty(); }, int(Answer.count()));
    ASSERT_TRUE(release) << "the path was never typed";
    EXPECT_FALSE(release->Blocked()) << "the program waited for a writer to the pipe";
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{pipe + " doesn't exist!", "Warning!"}}));
    EXPECT_EQ(f.graphicCount, 0);
}

TEST_F(SpecialFilesWindow, APipeAsTheSettingsFileGivesTheDefaults) {
    ASSERT_EQ(mkfifo(dir.File("Brixelo.ini").c_str(), 0600), 0);
    PipeRelease release(dir.File("Brixelo.ini"), Answer);
    TheFrame& f = Start(std::nullopt);
    EXPECT_FALSE(release.Blocked()) << "start-up waited for a writer to the settings";
    EXPECT_EQ(f.GetStatusBar()->GetStatusText(0), "Brixelo.ini failed. Using defaults");
    EXPECT_EQ(f.zoomIndex, 5);
    EXPECT_TRUE(reports.messages.empty());
}

// ---- the real program, started on a pipe ----

// The program's windows show within this, on a loaded machine too; one that
// waits on a pipe never shows its window at all.
constexpr milliseconds StartUp(10000);

// The program beside this test binary.
std::string ProgramPath() {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "orvel").string();
}

// The top-level windows of the display by title, waited for with a deadline.
class Display11 {
public:
    bool Ok() const { return windows_.Ok(); }

    Window WaitWindow(const std::string& title, milliseconds within) {
        const auto until = Clock::now() + within;
        do {
            if (Window w = windows_.Find(title)) return w;
            std::this_thread::sleep_for(milliseconds(20));
        } while (Clock::now() < until);
        return 0;
    }

    // Asks the window to close, as a window manager's close button does.
    void Close(Window w) {
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }

private:
    XWindows windows_;
    Display* const display_ = windows_.Connection();
};

// Starts the program with argument 0 inside folder, so that it takes its
// settings from there; ends it when the object goes.
class RunningProgram {
public:
    RunningProgram(const std::string& folder, const std::vector<std::string>& files,
                   const std::vector<std::string>& moreEnvironment = {}) {
        std::vector<std::string> env(moreEnvironment);
        for (char** e = environ; *e; ++e) env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {folder + "/orvel"};
        args.insert(args.end(), files.begin(), files.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, ProgramPath().c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = 0;
    }
    ~RunningProgram() {
        if (pid_ > 0) StopChild(pid_, SIGTERM, milliseconds(3000));
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

TEST(SpecialFilesProgram, APipeOnTheCommandLineIsReportedAndTheWindowShows) {
    Display11 x;
    ASSERT_TRUE(x.Ok()) << "no display";
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath();
    TempDir dir;
    dir.Write("Brixelo.ini", std::string("\n"));
    ASSERT_EQ(mkfifo(dir.File("p.brx").c_str(), 0600), 0);
    PipeRelease release(dir.File("p.brx"), StartUp + milliseconds(5000));
    RunningProgram program(dir.Path(), {dir.File("p.brx")});
    ASSERT_TRUE(program.Started());
    // Start-up itself may take a moment on a loaded machine; a program
    // that waits on the pipe never shows the message at all.
    const Window warning = x.WaitWindow("Warning!", StartUp);
    ASSERT_NE(warning, 0u) << "the pipe was not reported";
    EXPECT_FALSE(release.Blocked());
    x.Close(warning);
    EXPECT_NE(x.WaitWindow("Brixelo_QX", StartUp), 0u) << "the window did not show";
}

TEST(SpecialFilesProgram, APipeAsTheSettingsFileStartsWithTheDefaults) {
    Display11 x;
    ASSERT_TRUE(x.Ok()) << "no display";
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("Brixelo.ini").c_str(), 0600), 0);
    PipeRelease release(dir.File("Brixelo.ini"), StartUp + milliseconds(5000));
    RunningProgram program(dir.Path(), {});
    ASSERT_TRUE(program.Started());
    EXPECT_NE(x.WaitWindow("Brixelo_QX", StartUp), 0u) << "the window did not show";
    EXPECT_FALSE(release.Blocked());
}

// The decoding mode cannot be chosen from outside: with the variable that
// selects it set, and a picture or a word that looks like a mode on the
// command line, the program is the editor, and imports the picture.
TEST(SpecialFilesProgram, NoEnvironmentOrArgumentMakesTheProgramADecoder) {
    Display11 x;
    ASSERT_TRUE(x.Ok()) << "no display";
    TempDir dir;
    dir.Write("Brixelo.ini", std::string("\n"));
    wxInitAllImageHandlers();
    wxImage picture(40, 24);
    picture.SetRGB(wxRect(0, 0, 40, 24), 200, 30, 30);
    ASSERT_TRUE(picture.SaveFile(wxString(dir.File("shown.png")), wxBITMAP_TYPE_PNG));
    RunningProgram program(dir.Path(), {"--picture-decoder", dir.File("shown.png")},
                           {"BRIXELO_PICTURE_DECODER=1073741824,10000"});
    ASSERT_TRUE(program.Started());
    // The unknown word is reported as a file that does not exist; then the
    // picture opens and names the window.
    const Window warning = x.WaitWindow("Warning!", StartUp);
    ASSERT_NE(warning, 0u);
    x.Close(warning);
    EXPECT_NE(x.WaitWindow("shown", StartUp), 0u) << "the picture did not open";
}

}  // namespace
