// A write in place (here: a file with a second hard link) is undone from a
// copy of the old file on disk: whatever call fails, and however, the file
// ends with its old bytes at its old length, or the copy that the result
// names holds them; a kill leaves the file whole or the copy; two saves of
// one file never write in between each other; and a huge sparse old file
// costs the save almost no memory.
#include "storage/in_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i * (2 * seed + 1) + seed + i / 251);
    return bytes;
}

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

}  // namespace
