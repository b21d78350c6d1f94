// Commands that cannot get their memory end with a message, and the window
// goes on with its graphics as they were. The failures are real ones: an
// operator new that refuses large blocks below the command, and the real
// program under an address-space limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "edit/frame_chain.h"
#include "frame/command_ids.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"
#include "graphic/frame_limits.h"
#include "support/child_wait.h"
#include "support/refused_blocks.h"
#include "support/window_manager.h"
#include "support/x_windows.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char* const NoMemory = "Not enough memory: the command could not finish.";

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class CommandFailure : public FrameTest {
protected:
    // A native file of frames × width × height, with a mask when asked.
    std::string Native(const std::string& name, int width, int height, bool mask, int frames = 1) {
        Graphic g(width, height, mask, 0);
        for (int n = 1; n < frames; ++n) {
            LinkFrame(g, NewBlankFrame(g), n + 1);
            ++g.frameCount;
        }
        g.firstFrame->SetPixel(1, 1, true);
        const std::string path = dir.File(name);
        EXPECT_TRUE(g.SaveToFile(path));
        return path;
    }
};

// Data that cannot be held whole fails after its first megabyte reached the
// file: the failure is a failed save, nothing is left and the window goes on.
TEST_F(CommandFailure, ExportDataThatRunsOutOfMemoryIsAFailedSaveAndLeavesNoFile) {
    const std::string big = Native("big.brx", 1024, 1024, true);
    TheFrame& f = Start(std::string("\nDefaultExport=1;\nAttrMask=1;\n"), {big});
    const wxString title = f.GetTitle();
    const std::set<std::string> before = Names(dir.Path());
    // The data (278 KB) and the writer's buffer (1 MB) are granted; the
    // text held beside the file is refused once it passes them.
    std::optional<RefusedBlocks> refusing;
    wxTEST_DIALOG(Command(IdExportData),
                  AnswerFileDialogThen(dir.File("big.asm"), [&] { refusing.emplace(1536 << 10); }));
    ASSERT_TRUE(refusing);
    EXPECT_GT(refusing->Refused(), 0) << "the export got all its memory";
    refusing.reset();
    EXPECT_EQ(reports.messages,
              (std::vector<ReportedMessage>{{"Saving " + dir.File("big.asm") + " failed!", "Warning!"}}));
    EXPECT_EQ(Names(dir.Path()), before);
    EXPECT_EQ(f.GetTitle(), title);
    // The window goes on: the same export now succeeds.
    reports.messages.clear();
    wxTEST_DIALOG(Command(IdExportData), AnswerFileDialog(nullptr, dir.File("big.asm")));
    EXPECT_TRUE(reports.messages.empty());
    EXPECT_GT(std::filesystem::file_size(dir.File("big.asm")), 1u << 20);
}

TEST_F(CommandFailure, ASaveThatRunsOutOfMemoryLeavesTheFileAndTheGraphicAsTheyWere) {
    const std::string path = Native("pic.brx", 1024, 1024, true);
    TheFrame& f = Start(std::string("\n"), {path});
    std::ifstream in(path, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    f.currentGraphic->modified = 1;
    {
        const RefusedBlocks refusing(64 << 10);
        Command(IdFastSave);
        EXPECT_GT(refusing.Refused(), 0) << "the save got all its memory";
    }
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{"Saving " + path + " failed!", "Warning!"}}));
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), old);
    EXPECT_EQ(f.currentGraphic->modified, 1);
    EXPECT_EQ(f.currentGraphic->path, path);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"Brixelo.ini", "pic.brx"}));
}

// A new graphic whose cached bitmaps cannot be made is not added: the
// graphic shown before is shown again, and New works once memory is back.
TEST_F(CommandFailure, ANewGraphicWithoutMemoryForItsPicturesIsNotAdded) {
    TheFrame& f = Start(std::string("\nZoom=1;\nAutoZoom=0;\n"), {Native("small.brx", 64, 48, false, 3)});
    Command(IdNextFrame);
    ASSERT_EQ(f.GetTitle(), "small - [2/3]");
    const Graphic* small = f.currentGraphic;
    const int planes = CellPlane::liveCount;
    {
        // The planes of 2048 × 2048 (590 KB) are granted, the pictures (12 MB and up) not.
        const RefusedBlocks refusing(4 << 20);
        wxTEST_DIALOG(Command(IdNew), AnswerNewDialog(nullptr, "2048", "2048"));
        EXPECT_GT(refusing.Refused(), 0) << "the new graphic got all its memory";
    }
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{NoMemory, "Warning!"}}));
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic, small);
    EXPECT_EQ(f.currentFrameNumber, 2);
    EXPECT_EQ(f.currentPlane, small->Frame(2));
    EXPECT_EQ(f.GetTitle(), "small - [2/3]");
    EXPECT_EQ(f.canvasWidth, 64 * 2);
    EXPECT_TRUE(f.currentPlane->HoldsZoomBitmaps());
    EXPECT_EQ(CellPlane::liveCount, planes);
    EXPECT_EQ(f.fileMenu->FindChildItem(IdFirstGraphicEntry + 1), nullptr);

    reports.messages.clear();
    wxTEST_DIALOG(Command(IdNew), AnswerNewDialog(nullptr, "2048", "2048"));
    EXPECT_TRUE(reports.messages.empty());
    EXPECT_EQ(f.graphicCount, 2);
    EXPECT_EQ(f.GetTitle(), "NEW01");
}

// A drop comes from GTK outside wx's handlers; it fails as any command.
TEST_F(CommandFailure, ADroppedGraphicWithoutMemoryForItsPicturesIsNotAdded) {
    TheFrame& f = Start(std::string("\nZoom=0;\nAutoZoom=0;\n"), {Native("small.brx", 64, 48, false)});
    wxArrayString names;
    names.Add(wxString::FromUTF8(Native("large.brx", 2048, 2048, false)));
    {
        const RefusedBlocks refusing(4 << 20);
        EXPECT_TRUE(static_cast<DnDFile*>(f.GetDropTarget())->OnDropFiles(0, 0, names));
        EXPECT_GT(refusing.Refused(), 0) << "the dropped graphic got all its memory";
    }
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{NoMemory, "Warning!"}}));
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.GetTitle(), "small");
    EXPECT_TRUE(f.currentPlane->HoldsZoomBitmaps());
}

// Switching to a graphic whose pictures cannot be made goes back to the one shown.
TEST_F(CommandFailure, ChoosingAGraphicWithoutMemoryForItsPicturesKeepsTheOneShown) {
    TheFrame& f = Start(std::string("\nZoom=0;\nAutoZoom=0;\n"),
                        {Native("large.brx", 1024, 1024, false), Native("small.brx", 64, 48, false)});
    ASSERT_EQ(f.GetTitle(), "small");
    {
        const RefusedBlocks refusing(1 << 20);
        Command(IdFirstGraphicEntry);
        EXPECT_GT(refusing.Refused(), 0);
    }
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{NoMemory, "Warning!"}}));
    EXPECT_EQ(f.currentSlot, 1);
    EXPECT_EQ(f.GetTitle(), "small");
    EXPECT_EQ(f.canvasWidth, 64);
    EXPECT_TRUE(f.currentPlane->HoldsZoomBitmaps());
    reports.messages.clear();
    Command(IdFirstGraphicEntry);
    EXPECT_TRUE(reports.messages.empty());
    EXPECT_EQ(f.GetTitle(), "large");
}

// Use mask gives every frame a mask plane, or none at all.
TEST_F(CommandFailure, UseMaskWithoutMemoryForEveryMaskAddsNone) {
    TheFrame& f = Start(std::string("\n"), {Native("anim.brx", 512, 512, false, 3)});
    {
        // The first mask plane (36 KB) is granted, the second not.
        const RefusedBlocks refusing(32 << 10, 1);
        Command(IdUseMask);
        EXPECT_GT(refusing.Refused(), 0);
    }
    EXPECT_EQ(reports.messages, (std::vector<ReportedMessage>{{NoMemory, "Warning!"}}));
    for (const CellPlane* frame = f.currentGraphic->firstFrame; frame; frame = frame->next)
        EXPECT_EQ(frame->mask, nullptr);
    EXPECT_EQ(f.currentGraphic->layers, 1);
    EXPECT_EQ(f.useMask, 0);
    EXPECT_FALSE(f.maskMenu->IsChecked(IdUseMask));
    Command(IdUseMask);
    for (const CellPlane* frame = f.currentGraphic->firstFrame; frame; frame = frame->next)
        EXPECT_NE(frame->mask, nullptr);
    EXPECT_EQ(f.currentGraphic->layers, 2);
}

// ---- the real program under an address-space limit ----

// The program's windows show within this, on a loaded machine too; the
// largest graphic takes about ten seconds to load and show on an idle one.
constexpr milliseconds Wait(60000);

std::string ProgramPath() {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "orvel").string();
}

// The display as a user at it sees it: windows by title, the keyboard focus,
// keys pressed through XTest.
class Desk {
public:
    bool Ok() const { return windows_.Ok(); }
    // Waits end early once this says the program is gone.
    std::function<bool()> alive = [] { return true; };

    Window Find(const std::string& title) { return windows_.Find(title); }

    // Waits until a window whose title holds text has the keyboard focus.
    Window WaitFocused(const std::string& text) {
        const auto until = Clock::now() + Wait;
        do {
            const Window w = Find(text);
            if (w && Holds(w, Focus())) return w;
            std::this_thread::sleep_for(milliseconds(20));
        } while (Clock::now() < until && alive());
        return 0;
    }

    bool WaitTitle(Window w, const std::string& title) {
        const auto until = Clock::now() + Wait;
        do {
            if (Title(w) == title) return true;
            std::this_thread::sleep_for(milliseconds(20));
        } while (Clock::now() < until && alive());
        return false;
    }

    bool WaitGone(const std::string& text) {
        const auto until = Clock::now() + Wait;
        do {
            if (!Find(text)) return true;
            std::this_thread::sleep_for(milliseconds(20));
        } while (Clock::now() < until);
        return false;
    }

    // The key of sym, with Ctrl held when asked.
    void Key(KeySym sym, bool control = false) {
        const unsigned code = XKeysymToKeycode(display_, sym);
        const unsigned ctrl = XKeysymToKeycode(display_, XK_Control_L);
        if (control) XTestFakeKeyEvent(display_, ctrl, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (control) XTestFakeKeyEvent(display_, ctrl, False, CurrentTime);
        XSync(display_, False);
    }

    std::string Title(Window w) { return windows_.Title(w); }

private:
    Window Focus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus;
    }
    // Whether inner is w or lies inside it.
    bool Holds(Window w, Window inner) {
        while (inner && inner != PointerRoot) {
            if (inner == w) return true;
            Window root, parent, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, inner, &root, &parent, &children, &count)) return false;
            if (children) XFree(children);
            if (parent == root) return false;
            inner = parent;
        }
        return false;
    }

    XWindows windows_;
    Display* const display_ = windows_.Connection();
};

// The address space the process pid has mapped, in bytes.
rlim_t MappedBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) << 10;
    return 0;
}

// The real program, started with argument 0 in folder (its settings come
// from there) and the folder as its working folder; killed at the end.
class Program {
public:
    Program(const std::string& folder, const std::vector<std::string>& files) {
        std::vector<std::string> args = {folder + "/orvel"};
        args.insert(args.end(), files.begin(), files.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string program = ProgramPath();
        pid_ = fork();
        if (pid_ == 0) {
            // The file chooser keeps its settings in memory rather than
            // start a bus for them.
            setenv("GSETTINGS_BACKEND", "memory", 1);
            if (chdir(folder.c_str()) == 0) execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Program() {
        if (pid_ > 0 && !ended_) StopChild(pid_, SIGKILL, milliseconds(5000));
    }
    pid_t Pid() const { return pid_; }
    bool Running() {
        if (pid_ <= 0 || ended_) return false;
        ended_ = waitpid(pid_, nullptr, WNOHANG) != 0;
        return !ended_;
    }
    // Sets the soft limit of the program's address space, as ulimit -v in
    // it would; Unlimit gives back the limit it had before.
    bool LimitAddressSpace(rlim_t bytes) {
        struct rlimit limit;
        if (prlimit(pid_, RLIMIT_AS, nullptr, &limit) != 0) return false;
        if (!original_) original_ = limit.rlim_cur;
        limit.rlim_cur = bytes;
        return prlimit(pid_, RLIMIT_AS, &limit, nullptr) == 0;
    }
    bool Unlimit() { return original_ && LimitAddressSpace(*original_); }

private:
    std::optional<rlim_t> original_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// The real program's tests: a display, the program, and a window manager to
// give its windows the focus, checked in that order; a folder for its files.
class CommandFailureProgram : public testing::Test {
protected:
    void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
        // The program is built the same way: under an address-space limit the
        // sanitizer's own allocator and bookkeeping end the process instead
        // of failing the allocation that the command would catch.
        GTEST_SKIP() << "an address-space limit ends a program built with the address sanitizer";
#endif
        ASSERT_TRUE(desk.Ok()) << "no display";
        ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath();
        manager.emplace();
        ASSERT_TRUE(manager->Running()) << "no window manager to give the windows the focus";
    }

    Desk desk;
    std::optional<WindowManager> manager;
    TempDir dir;
};

// The largest graphic a file may hold: 32 frames of 2048 × 2048 with masks.
constexpr int LargestFrames = AnyPlaneFrames, LargestSide = MaxPlaneSize;
void WriteLargestGraphic(const std::string& path) {
    Graphic g(LargestSide, LargestSide, true, 0);
    for (int n = 1; n < LargestFrames; ++n) {
        LinkFrame(g, NewBlankFrame(g), n + 1);
        ++g.frameCount;
    }
    ASSERT_TRUE(g.SaveToFile(path));
}

// The largest graphic a file may hold, 32 frames of 2048 × 2048 with masks,
// open in the real program; its Export Data, as assembler source with the
// attributes of the mask, is the largest there is. The address space is cut
// to what the program maps once the file dialog is up, and a margin that
// holds the data but not the text: the export cannot get its memory.
TEST_F(CommandFailureProgram, ExportDataUnderAnAddressSpaceLimitShowsAMessageAndTheEditorLives) {
    dir.Write("Brixelo.ini", std::string("\nAutoZoom=0;\nZoom=0;\nDefaultExport=1;\nSaveAttrOption=0;\n"
                                         "AttrMask=1;\nRememberExportDataPath=1;\nExportDataPath=" +
                                         dir.Path() + "/;\n"));
    WriteLargestGraphic(dir.File("big.brx"));
    const std::set<std::string> before = Names(dir.Path());
    Program program(dir.Path(), {dir.File("big.brx")});
    ASSERT_GT(program.Pid(), 0);
    desk.alive = [&] { return program.Running(); };

    const std::string title = "big - [1/32]";
    const Window main = desk.WaitFocused(title);
    ASSERT_NE(main, 0u) << "the main window with the graphic did not come up";
    desk.Key(XK_d);
    ASSERT_NE(desk.WaitFocused("Choose a file name to save"), 0u) << "D did not open the export dialog";

    // 32 frames × 65536 cells × 18 bytes of data fit in the margin; the text,
    // about four characters a byte, cannot.
    const rlim_t data = rlim_t(LargestFrames) * (LargestSide / 8) * (LargestSide / 8) * 18;
    const rlim_t mapped = MappedBytes(program.Pid());
    ASSERT_GT(mapped, 0u);
    ASSERT_TRUE(program.LimitAddressSpace(mapped + data + (24 << 20)));
    desk.Key(XK_Return);

    ASSERT_NE(desk.WaitFocused("Warning!"), 0u) << "no message came";
    EXPECT_TRUE(program.Running()) << "the editor ended";
    EXPECT_EQ(desk.Title(main), title);
    EXPECT_EQ(Names(dir.Path()), before) << "the export left a file";
    desk.Key(XK_Return);
    ASSERT_TRUE(desk.WaitGone("Warning!")) << "the message did not close";

    // The editor goes on, and with its memory back the same export, to
    // the same file, succeeds: the limit was what failed it.
    ASSERT_NE(desk.WaitFocused(title), 0u);
    EXPECT_EQ(Names(dir.Path()), before);
    ASSERT_TRUE(program.Unlimit());
    desk.Key(XK_d);
    ASSERT_NE(desk.WaitFocused("Choose a file name to save"), 0u)
        << "the editor took no command after the failure";
    desk.Key(XK_Return);
    const std::string exported = dir.File("big.asm");
    std::error_code ec;
    const auto until = Clock::now() + Wait;
    while (!std::filesystem::exists(exported, ec) && Clock::now() < until)
        std::this_thread::sleep_for(milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(exported, ec)) << "the export without a limit wrote no " << exported;
    // The file takes its name complete.
    EXPECT_GT(std::filesystem::file_size(exported, ec), 3 * data);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(desk.Title(main), title);
}

}  // namespace

// Choosing a large graphic, whose pictures (88 MB) cannot be made under the
// limit, leaves the graphic shown before on the canvas and says why.
TEST_F(CommandFailureProgram, ChoosingALargeGraphicUnderALimitKeepsTheGraphicShown) {
    dir.Write("Brixelo.ini", std::string("\nAutoZoom=0;\nZoom=0;\n"));
    {
        Graphic large(1024, 1024, true, 0), small(64, 48, false, 0);
        ASSERT_TRUE(large.SaveToFile(dir.File("large.brx")));
        ASSERT_TRUE(small.SaveToFile(dir.File("small.brx")));
    }
    Program program(dir.Path(), {dir.File("large.brx"), dir.File("small.brx")});
    ASSERT_GT(program.Pid(), 0);
    desk.alive = [&] { return program.Running(); };
    const Window main = desk.WaitFocused("small");
    ASSERT_NE(main, 0u) << "the main window with the small graphic did not come up";
    ASSERT_EQ(desk.Title(main), "small");

    // The large graphic's pictures went when the small one was shown; the
    // frame's alone take 44 MB.
    const rlim_t mapped = MappedBytes(program.Pid());
    ASSERT_GT(mapped, 0u);
    ASSERT_TRUE(program.LimitAddressSpace(mapped + (32 << 20)));
    desk.Key(XK_F1, true);
    ASSERT_NE(desk.WaitFocused("Warning!"), 0u) << "no message came";
    EXPECT_TRUE(program.Running()) << "the editor ended";
    EXPECT_EQ(desk.Title(main), "small");
    desk.Key(XK_Return);
    ASSERT_TRUE(desk.WaitGone("Warning!")) << "the message did not close";
    ASSERT_NE(desk.WaitFocused("small"), 0u);
    EXPECT_EQ(desk.Title(main), "small");

    ASSERT_TRUE(program.Unlimit());
    desk.Key(XK_F1, true);
    EXPECT_TRUE(desk.WaitTitle(main, "large")) << "the editor took no command after the failure";
    EXPECT_TRUE(program.Running());
}
