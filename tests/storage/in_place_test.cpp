// A write in place (here: a file with a second hard link) is undone from a
// copy of the old file on disk: whatever call fails, and however, the file
// ends with its old bytes at its old length, or the copy that the result
// names holds them; a kill leaves the file whole or the copy; two saves of
// one file never write in between each other, and a save waits for a
// lock held elsewhere only so long; and a huge sparse old file
// costs the save almost no memory.
#include "storage/in_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphic/graphic.h"
#include "storage/file_checks.h"
#include "storage/old_copy.h"
#include "storage/regular_file.h"
#include "storage/replace_file.h"
#include "storage/save_faults.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The old file: data, a hole, data; 80 KiB long.
constexpr off_t HoleFrom = 16 * 1024, HoleTo = 64 * 1024, OldLength = 80 * 1024;
std::string OldBytes() {
    std::string bytes = Pattern(size_t(OldLength), 3);
    std::fill(bytes.begin() + HoleFrom, bytes.begin() + HoleTo, '\0');
    return bytes;
}

// The old bytes put back into path (and so under every name it has), the
// hole a hole.
void PutOld(const std::string& path) {
    const std::string old = OldBytes();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(pwrite(fd, old.data(), size_t(HoleFrom), 0), ssize_t(HoleFrom));
    ASSERT_EQ(pwrite(fd, old.data() + HoleTo, size_t(OldLength - HoleTo), HoleTo),
              ssize_t(OldLength - HoleTo));
    close(fd);
}

ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every file under folder, at any depth.
std::set<std::string> FilesUnder(const std::string& folder) {
    std::set<std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.insert(entry.path().string());
    return files;
}

// A folder for the test: the file and its second name in work/, the
// saver's state and temporary folders beside it.
struct Linked {
    TempDir dir;
    std::string root = dir.Path(), folder = root + "/work", file = folder + "/f.brx",
                also = folder + "/also.brx";
    Linked() {
        for (const char* name : {"work", "state", "tmp"}) fs::create_directory(root + "/" + name);
        PutOld(file);
        fs::create_hard_link(file, also);
    }
};

// What is wrong with the files after a save that ended as save says: the
// new bytes under both names after a success; after a failure the old
// bytes at the old length, or the named copy holding them; nothing else
// anywhere.
std::string WrongAfter(const Linked& l, const FaultedSave& save, const std::string& saved, ino_t inode) {
    const std::string old = OldBytes();
    std::string wrong;
    auto check = [&](const std::string& what, const std::string& got, const std::string& want) {
        const std::string differs = Differs(got, want);
        if (!differs.empty()) wrong += what + " holds " + differs + "; ";
    };
    if (save.saved) {
        check("the file", Contents(l.file), saved);
        check("its second name", Contents(l.also), saved);
        if (!save.keptCopy.empty()) wrong += "a saved file names a copy; ";
    } else if (save.keptCopy.empty()) {
        check("the file", Contents(l.file), old);
        check("its second name", Contents(l.also), old);
    } else {
        check("the copy", Contents(save.keptCopy), old);
        struct stat st;
        if (stat(save.keptCopy.c_str(), &st) != 0 || (st.st_mode & 07777) != 0600)
            wrong += "the copy is not a private file; ";
    }
    if (Inode(l.file) != inode) wrong += "the file is another file; ";
    std::set<std::string> expected = {l.file, l.also};
    if (!save.keptCopy.empty()) expected.insert(save.keptCopy);
    if (FilesUnder(l.root) != expected) wrong += "files were left or lost; ";
    return wrong;
}

TEST(InPlaceWrite, EveryInjectedFailureLeavesTheOldBytesOrACopyOfThem) {
    Linked l;
    const ino_t inode = Inode(l.file);
    int saved = 0, restored = 0, kept = 0, unchanged = 0;
    for (const size_t length : {size_t(120 * 1024), size_t(10 * 1024)}) {
        SCOPED_TRACE(length > size_t(OldLength) ? "new contents longer" : "new contents shorter");
        const std::string contents = Pattern(length, 9);
        const FaultedSave clean = SaveWithFault(l.file, contents, l.root, 0, Fault::None);
        ASSERT_EQ(clean.problem, "");
        ASSERT_TRUE(clean.saved);
        ASSERT_EQ(WrongAfter(l, clean, contents, inode), "");
        ASSERT_GE(clean.calls.size(), 6u);
        // The first call that changes the file itself.
        int firstChange = 0;
        while (firstChange < int(clean.calls.size()) &&
               !(clean.onFile[size_t(firstChange)] && clean.calls[size_t(firstChange)] == Call::Write))
            ++firstChange;
        ++firstChange;
        for (int at = 1; at <= int(clean.calls.size()); ++at)
            for (const Fault fault :
                 {Fault::Fails, Fault::FailsForGood, Fault::HalfThenFails, Fault::HalfThenFailsForGood}) {
                const Call call = clean.calls[size_t(at - 1)];
                const bool half = fault == Fault::HalfThenFails || fault == Fault::HalfThenFailsForGood;
                if (half && call != Call::Write && call != Call::Copy) continue;
                SCOPED_TRACE(std::string("call ") + std::to_string(at) + " (" + CallName(call) + ") " +
                             FaultName(fault));
                PutOld(l.file);
                const FaultedSave save = SaveWithFault(l.file, contents, l.root, at, fault);
                ASSERT_EQ(save.problem, "");
                EXPECT_EQ(WrongAfter(l, save, contents, inode), "");
                if (save.saved)
                    ++saved;
                else if (!save.keptCopy.empty())
                    ++kept;
                else if (at > firstChange || (at == firstChange && half))
                    ++restored;
                else
                    ++unchanged;
                if (!save.keptCopy.empty()) fs::remove(save.keptCopy);
            }
    }
    // Each way a save can end was reached: saved despite a failure after
    // the last flush, put back, left with its copy, and refused untouched.
    EXPECT_GT(saved, 0);
    EXPECT_GT(restored, 0);
    EXPECT_GT(kept, 0);
    EXPECT_GT(unchanged, 0);
}

// The old bytes that could not be put back are named in the message, with
// the copy's folder; the first line stays as it was.
TEST(InPlaceWrite, TheMessageNamesTheCopyThatHoldsTheOldBytes) {
    Linked l;
    const std::string text = InChild([&] {
        setenv("XDG_STATE_HOME", (l.root + "/state").c_str(), 1);
        bool written = false;
        // The disk fails for good half-way through the first write into the
        // file itself.
        PlanCalls([&](const SeenCall& call) {
            Action action;
            if (!written && call.call == Call::Write && call.path == l.file) {
                written = true;
                action.kind = Action::Part;
            } else if (written && Counted(call, l.root)) {
                action.kind = Action::Fail;
            }
            return action;
        });
        Graphic g(64, 64, false, 1);
        ReportCapture reports;
        const bool done = g.SaveToFile(l.file);
        PlanCalls(nullptr);
        if (done) return std::string("the save claimed success");
        if (reports.messages.size() != 1) return std::string("not one message");
        return reports.messages[0].text;
    });
    const std::string first = "Saving " + l.file + " failed!\n";
    ASSERT_EQ(text.compare(0, first.size(), first), 0) << text;
    const std::string copy = text.substr(text.rfind(' ') + 1);
    EXPECT_EQ(text.substr(first.size()), "Its old contents are kept in " + copy);
    EXPECT_EQ(ContainingFolder(copy), l.folder + "/");
    EXPECT_TRUE(SameBytes(Contents(copy), OldBytes()));
}

// The plan that keeps the copy: the disk fails for good half-way through
// the first write into file.
CallPlan FailingForGoodInside(const std::string& file, const std::string& root) {
    auto written = std::make_shared<bool>(false);
    return [=](const SeenCall& call) {
        Action action;
        if (!*written && call.call == Call::Write && call.path == file) {
            *written = true;
            action.kind = Action::Part;
        } else if (*written && Counted(call, root)) {
            action.kind = Action::Fail;
        }
        return action;
    };
}

// Where the copy goes: beside the file where the saver may make a file
// there, else in the saver's state folder, else in a private folder under
// TMPDIR; with none of them the save fails before its first byte. The copy
// is the saver's private file, its hole a hole.
TEST(InPlaceWrite, TheCopyGoesBesideTheFileOrToTheSaversOwnFolders) {
    struct Case {
        const char* name;
        bool folderClosed, stateClosed, tmpClosed, noStateVariable;
        const char* where;  // under the test's folder; empty: no copy can be made
    };
    const Case cases[] = {
        {"a folder the saver may write", false, false, false, false, "/work/"},
        {"a closed folder", true, false, false, false, "/state/brixelo/"},
        {"a closed folder, no XDG_STATE_HOME", true, false, false, true, "/home/.local/state/brixelo/"},
        {"a closed folder and state folder", true, true, false, false, "/tmp/brixelo-UID/"},
        {"nowhere to write", true, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Linked l;
        fs::create_directory(l.root + "/home");
        for (const char* name : {"/work", "/state", "/tmp", "/home", "/work/f.brx"})
            ASSERT_EQ(chown((l.root + name).c_str(), SaverUid(), SaverGid()), 0);
        if (c.folderClosed) {
            ASSERT_EQ(chmod(l.folder.c_str(), 0555), 0);
        }
        if (c.stateClosed) {
            ASSERT_EQ(chmod((l.root + "/state").c_str(), 0555), 0);
        }
        if (c.tmpClosed) {
            ASSERT_EQ(chmod((l.root + "/tmp").c_str(), 0555), 0);
        }
        const std::string text = InChild([&] {
            setenv("XDG_STATE_HOME", (l.root + "/state").c_str(), 1);
            if (c.noStateVariable) unsetenv("XDG_STATE_HOME");
            setenv("HOME", (l.root + "/home").c_str(), 1);
            setenv("TMPDIR", (l.root + "/tmp").c_str(), 1);
            if (!BecomeSaver()) return std::string("cannot become the saver");
            PlanCalls(FailingForGoodInside(l.file, l.root));
            const SaveResult result = ReplaceFile(l.file, "new", 3);
            PlanCalls(nullptr);
            return result.saved ? std::string("the save claimed success") : "copy:" + result.keptCopy;
        });
        ASSERT_EQ(text.compare(0, 5, "copy:"), 0) << text;
        const std::string copy = text.substr(5);
        if (c.where[0] == '\0') {
            EXPECT_EQ(copy, "");
            EXPECT_TRUE(SameBytes(Contents(l.file), OldBytes()));
        } else {
            std::string where = l.root + c.where;
            if (where.find("UID") != std::string::npos)
                where.replace(where.find("UID"), 3, std::to_string(SaverUid()));
            EXPECT_EQ(copy.compare(0, where.size(), where), 0) << copy;
            EXPECT_EQ(copy.find('/', where.size()), std::string::npos) << copy;
            EXPECT_TRUE(SameBytes(Contents(copy), OldBytes()));
            struct stat st;
            ASSERT_EQ(stat(copy.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, SaverUid());
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_LE(off_t(st.st_blocks) * 512, OldLength - (HoleTo - HoleFrom) + 8192)
                << "the hole was filled";
            if (c.stateClosed) {
                EXPECT_EQ(Mode(ContainingFolder(copy)), 0700u) << "the temporary folder is not private";
            }
            fs::remove(copy);
        }
        std::set<std::string> left = FilesUnder(l.root);
        EXPECT_EQ(left, (std::set<std::string>{l.file, l.also}));
        for (const char* name : {"/work", "/state", "/tmp"}) chmod((l.root + name).c_str(), 0755);
    }
}

// A save killed before the first byte, half-way through the writes, and at
// the flush: the file is whole, old or new, or the copy holds the old
// bytes; nothing else is left.
TEST(InPlaceWrite, AKilledSaveLeavesTheFileWholeOrTheCopy) {
    enum When { BeforeTheFirstByte, HalfWay, AtTheFlush };
    for (const size_t length : {size_t(120 * 1024), size_t(10 * 1024)})
        for (const When when : {BeforeTheFirstByte, HalfWay, AtTheFlush}) {
            SCOPED_TRACE(std::string(when == BeforeTheFirstByte ? "before the first byte"
                                     : when == HalfWay          ? "half-way"
                                                                : "at the flush") +
                         (length > size_t(OldLength) ? ", longer" : ", shorter"));
            Linked l;
            const std::string contents = Pattern(length, 11);
            int writes = 0;
            PausedSave save(l.file, contents, l.root, [&](const SeenCall& call) {
                if (call.path != l.file) return Action::Pass;
                if (call.call == Call::Write) ++writes;
                if (when == BeforeTheFirstByte && call.call == Call::Write) return Action::Pause;
                if (when == HalfWay && call.call == Call::Write)
                    return writes == 1 ? Action::Part : Action::Pause;
                if (when == AtTheFlush && call.call == Call::Flush && writes > 0) return Action::Pause;
                return Action::Pass;
            });
            ASSERT_TRUE(save.Paused()) << "the save never reached the point of its kill";
            const int status = save.Kill();
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            std::set<std::string> left = FilesUnder(l.root);
            left.erase(l.file);
            left.erase(l.also);
            ASSERT_LE(left.size(), 1u) << "more than one file left beside";
            const std::string now = Contents(l.file);
            EXPECT_EQ(now, Contents(l.also));
            if (left.empty()) {
                EXPECT_TRUE(now == OldBytes() || now == contents) << "the file is torn and has no copy";
            } else {
                EXPECT_EQ(ContainingFolder(*left.begin()), l.folder + "/");
                EXPECT_TRUE(SameBytes(Contents(*left.begin()), OldBytes()));
            }
            if (when == BeforeTheFirstByte) {
                EXPECT_TRUE(SameBytes(now, OldBytes()));
            }
        }
}

// In a save's child: a byte on fd the first time the save finds the lock
// on its file taken, and a wait for it of up to limit.
void TellWhenTheLockIsTaken(int fd, std::chrono::milliseconds limit) {
    auto told = std::make_shared<bool>(false);
    SetLockWaitForTests(limit, [fd, told] {
        if (!*told) *told = write(fd, "t", 1) == 1;
    });
}

// Another process holding the exclusive lock on a file until Release.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        if (pipe(held_) != 0 || pipe(release_) != 0) return;
        pid_ = ForkChild([&] {
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(held_[1], "h", 1) != 1) return 1;
            char c;
            return read(release_[0], &c, 1) == 1 ? 0 : 2;
        });
        holding_ = pid_ > 0 && AwaitByte(held_[0], 30);
    }
    ~LockHolder() {
        Release();
        for (int fd : {held_[0], held_[1], release_[0], release_[1]})
            if (fd >= 0) close(fd);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Holding() const { return holding_; }
    // True once the holder has let the lock go and ended.
    bool Release() {
        if (pid_ <= 0) return false;
        (void)!write(release_[1], "r", 1);
        int status = -1;
        const bool ended = ReapChild(pid_, std::chrono::seconds(30), &status);
        pid_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int held_[2] = {-1, -1}, release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool holding_ = false;
};

// Two processes save one hard-linked file in place at once: the second
// waits for the first, which stands half-way through its write, and both
// names end as the second save's bytes; both report success.
TEST(InPlaceWrite, TwoSavesOfOneFileNeverWriteInBetween) {
    Linked l;
    const std::string first = Pattern(200 * 1024, 5), second = Pattern(30 * 1024, 7);
    int writes = 0;
    PausedSave one(l.file, first, l.root, [&](const SeenCall& call) {
        if (call.path != l.file || call.call != Call::Write) return Action::Pass;
        return ++writes == 1 ? Action::Part : Action::Pause;
    });
    ASSERT_TRUE(one.Paused()) << "the first save never reached its write";
    int taken[2];
    ASSERT_EQ(pipe(taken), 0);
    const pid_t other = ForkChild([&] {
        TellWhenTheLockIsTaken(taken[1], std::chrono::seconds(30));
        return ReplaceFile(l.also, second.data(), second.size()) ? 0 : 1;
    });
    ASSERT_GT(other, 0);
    EXPECT_TRUE(AwaitByte(taken[0], 30)) << "the second save did not wait for the first one's lock";
    close(taken[0]);
    close(taken[1]);
    one.Resume();
    EXPECT_EQ(one.Wait(), 0) << "the first save failed";
    int status = -1;
    EXPECT_TRUE(ReapChild(other, std::chrono::seconds(30), &status));
    EXPECT_EQ(status, 0) << "the second save failed";
    EXPECT_TRUE(SameBytes(Contents(l.file), second));
    EXPECT_TRUE(SameBytes(Contents(l.also), second));
    EXPECT_EQ(FilesUnder(l.root), (std::set<std::string>{l.file, l.also}));
}

// Another program holds the lock on the file: a save waits for it, and
// saves once it is let go; held past the wait's limit, the save fails as
// any failed save does, before its first byte: the file as it was, no copy
// of it anywhere.
TEST(InPlaceWrite, ASaveWaitsForALockHeldElsewhereUpToALimit) {
    const std::string saved = Pattern(50 * 1024, 9);
    {
        SCOPED_TRACE("let go while the save waits");
        Linked l;
        LockHolder holder(l.file);
        ASSERT_TRUE(holder.Holding()) << "the other process never took the lock";
        int taken[2];
        ASSERT_EQ(pipe(taken), 0);
        const pid_t save = ForkChild([&] {
            TellWhenTheLockIsTaken(taken[1], std::chrono::seconds(30));
            return ReplaceFile(l.also, saved.data(), saved.size()) ? 0 : 1;
        });
        ASSERT_GT(save, 0);
        EXPECT_TRUE(AwaitByte(taken[0], 30)) << "the save never found the lock taken";
        EXPECT_TRUE(SameBytes(Contents(l.file), OldBytes())) << "the save wrote before it had the lock";
        EXPECT_TRUE(holder.Release()) << "the other process did not let the lock go";
        int status = -1;
        EXPECT_TRUE(ReapChild(save, std::chrono::seconds(30), &status)) << "the save never ended";
        EXPECT_EQ(status, 0) << "the save failed";
        EXPECT_TRUE(SameBytes(Contents(l.file), saved));
        EXPECT_TRUE(SameBytes(Contents(l.also), saved));
        EXPECT_EQ(FilesUnder(l.root), (std::set<std::string>{l.file, l.also}));
        close(taken[0]);
        close(taken[1]);
    }
    {
        SCOPED_TRACE("held past the limit");
        Linked l;
        const ino_t inode = Inode(l.file);
        LockHolder holder(l.file);
        ASSERT_TRUE(holder.Holding()) << "the other process never took the lock";
        const std::string text = InChild([&] {
            setenv("XDG_STATE_HOME", (l.root + "/state").c_str(), 1);
            setenv("TMPDIR", (l.root + "/tmp").c_str(), 1);
            int tries = 0;
            SetLockWaitForTests(std::chrono::milliseconds(300), [&] { ++tries; });
            Graphic g(64, 64, false, 1);
            ReportCapture reports;
            if (g.SaveToFile(l.file)) return std::string("the save claimed success");
            if (tries == 0) return std::string("the save never found the lock taken");
            if (reports.messages.size() != 1) return std::string("not one message");
            return reports.messages[0].text;
        });
        EXPECT_EQ(text, "Saving " + l.file + " failed!");
        EXPECT_TRUE(SameBytes(Contents(l.file), OldBytes()));
        EXPECT_TRUE(SameBytes(Contents(l.also), OldBytes()));
        EXPECT_EQ(Inode(l.file), inode);
        EXPECT_EQ(FilesUnder(l.root), (std::set<std::string>{l.file, l.also}));
        EXPECT_TRUE(holder.Release()) << "the other process lost the lock or ended";
    }
}

// The resident size of this process in KiB (VmRSS), 0 where unknown.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// A hard-linked old file made sparse to 3 GiB, saved over with a small
// graphic: the saving process stays small, and both names hold the save.
TEST(InPlaceWrite, AHugeSparseOldFileCostsTheSaveNoMemory) {
    constexpr off_t Huge = off_t(3) << 30;
    constexpr long LimitKiB = 256 * 1024;
    Linked l;
    {
        const int fd = open(l.file.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, Huge), 0);
        const std::string data = Pattern(4096, 2);
        ASSERT_EQ(pwrite(fd, data.data(), data.size(), Huge / 2), ssize_t(data.size()));
        close(fd);
    }
    Graphic g(64, 64, false, 1);
    ASSERT_TRUE(g.SaveToFile(l.root + "/fresh.brx"));
    // A forked child starts with the pages of its parent counted as its
    // own (a test process under the sanitizers holds hundreds of MB), so
    // what the save takes is its peak above that.
    const long inheritedKiB = ResidentKiB();
    ASSERT_GT(inheritedKiB, 0);
    const pid_t saver = ForkChild([&] {
        setenv("XDG_STATE_HOME", (l.root + "/state").c_str(), 1);
        Graphic small(64, 64, false, 1);
        return small.SaveToFile(l.file) ? 0 : 1;
    });
    ASSERT_GT(saver, 0);
    int status = -1;
    rusage usage = {};
    ASSERT_EQ(wait4(saver, &status, 0, &usage), saver);
    EXPECT_EQ(status, 0) << "the save failed";
    const long takenKiB = usage.ru_maxrss - inheritedKiB;
    EXPECT_LT(takenKiB, LimitKiB) << "peak memory of the save in KiB, beyond the " << inheritedKiB
                                  << " KiB it started with";
    std::printf("peak memory of the save over a 3 GiB sparse file: %ld KiB, %ld KiB of them inherited\n",
                usage.ru_maxrss, inheritedKiB);
    const std::string fresh = Contents(l.root + "/fresh.brx");
    EXPECT_TRUE(SameBytes(Contents(l.file), fresh));
    EXPECT_TRUE(SameBytes(Contents(l.also), fresh));
    EXPECT_EQ(FilesUnder(l.folder), (std::set<std::string>{l.file, l.also}));
}

}  // namespace
