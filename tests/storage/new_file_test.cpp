// A save by a new file: whatever call of it fails before the rename, the
// old file stays byte for byte with nothing beside it, and nothing that
// fails after the rename makes the save say it failed; a name that was free
// when the save began is taken only while it still is; and a new file that
// cannot be named gives way to the next route, letting go of it once.
#include "storage/new_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "storage/file_checks.h"
#include "storage/replace_file.h"
#include "storage/save_faults.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void Put(const std::string& path, const std::string& contents) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << contents;
}

// Every injected failure of a save by rename, over a file and to a name no
// file has: a failure before the rename leaves the old file (or no file)
// and nothing beside it; one after it, the new file and a report of
// success.
TEST(NewFile, EveryInjectedFailureBeforeTheRenameFailsTheSaveAndNoneAfterIt) {
    TempDir dir;
    const std::string root = dir.Path(), folder = root + "/work", file = folder + "/f.brx";
    for (const char* name : {"/work", "/state", "/tmp"}) fs::create_directory(root + name);
    const std::string old = Pattern(40000, 3);
    for (const bool replacing : {true, false})
        for (const size_t length : {size_t(70000), size_t(1000)}) {
            SCOPED_TRACE(std::string(replacing ? "over a file" : "to a new name") +
                         (length > old.size() ? ", longer" : ", shorter"));
            const std::string contents = Pattern(length, 9);
            auto reset = [&] {
                if (replacing)
                    Put(file, old);
                else
                    fs::remove(file);
            };
            reset();
            const FaultedSave clean = SaveWithFault(file, contents, root, 0, Fault::None);
            ASSERT_EQ(clean.problem, "");
            ASSERT_TRUE(clean.saved);
            ASSERT_GE(clean.calls.size(), 3u);
            int savedAnyway = 0, failed = 0;
            for (int at = 1; at <= int(clean.calls.size()); ++at)
                for (const Fault fault :
                     {Fault::Fails, Fault::FailsForGood, Fault::HalfThenFails, Fault::HalfThenFailsForGood}) {
                    const Call call = clean.calls[size_t(at - 1)];
                    const bool half = fault == Fault::HalfThenFails || fault == Fault::HalfThenFailsForGood;
                    if (half && call != Call::Write && call != Call::Copy) continue;
                    SCOPED_TRACE(std::string("call ") + std::to_string(at) + " (" + CallName(call) + ") " +
                                 FaultName(fault));
                    reset();
                    const ino_t inode = Inode(file);
                    const FaultedSave save = SaveWithFault(file, contents, root, at, fault);
                    ASSERT_EQ(save.problem, "");
                    EXPECT_EQ(save.keptCopy, "");
                    if (save.saved) {
                        ++savedAnyway;
                        EXPECT_TRUE(SameBytes(Contents(file), contents));
                        if (replacing) {
                            EXPECT_NE(Inode(file), inode) << "not replaced by a renamed file";
                        }
                    } else {
                        ++failed;
                        if (replacing) {
                            EXPECT_TRUE(SameBytes(Contents(file), old));
                            EXPECT_EQ(Inode(file), inode);
                        } else {
                            EXPECT_FALSE(fs::exists(file)) << "a failed save made the file";
                        }
                    }
                    EXPECT_EQ(Entries(folder), save.saved || replacing ? std::set<std::string>{"f.brx"}
                                                                       : std::set<std::string>{});
                }
            // The flush of the folder after the rename fails without failing
            // the save; every failure before it fails it.
            EXPECT_GT(savedAnyway, 0);
            EXPECT_GT(failed, 0);
        }
}

// While a save to a name that no file had is under way, another process
// makes a file of that name (its own mode and attribute): just before the
// save's flush, and just before its rename. The save fails, the other file
// keeps its bytes, mode and attribute, and nothing is left beside it.
TEST(NewFile, ANameTakenMeanwhileIsNotTakenFromItsFile) {
    for (const Call when : {Call::Flush, Call::Rename}) {
        SCOPED_TRACE(CallName(when));
        TempDir dir;
        const std::string folder = dir.Path() + "/work", file = folder + "/new.brx";
        fs::create_directory(folder);
        PausedSave save(file, Pattern(5000, 4), dir.Path(), [&](const SeenCall& call) {
            return call.call == when && call.path.compare(0, folder.size(), folder) == 0 ? Action::Pause
                                                                                         : Action::Pass;
        });
        ASSERT_TRUE(save.Paused()) << "the save never reached its " << CallName(when);
        const pid_t other = ForkChild([&] {
            const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 || write(fd, "theirs", 6) != 6) return 1;
            fsetxattr(fd, "user.owner", "other", 5, 0);
            return close(fd) == 0 ? 0 : 1;
        });
        int status = -1;
        ASSERT_TRUE(ReapChild(other, std::chrono::seconds(30), &status));
        ASSERT_EQ(status, 0) << "the other process could not make its file";
        const auto attributes = AttributesOf(file);
        save.Resume();
        status = save.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the save did not fail: " << status;
        EXPECT_EQ(Contents(file), "theirs");
        EXPECT_EQ(Mode(file), 0600u);
        EXPECT_EQ(AttributesOf(file), attributes);
        EXPECT_EQ(Entries(folder), std::set<std::string>{"new.brx"});
    }
}

// Only a name that is not there is free: any other failure to look at it
// fails the save, which makes nothing and changes nothing.
TEST(NewFile, ANameThatCannotBeLookedAtIsNoFreeName) {
    for (const int error : {EACCES, EIO})
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + (existing ? ", over a file" : ", a new name"));
            TempDir dir;
            const std::string file = dir.File("f.brx");
            if (existing) Put(file, "old");
            const std::string wrong = InChild([&] {
                PlanCalls([&](const SeenCall& call) {
                    Action action;
                    if (call.call == Call::Look && call.path == file) {
                        action.kind = Action::Fail;
                        action.error = error;
                    }
                    return action;
                });
                const bool saved = ReplaceFile(file, "new", 3);
                PlanCalls(nullptr);
                return saved ? std::string("the save claimed success") : std::string();
            });
            EXPECT_EQ(wrong, "");
            EXPECT_EQ(Entries(dir.Path()),
                      existing ? std::set<std::string>{"f.brx"} : std::set<std::string>{});
            if (existing) {
                EXPECT_EQ(Contents(file), "old");
            }
        }
}

// The unnamed new file cannot be linked to a name (no privilege, no /proc):
// its contents go to a named file, and where the folder refuses that too,
// the save goes in place. Either way the save succeeds, the unnamed file is
// let go of once, and nothing is left beside the file.
TEST(NewFile, AnUnnamedFileThatCannotBeNamedGivesWayOnce) {
    for (const bool namedRefused : {false, true}) {
        SCOPED_TRACE(namedRefused ? "the named file refused: in place" : "by a named file");
        TempDir dir;
        const std::string file = dir.File("f.brx");
        Put(file, Pattern(3000, 1));
        for (const char* name : {"state", "tmp"}) fs::create_directory(dir.File(name));
        const ino_t inode = Inode(file);
        const std::string contents = Pattern(9000, 2);
        const std::string wrong = InChild([&] {
            int badCloses = 0;
            PlanCalls([&](const SeenCall& call) {
                Action action;
                if (call.call == Call::Close && call.fd < 0) ++badCloses;
                const bool temporary = call.path.find("/.brixelo-") != std::string::npos;
                if ((call.call == Call::Link && temporary) ||
                    (namedRefused && call.call == Call::Open && temporary && (call.size & O_CREAT))) {
                    action.kind = Action::Fail;
                    action.error = call.call == Call::Link ? EPERM : EACCES;
                }
                return action;
            });
            const bool saved = ReplaceFile(file, contents.data(), contents.size());
            PlanCalls(nullptr);
            std::string wrong;
            if (!saved) wrong += "the save failed; ";
            if (badCloses) wrong += "a descriptor was let go of twice; ";
            return wrong;
        });
        EXPECT_EQ(wrong, "");
        EXPECT_TRUE(SameBytes(Contents(file), contents));
        if (namedRefused) {
            EXPECT_EQ(Inode(file), inode) << "not written in place";
        } else {
            EXPECT_NE(Inode(file), inode) << "not replaced by the named file";
        }
        EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"f.brx", "state", "tmp"}));
    }
}

}  // namespace
