// Every writer that replaces a file: the file stays the file it was (its
// names, owner, group and bits) and its symbolic links stay links; the new
// contents are written whole beside it and renamed over it where that keeps
// it so, in place otherwise, and a write that fails for lack of space leaves
// the old file as it was.
#include "storage/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "files/file_test_support.h"
#include "graphic/graphic.h"
#include "storage/file_checks.h"
#include "storage/regular_file.h"
#include "support/ordinary_user.h"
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

struct FileState {
    ino_t inode;
    uid_t owner;
    gid_t group;
    mode_t mode;
    nlink_t links;
    bool operator==(const FileState& o) const {
        return inode == o.inode && owner == o.owner && group == o.group && mode == o.mode && links == o.links;
    }
};

std::ostream& operator<<(std::ostream& out, const FileState& s) {
    return out << "inode " << s.inode << ", owner " << s.owner << ":" << s.group << ", mode " << std::oct
               << s.mode << std::dec << ", " << s.links << " links";
}

FileState StateOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_uid, st.st_gid, mode_t(st.st_mode & 07777), st.st_nlink};
}

// A POSIX ACL as the kernel stores it in system.posix_acl_* (little endian):
// version 2, then (tag, permissions, id) for each entry, in tag order.
struct AclEntry {
    uint16_t tag, perm;
    uint32_t id;
};
constexpr uint16_t UserObj = 0x01, NamedUser = 0x02, GroupObj = 0x04, Mask = 0x10, Other = 0x20;
constexpr uint32_t NoId = 0xFFFFFFFFu;
constexpr uint32_t Daemon = 1;  // the other user the ACLs name

std::string Acl(const std::vector<AclEntry>& entries) {
    std::string bytes;
    auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(char(v >> (8 * i)));
    };
    put(2, 4);
    for (const AclEntry& e : entries) put(e.tag, 2), put(e.perm, 2), put(e.id, 4);
    return bytes;
}

// contents saved over path by the ordinary user, in a child: empty when
// the save succeeded, else what went wrong.
std::string ReplaceAsSaver(const std::string& path, const std::string& contents) {
    return InChild([&] {
        if (!BecomeSaver()) return std::string("cannot become the saver");
        return ReplaceFile(path, contents.data(), contents.size())
                   ? std::string()
                   : std::string("the save failed: ") + std::strerror(errno);
    });
}

// contents saved over path by the ordinary user under a file size limit of
// limit bytes, in a child (the signal ignored, as the editor does): empty
// when the save failed, as it must, else what went wrong.
std::string FailAsSaverPast(rlim_t limit, const std::string& path, const std::string& contents) {
    return InChild([&] {
        if (!BecomeSaver()) return std::string("cannot become the saver");
        signal(SIGXFSZ, SIG_IGN);
        const rlimit both{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &both) != 0) return std::string("no file size limit");
        return ReplaceFile(path, contents.data(), contents.size())
                   ? std::string("claimed success past the size limit")
                   : std::string();
    });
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

// A file the saver may not write is not swapped for a new one behind its
// back, not even in a folder the saver may write.
TEST_F(ReplaceFileTest, AFileThatMayNotBeWrittenStays) {
    struct Locked {
        const char* name;
        bool othersFile;
        mode_t mode;
    };
    const Locked cases[] = {
        {"the saver's own read-only file", false, 0444},
        {"another user's file the saver may only read", true, 0644},
    };
    ASSERT_EQ(chown(dir.Path().c_str(), SaverUid(), SaverGid()), 0);
    for (const Locked& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersFile && !OtherUserAvailable()) continue;  // only root can make one
        const std::string path = dir.File("locked.brx");
        dir.Write("locked.brx", std::string("locked"));
        ASSERT_EQ(chown(path.c_str(), c.othersFile ? 0 : SaverUid(), c.othersFile ? 0 : SaverGid()), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(InChild([&] {
                      if (!BecomeSaver()) return std::string("cannot become the saver");
                      return ReplaceFile(path, "x", 1) ? std::string("the save claimed success")
                                                       : std::string();
                  }),
                  "");
        EXPECT_EQ(dir.ReadText("locked.brx"), "locked");
        EXPECT_EQ(Mode(path), c.mode);
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"locked.brx"});
    }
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

// Each writer, as an ordinary user, over files in a folder closed to new
// files, each with a second name: written in place, both names hold what a
// fresh write gives, the files stay the same files, and a saved graphic is
// no longer modified.
TEST_F(ReplaceFileTest, EveryWriterSavesInPlaceWhereNoNewFileMayGo) {
    std::unique_ptr<Graphic> screen = Screen();
    fs::create_directory(dir.File("fresh"));
    fs::create_directory(dir.File("closed"));
    std::vector<ino_t> inodes;
    for (const Writer& w : Writers()) {
        ASSERT_TRUE(w.write(*screen, dir.File(std::string("fresh/") + w.fileName)));
        const std::string name = std::string("closed/") + w.fileName;
        dir.Write(name, std::string("old contents"));
        fs::create_hard_link(dir.File(name), dir.File(name + ".also"));
        ASSERT_EQ(chown(dir.File(name).c_str(), SaverUid(), SaverGid()), 0);
        inodes.push_back(StateOf(dir.File(name)).inode);
    }
    ASSERT_EQ(chown(dir.File("closed").c_str(), SaverUid(), SaverGid()), 0);
    ASSERT_EQ(chmod(dir.File("closed").c_str(), 0555), 0);
    const std::set<std::string> before = Entries(dir.File("closed"));

    EXPECT_EQ(InChild([&] {
                  if (!BecomeSaver()) return std::string("cannot become the saver");
                  std::unique_ptr<Graphic> g = Screen();
                  std::string wrong;
                  for (const Writer& w : Writers()) {
                      ReportCapture reports;
                      g->modified = 1;
                      const std::string path = dir.File(std::string("closed/") + w.fileName);
                      if (!w.write(*g, path) || !reports.messages.empty()) wrong += path + " failed; ";
                      const std::string kind = w.fileName;
                      if ((kind == "g.brx" || kind == "g.scr") && g->modified != 0)
                          wrong += path + " left the graphic modified; ";
                  }
                  return wrong;
              }),
              "");
    for (size_t i = 0; i < Writers().size(); ++i) {
        const std::string name = Writers()[i].fileName;
        SCOPED_TRACE(name);
        const std::vector<uint8_t> fresh = dir.Read("fresh/" + name);
        EXPECT_EQ(dir.Read("closed/" + name), fresh);
        EXPECT_EQ(dir.Read("closed/" + name + ".also"), fresh);
        EXPECT_EQ(StateOf(dir.File("closed/" + name)).inode, inodes[i]);
    }
    EXPECT_EQ(Entries(dir.File("closed")), before);
    chmod(dir.File("closed").c_str(), 0755);
}

// A full disk, as a file size limit gives it: each write fails with EFBIG,
// in a child of the saver's so that the limit ends with it. Over files
// replaced by new ones and over files written in place (a second name
// shares each), the old file stays byte for byte under every name, every
// failure is reported, a failed save leaves the graphic modified, and no
// temporary file is left.
TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    constexpr rlim_t Limit = 1000;  // below every writer's file of a screen
    const std::vector<uint8_t> small = {'o', 'l', 'd', 0, 0xFF, '\n'};
    // Longer than the limit and than every writer's file: written in place,
    // the new contents would fit in the old file's blocks and stop at the
    // limit, part-way through.
    std::vector<uint8_t> large(256 * 1024);
    for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t(i * 7 + 3);
    struct Route {
        const char* folder;
        bool secondName;
        const std::vector<uint8_t>& old;
    };
    const Route routes[] = {
        {"replaced", false, small},
        {"in-place", true, small},
        {"replaced-larger-than-the-limit", false, large},
        {"in-place-larger-than-the-limit", true, large},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.folder);
        const std::string folder = route.folder;
        const std::vector<uint8_t>& old = route.old;
        fs::create_directory(dir.File(folder));
        for (const Writer& w : Writers()) {
            const std::string name = folder + "/" + w.fileName;
            dir.Write(name, old);
            if (route.secondName) fs::create_hard_link(dir.File(name), dir.File(name + ".also"));
            ASSERT_EQ(chown(dir.File(name).c_str(), SaverUid(), SaverGid()), 0);
        }
        ASSERT_EQ(chown(dir.File(folder).c_str(), SaverUid(), SaverGid()), 0);
        const std::set<std::string> before = Entries(dir.File(folder));

        const std::string wrong = InChild([&] {
            if (!BecomeSaver()) return std::string("cannot become the saver");
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{Limit, Limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no file size limit");
            std::unique_ptr<Graphic> g = Screen();
            std::string wrong;
            for (const Writer& w : Writers()) {
                ReportCapture reports;
                const std::string path = dir.File(folder + "/" + w.fileName);
                g->modified = 1;
                if (w.write(*g, path))
                    wrong += path + " claimed success; ";
                else if (reports.messages.size() != 1 ||
                         reports.messages[0].text != "Saving " + path + " failed!")
                    wrong += path + " reported otherwise; ";
                if (g->modified != 1) wrong += path + " no longer modified; ";
            }
            return wrong;
        });
        EXPECT_EQ(wrong, "");
        for (const Writer& w : Writers()) {
            const std::string name = folder + "/" + w.fileName;
            EXPECT_TRUE(dir.Read(name) == old) << name;
            if (route.secondName) {
                EXPECT_TRUE(dir.Read(name + ".also") == old) << name;
            }
        }
        EXPECT_EQ(Entries(dir.File(folder)), before);
    }
}

// Files the saver may write, over which a renamed new file would be another
// file: written in place they keep their inode, every name, owner, group and
// bits. The saver's own file in a folder of theirs is still replaced by a
// renamed new file, with what it had. A full disk changes none of them.
TEST_F(ReplaceFileTest, ASaveKeepsTheFileWhatItWas) {
    struct Kept {
        const char* name;
        bool othersFile, othersFolder;  // owned by root rather than by the saver
        mode_t fileMode, folderMode;
        bool secondName;  // a hard link beside it
        bool inPlace;     // the same inode after the save
    };
    const Kept cases[] = {
        {"a writable file in a folder the saver may not write", false, false, 0644, 0555, false, true},
        {"another user's mode-666 file in a sticky folder", true, true, 0666, 01777, false, true},
        {"a file with a second hard link", false, false, 0644, 0755, true, true},
        {"another user's file the saver may write", true, false, 0666, 0755, false, true},
        {"a setuid and setgid file", false, false, 06755, 0755, false, true},
        {"the saver's own file in a folder of theirs", false, false, 0640, 0755, false, false},
    };
    const std::string old = std::string("old contents\0\xFF\n", 15);
    std::string big(64 * 1024, '\0'), saved(3000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + 3);
    for (size_t i = 0; i < saved.size(); ++i) saved[i] = char(i * 13 + 1);

    int folderNumber = 0;
    for (const Kept& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.othersFile || c.othersFolder) && !OtherUserAvailable()) continue;  // only root makes them
        const std::string folder = dir.File("case" + std::to_string(++folderNumber));
        const std::string file = folder + "/file.brx", second = folder + "/second.brx";
        fs::create_directory(folder);
        {
            std::ofstream out(file, std::ios::binary);
            out << old;
        }
        if (c.secondName) fs::create_hard_link(file, second);
        ASSERT_EQ(chown(file.c_str(), c.othersFile ? 0 : SaverUid(), c.othersFile ? 0 : SaverGid()), 0);
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);  // after chown, which clears setuid
        ASSERT_EQ(chown(folder.c_str(), c.othersFolder ? 0 : SaverUid(), c.othersFolder ? 0 : SaverGid()), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const FileState before = StateOf(file);
        const std::set<std::string> entries = Entries(folder);
        auto contents = [&](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };

        // The full disk first: the file as it was, to the byte and the length.
        EXPECT_EQ(FailAsSaverPast(4096, file, big), "");
        EXPECT_TRUE(SameBytes(contents(file), old));
        if (c.secondName) {
            EXPECT_TRUE(SameBytes(contents(second), old));
        }
        EXPECT_EQ(StateOf(file), before);
        EXPECT_EQ(Entries(folder), entries);

        EXPECT_EQ(ReplaceAsSaver(file, saved), "");
        EXPECT_TRUE(SameBytes(contents(file), saved));
        if (c.secondName) {
            EXPECT_TRUE(SameBytes(contents(second), saved));
        }
        FileState after = StateOf(file);
        if (!c.inPlace) {
            EXPECT_NE(after.inode, before.inode) << "no longer replaced by a renamed file";
            after.inode = before.inode;
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(Entries(folder), entries);
        chmod(folder.c_str(), 0755);  // so that the folder can go with the test's
    }
}

// The failed append of a data export on a full disk (a file size limit) takes
// back what it wrote: the file it appended to ends where it did, byte for
// byte, and the failure is reported.
TEST_F(ReplaceFileTest, AFailedAppendLeavesTheFileAsItWas) {
    const std::string old = "thirteen byte";
    ASSERT_EQ(chown(dir.Path().c_str(), SaverUid(), SaverGid()), 0);
    for (const char* name : {"g.bin", "g.asm", "g.c"}) {
        dir.Write(name, old);
        ASSERT_EQ(chown(dir.File(name).c_str(), SaverUid(), SaverGid()), 0);
    }
    // Names that no file had: the append made them, so they go again, also
    // at the end of a link (which stays).
    fs::create_symlink("later.asm", dir.File("link.asm"));
    const char* const made[] = {"new.bin", "new.asm", "new.c", "link.asm"};
    EXPECT_EQ(InChild([&] {
                  if (!BecomeSaver()) return std::string("cannot become the saver");
                  signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{4096, 4096};  // below every export of a screen
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no file size limit");
                  std::unique_ptr<Graphic> g = Screen();
                  std::string wrong;
                  std::vector<std::string> names = {"g.bin", "g.asm", "g.c"};
                  names.insert(names.end(), std::begin(made), std::end(made));
                  for (const std::string& name : names) {
                      ReportCapture reports;
                      const std::string path = dir.File(name);
                      if (g->ExportData(path, 0, 0, 1, 2, 3, 4, 0, 0, /*appendFile*/ 1, 0, 0, 0, 0, 0, 0))
                          wrong += path + " claimed success; ";
                      else if (reports.messages.size() != 1 ||
                               reports.messages[0].text != "Saving " + path + " failed!")
                          wrong += path + " reported otherwise; ";
                  }
                  return wrong;
              }),
              "");
    for (const char* name : {"g.bin", "g.asm", "g.c"})
        EXPECT_TRUE(SameBytes(dir.ReadText(name), old)) << name;
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"g.bin", "g.asm", "g.c", "link.asm"}));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.asm")));
}

// A file system that is really full (a small one of its own, in a mount
// namespace of the child's): no save and no append changes a file there.
TEST_F(ReplaceFileTest, AFullFileSystemKeepsEveryFileAsItWas) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "mounting a small file system takes root";
    static const char NoMount[] = "no small file system could be mounted";
    const std::string disk = dir.File("disk");
    fs::create_directory(disk);
    const std::string result = InChild([&] {
        if (!PrivateMounts(disk) ||
            mount("brixelo-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0777") != 0)
            return std::string(NoMount);
        const std::string old = "thirteen byte", own = disk + "/own.brx", linked = disk + "/linked.brx";
        const char* const appended[] = {"/g.bin", "/g.asm", "/g.c"};
        for (const std::string& path :
             {own, linked, disk + appended[0], disk + appended[1], disk + appended[2]}) {
            std::ofstream(path, std::ios::binary) << old;
            if (chown(path.c_str(), SaverUid(), SaverGid()) != 0) return "cannot give " + path + " away";
        }
        if (link(linked.c_str(), (disk + "/linked-too.brx").c_str()) != 0) return std::string("no link");
        if (!BecomeSaver()) return std::string("cannot become the saver");
        {
            std::ofstream filler(disk + "/filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
            }
        }
        const std::set<std::string> before = Entries(disk);
        std::string wrong;
        const std::string big(64 * 1024, 'n');
        for (const std::string& path : {own, linked})
            if (ReplaceFile(path, big.data(), big.size())) wrong += path + " claimed success; ";
        std::unique_ptr<Graphic> g = Screen();
        for (const char* name : {appended[0], appended[1], appended[2], "/new.bin"}) {
            ReportCapture reports;
            if (g->ExportData(disk + name, 0, 0, 1, 2, 3, 4, 0, 0, /*appendFile*/ 1, 0, 0, 0, 0, 0, 0) ||
                reports.messages.size() != 1)
                wrong += std::string(name) + " claimed success or reported otherwise; ";
        }
        for (const std::string& name : before) {
            if (name == "filler") continue;
            std::ifstream in(disk + "/" + name, std::ios::binary);
            const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (now != old) wrong += name + " now holds " + std::to_string(now.size()) + " bytes; ";
        }
        if (Entries(disk) != before) wrong += "the folder's entries changed; ";
        return wrong;
    });
    if (result == NoMount) GTEST_SKIP() << NoMount;
    EXPECT_EQ(result, "");
}

// As an ordinary user, over the saver's own file in the saver's folder: an
// ACL entry for another user and user attributes are carried onto the new
// file, which takes the old one's place by rename, and nobody gains a right
// to the file, not even where the folder's default ACL would give a new file
// one. A save that fails part-way (past a file size limit) leaves the old
// file byte for byte as it was, attributes and all, with nothing beside it.
TEST_F(ReplaceFileTest, ASaveKeepsTheFilesAclAndAttributes) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> fileAttributes;
        std::string folderDefault;  // system.posix_acl_default of the folder
    };
    // setfacl -m u:daemon:rw on a file of mode 0644: the mask, shown as the
    // group's bits, becomes rw while the group itself may only read.
    const std::string daemonMayWrite = Acl(
        {{UserObj, 6, NoId}, {NamedUser, 6, Daemon}, {GroupObj, 4, NoId}, {Mask, 6, NoId}, {Other, 4, NoId}});
    const Case cases[] = {
        {"an ACL entry and user attributes",
         {{"system.posix_acl_access", daemonMayWrite},
          {"user.note", "kept"},
          {"user.xdg.origin.url", "https://example.org/a.brx"}},
         ""},
        {"a user attribute alone", {{"user.note", std::string("kept\0\xFF", 6)}}, ""},
        {"no attribute, in a folder whose default ACL names another user", {}, daemonMayWrite},
        {"an ACL entry, in a folder whose default ACL names another user",
         {{"system.posix_acl_access", daemonMayWrite}},
         Acl({{UserObj, 7, NoId},
              {NamedUser, 7, 2},
              {GroupObj, 5, NoId},
              {Mask, 7, NoId},
              {Other, 5, NoId}})},
    };
    constexpr rlim_t Limit = 4096;
    // Both longer than the limit: in place, the first bytes would be the new ones.
    std::string old(16 * 1024, '\0'), failing(12 * 1024, '\0');
    for (size_t i = 0; i < old.size(); ++i) old[i] = char(i * 7 + 3);
    for (size_t i = 0; i < failing.size(); ++i) failing[i] = char(i * 13 + 1);
    const std::string saved = "new contents";
    int folderNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "acl" + std::to_string(++folderNumber);
        const std::string folder = dir.File(name), file = folder + "/a.brx";
        fs::create_directory(folder);
        if (!c.folderDefault.empty() && setxattr(folder.c_str(), "system.posix_acl_default",
                                                 c.folderDefault.data(), c.folderDefault.size(), 0) != 0)
            GTEST_SKIP() << "this file system takes no default ACL: " << std::strerror(errno);
        dir.Write(name + "/a.brx", old);
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        if (!c.folderDefault.empty()) {
            ASSERT_EQ(removexattr(file.c_str(), "system.posix_acl_access"), 0);
        }
        for (const auto& [attribute, value] : c.fileAttributes)
            if (setxattr(file.c_str(), attribute.c_str(), value.data(), value.size(), 0) != 0)
                GTEST_SKIP() << "this file system takes no " << attribute << ": " << std::strerror(errno);
        ASSERT_EQ(chown(file.c_str(), SaverUid(), SaverGid()), 0);
        ASSERT_EQ(chown(folder.c_str(), SaverUid(), SaverGid()), 0);
        const std::map<std::string, std::string> before = AttributesOf(file);
        ASSERT_EQ(before, c.fileAttributes);
        const FileState state = StateOf(file);
        const std::set<std::string> entries = Entries(folder);

        EXPECT_EQ(FailAsSaverPast(Limit, file, failing), "");
        EXPECT_TRUE(SameBytes(dir.ReadText(name + "/a.brx"), old));
        EXPECT_EQ(AttributesOf(file), before);
        EXPECT_EQ(StateOf(file), state);
        EXPECT_EQ(Entries(folder), entries);

        EXPECT_EQ(ReplaceAsSaver(file, saved), "");
        EXPECT_EQ(dir.ReadText(name + "/a.brx"), saved);
        EXPECT_EQ(AttributesOf(file), before);
        FileState after = StateOf(file);
        EXPECT_NE(after.inode, state.inode) << "not replaced by a renamed file";
        after.inode = state.inode;
        EXPECT_EQ(after, state);  // the mode, which shows the ACL's mask, too
        EXPECT_EQ(Entries(folder), entries);
    }
}

// Links in a sticky folder that everyone may write (as /tmp): the saver
// follows its own and the folder owner's, as everywhere, but not one that
// another user planted there to reach the saver's files, whether it points
// at a file that exists or at one still to be made. Such a save or append
// fails with the usual message and touches nothing. Outside such a folder,
// another user's link is followed as before.
TEST_F(ReplaceFileTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "links of another user take root to make";
    const std::string shared = dir.File("shared"), open = dir.File("open"), home = dir.File("home");
    for (const std::string& folder : {shared, open, home}) fs::create_directory(folder);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(chown(home.c_str(), SaverUid(), SaverGid()), 0);
    const std::string old = "the saver's own";
    for (const char* name : {"victim.brx", "profile", "own.brx", "own.asm", "open.brx", "root.brx"}) {
        dir.Write(std::string("home/") + name, old);
        ASSERT_EQ(chown(dir.File(std::string("home/") + name).c_str(), SaverUid(), SaverGid()), 0);
    }
    enum Owner { Planter, Saver, Root };
    struct Link {
        const char* name;  // in shared unless it says otherwise
        std::string target;
        Owner owner;
        bool append;  // an appending data export, else a save
        bool followed;
    };
    const Link links[] = {
        {"x.brx", home + "/victim.brx", Planter, false, false},
        {"later.brx", home + "/made.brx", Planter, false, false},
        {"out.asm", home + "/profile", Planter, true, false},
        {"new.asm", home + "/made.asm", Planter, true, false},
        {"mine.brx", home + "/own.brx", Saver, false, true},
        {"mine.asm", home + "/own.asm", Saver, true, true},
        {"mine-later.asm", home + "/own-later.asm", Saver, true, true},
        {"chain.brx", shared + "/x.brx", Saver, false, false},  // the saver's, on to a planted one
        {"root.brx", home + "/root.brx", Root, false, true},    // the folder owner's
        {"../open/open.brx", home + "/open.brx", Planter, false, true},
    };
    for (const Link& l : links) {
        const std::string path = shared + "/" + l.name;
        fs::create_symlink(l.target, path);
        const uid_t uid = l.owner == Planter ? Daemon : l.owner == Saver ? SaverUid() : 0;
        const gid_t gid = l.owner == Planter ? Daemon : l.owner == Saver ? SaverGid() : 0;
        ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
    }
    const std::set<std::string> sharedBefore = Entries(shared), openBefore = Entries(open);

    EXPECT_EQ(InChild([&] {
                  if (!BecomeSaver()) return std::string("cannot become the saver");
                  std::unique_ptr<Graphic> g = Screen();
                  std::string wrong;
                  for (const Link& l : links) {
                      const std::string path = shared + "/" + l.name;
                      ReportCapture reports;
                      const bool done = l.append ? g->ExportData(path, 0, 0, 1, 2, 3, 4, 0, 0,
                                                                 /*appendFile*/ 1, 0, 0, 0, 0, 0, 0)
                                                 : g->SaveToFile(path);
                      if (done != l.followed) wrong += path + (done ? " was written; " : " failed; ");
                      const std::vector<std::string> want =
                          l.followed ? std::vector<std::string>{}
                                     : std::vector<std::string>{"Saving " + path + " failed!"};
                      std::vector<std::string> got;
                      for (const auto& m : reports.messages) got.push_back(m.text);
                      if (got != want) wrong += path + " reported otherwise; ";
                  }
                  return wrong;
              }),
              "");
    for (const char* name : {"victim.brx", "profile"})
        EXPECT_TRUE(SameBytes(dir.ReadText(std::string("home/") + name), old)) << name;
    for (const char* name : {"own.brx", "root.brx", "open.brx"})
        EXPECT_FALSE(SameBytes(dir.ReadText(std::string("home/") + name), old))
            << name << " was not saved through the link";
    EXPECT_GT(dir.ReadText("home/own.asm").size(), old.size()) << "the saver's own link took no append";
    EXPECT_EQ(Entries(home), (std::set<std::string>{"victim.brx", "profile", "own.brx", "own.asm",
                                                    "own-later.asm", "open.brx", "root.brx"}));
    EXPECT_EQ(Entries(shared), sharedBefore);
    EXPECT_EQ(Entries(open), openBefore);
    for (const Link& l : links) EXPECT_TRUE(fs::is_symlink(shared + "/" + l.name)) << l.name;
}

// A file mounted onto another name, as containers and sandboxes mount
// single files, cannot be renamed over: the save writes it in place, the
// mounted file gets the contents, and nothing is left beside it.
TEST_F(ReplaceFileTest, ABindMountedFileIsSaved) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "mounting takes root";
    static const char NoMount[] = "the file could not be mounted";
    std::unique_ptr<Graphic> screen = Screen();
    ASSERT_TRUE(screen->SaveToFile(dir.File("fresh.brx")));
    fs::create_directory(dir.File("work"));
    const std::string source = dir.File("source.brx"), bound = dir.File("work/bound.brx");
    for (const std::string& path : {source, bound}) {
        dir.Write(path.substr(dir.Path().size() + 1), std::string("old contents"));
        ASSERT_EQ(chown(path.c_str(), SaverUid(), SaverGid()), 0);
    }
    ASSERT_EQ(chown(dir.File("work").c_str(), SaverUid(), SaverGid()), 0);
    const std::string result = InChild([&] {
        if (!PrivateMounts(bound) || mount(source.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string(NoMount);
        if (!BecomeSaver()) return std::string("cannot become the saver");
        const std::set<std::string> before = Entries(dir.File("work"));
        std::unique_ptr<Graphic> g = Screen();
        g->modified = 1;
        ReportCapture reports;
        std::string wrong;
        if (!g->SaveToFile(bound) || !reports.messages.empty()) wrong += "the save failed; ";
        if (g->modified != 0) wrong += "the graphic is still modified; ";
        std::ifstream in(bound, std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::ifstream fresh(dir.File("fresh.brx"), std::ios::binary);
        if (now != std::string{std::istreambuf_iterator<char>(fresh), std::istreambuf_iterator<char>()})
            wrong += "the mounted name holds " + std::to_string(now.size()) + " other bytes; ";
        if (Entries(dir.File("work")) != before) wrong += "the folder's entries changed; ";
        return wrong;
    });
    if (result == NoMount) GTEST_SKIP() << NoMount;
    EXPECT_EQ(result, "");
    // Outside the child's mounts: the file that was mounted holds the save.
    EXPECT_EQ(dir.Read("source.brx"), dir.Read("fresh.brx"));
    EXPECT_EQ(dir.ReadText("work/bound.brx"), "old contents");
}

}  // namespace
