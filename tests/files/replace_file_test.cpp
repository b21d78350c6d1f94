// Every writer that replaces a file: the new file is written whole beside
// the old one before it takes its place, keeps its permission bits and its
// symbolic links, and a write that fails leaves the old file as it was.
#include "files/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "graphic/graphic.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* fileName;
    std::function<bool(Graphic&, const std::string&)> write;
};

bool ExportData(Graphic& g, const std::string& path) {
    return g.ExportData(path, 0, 0, 1, 2, 3, 4, 0, 0, /*appendFile*/ 0, 0, 0, 0, 0, 0, 0);
}

// Each writer of the editor that replaces a whole file.
const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"g.brx", [](Graphic& g, const std::string& p) { return g.SaveToFile(p); }},
        {"g.scr", [](Graphic& g, const std::string& p) { return g.SaveToFile(p); }},
        {"g.png", [](Graphic& g, const std::string& p) { return g.ExportImage(p, 1); }},
        {"g.bin", ExportData},
        {"g.asm", ExportData},
        {"g.c", ExportData},
    };
    return writers;
}

// A screen-sized graphic of random cells: every writer's file of it runs to
// kilobytes.
std::unique_ptr<Graphic> Screen() {
    auto g = std::make_unique<Graphic>(256, 192, false, 1);
    FillRandom(*g->firstFrame, 11);
    return g;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

mode_t Mode(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureImageHandlers(); }
    TempDir dir;
};

TEST_F(ReplaceFileTest, ANewFileGetsTheUsualModeAndAnOldOneKeepsItsBits) {
    const mode_t mask = umask(022);
    ASSERT_TRUE(ReplaceFile(dir.File("new"), "abc", 3));
    EXPECT_EQ(Mode(dir.File("new")), 0644u);
    umask(027);
    ASSERT_TRUE(ReplaceFile(dir.File("other"), "abc", 3));
    EXPECT_EQ(Mode(dir.File("other")), 0640u);
    umask(mask);

    for (mode_t bits : {0600, 0604, 0664, 0755}) {
        SCOPED_TRACE(bits);
        dir.Write("old", std::string("old contents"));
        ASSERT_EQ(chmod(dir.File("old").c_str(), bits), 0);
        ASSERT_TRUE(ReplaceFile(dir.File("old"), "new", 3));
        EXPECT_EQ(dir.ReadText("old"), "new");
        EXPECT_EQ(Mode(dir.File("old")), bits);
    }
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"new", "other", "old"}));
}

// Through links, relative and absolute, one to a file still to be made: the
// file at the end is written and every link stays as it was.
TEST_F(ReplaceFileTest, SymbolicLinksAreWrittenThroughAndStay) {
    fs::create_directory(dir.File("real"));
    dir.Write("real/target", std::string("old"));
    ASSERT_EQ(chmod(dir.File("real/target").c_str(), 0640), 0);
    fs::create_symlink("real/target", dir.File("relative"));
    fs::create_symlink(dir.File("relative"), dir.File("chain"));
    fs::create_symlink("real/later", dir.File("dangling"));

    ASSERT_TRUE(ReplaceFile(dir.File("chain"), "through two", 11));
    EXPECT_EQ(dir.ReadText("real/target"), "through two");
    EXPECT_EQ(Mode(dir.File("real/target")), 0640u);
    ASSERT_TRUE(ReplaceFile(dir.File("dangling"), "made", 4));
    EXPECT_EQ(dir.ReadText("real/later"), "made");

    EXPECT_EQ(fs::read_symlink(dir.File("relative")).string(), "real/target");
    EXPECT_EQ(fs::read_symlink(dir.File("chain")).string(), dir.File("relative"));
    EXPECT_EQ(fs::read_symlink(dir.File("dangling")).string(), "real/later");
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"real", "relative", "chain", "dangling"}));
    EXPECT_EQ(Entries(dir.File("real")), (std::set<std::string>{"target", "later"}));

    // A loop of links names no file.
    fs::create_symlink("loop2", dir.File("loop1"));
    fs::create_symlink("loop1", dir.File("loop2"));
    EXPECT_FALSE(ReplaceFile(dir.File("loop1"), "x", 1));
    EXPECT_TRUE(fs::is_symlink(dir.File("loop1")));
}

// What is not a regular file, a file that may not be written, and a folder
// that does not exist are refused at once, without waiting on a pipe.
TEST_F(ReplaceFileTest, OnlyRegularFilesAreReplaced) {
    fs::create_directory(dir.File("folder.brx"));
    dir.Write("folder.brx/inside", std::string("kept"));
    ASSERT_EQ(mkfifo(dir.File("pipe.brx").c_str(), 0644), 0);
    EXPECT_FALSE(ReplaceFile(dir.File("folder.brx"), "x", 1));
    EXPECT_FALSE(ReplaceFile(dir.File("pipe.brx"), "x", 1));
    EXPECT_FALSE(ReplaceFile(dir.File("missing/g.brx"), "x", 1));
    EXPECT_EQ(dir.ReadText("folder.brx/inside"), "kept");
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe.brx")));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"folder.brx", "pipe.brx"}));
}

// A file the user may not write is not swapped for a new one behind its back.
TEST_F(ReplaceFileTest, AFileThatMayNotBeWrittenStays) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    dir.Write("locked.brx", std::string("locked"));
    ASSERT_EQ(chmod(dir.File("locked.brx").c_str(), 0444), 0);
    EXPECT_FALSE(ReplaceFile(dir.File("locked.brx"), "x", 1));
    EXPECT_EQ(dir.ReadText("locked.brx"), "locked");
}

// Each writer over an existing file reached through a link: the file at
// the end gets what a fresh write gives, with its bits; the link stays.
TEST_F(ReplaceFileTest, EveryWriterReplacesThroughALinkAndKeepsTheBits) {
    std::unique_ptr<Graphic> screen = Screen();
    Graphic& g = *screen;
    fs::create_directory(dir.File("fresh"));
    fs::create_directory(dir.File("real"));
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.fileName);
        const std::string name = w.fileName;
        ASSERT_TRUE(w.write(g, dir.File("fresh/" + name)));
        dir.Write("real/" + name, std::string("old contents"));
        ASSERT_EQ(chmod(dir.File("real/" + name).c_str(), 0604), 0);
        fs::create_symlink("real/" + name, dir.File(name));

        ReportCapture reports;
        ASSERT_TRUE(w.write(g, dir.File(name)));
        EXPECT_TRUE(reports.messages.empty());
        EXPECT_TRUE(fs::is_symlink(dir.File(name)));
        EXPECT_EQ(dir.Read("real/" + name), dir.Read("fresh/" + name));
        EXPECT_EQ(Mode(dir.File("real/" + name)), 0604u);
    }
    EXPECT_EQ(Entries(dir.File("real")), Entries(dir.File("fresh")));
}

// A full disk, as a file size limit gives it: each write fails with EFBIG
// part way, in a child so that the limit ends with it. The old files stay
// byte for byte, every failure is reported, and no temporary file is left.
TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    constexpr rlim_t Limit = 1000;  // below every writer's file of a screen
    const std::vector<uint8_t> old = {'o', 'l', 'd', 0, 0xFF, '\n'};
    for (const Writer& w : Writers()) dir.Write(w.fileName, old);
    const std::set<std::string> before = Entries(dir.Path());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{Limit, Limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        std::unique_ptr<Graphic> g = Screen();
        int wrong = 0, bit = 1;
        for (const Writer& w : Writers()) {
            ReportCapture reports;
            const std::string path = dir.File(w.fileName);
            if (w.write(*g, path) || reports.messages.size() != 1 ||
                reports.messages[0].text != "Saving " + path + " failed!")
                wrong |= bit;
            bit <<= 1;
        }
        _exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 100) << "no file size limit";
    const int wrong = WEXITSTATUS(status);
    for (size_t i = 0; i < Writers().size(); ++i) {
        const std::string name = Writers()[i].fileName;
        EXPECT_FALSE(wrong & (1 << i)) << name << " claimed success or reported otherwise";
        EXPECT_EQ(dir.Read(name), old) << name;
    }
    EXPECT_EQ(Entries(dir.Path()), before);
}

}  // namespace
