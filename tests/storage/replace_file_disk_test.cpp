// Saves on real file systems and under failures injected into the very
// calls a save makes: a failure that a write in place could not mend fails
// the save and leaves the old file byte for byte; a copy-on-write disk that
// is nearly full changes no file; the new file opens to nobody else before
// it carries all the old one had; a save killed before its file is complete
// leaves nothing beside the file; and on a FAT card through FUSE the report
// matches what the file holds.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "storage/file_checks.h"
#include "storage/replace_file.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Daemon = 1;  // the other user who watches the folder

void Put(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i * (2 * seed + 1) + seed);
    return bytes;
}

ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A command through the shell, its output dropped; true when it succeeded.
bool Run(const std::string& command) {
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

bool Installed(const std::string& program) { return Run("command -v " + program); }

// The child's capabilities all given up, the search of folders too.
bool DropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capset, &header, data) == 0;
}

bool Traced(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 10, "TracerPid:") == 0) return std::atoi(line.c_str() + 10) != 0;
    return false;
}

// In a child run as root: save runs in a process of its own as the saver,
// with strace attached and given these -e options (injected failures,
// signals, delays), so that they land in the save's own calls. The saver
// makes no call between the attach and the save but a read. *status gets
// its wait status; the text says what kept strace from attaching.
std::string SaveUnderStrace(const std::vector<std::string>& options, const std::function<bool()>& save,
                            int* status) {
    int go[2];
    if (pipe(go) != 0) return "no pipe";
    const pid_t saver = fork();
    if (saver == 0) {
        close(go[1]);
        char c;
        if (!BecomeSaver()) _exit(3);
        if (read(go[0], &c, 1) != 1) _exit(4);
        _exit(save() ? 0 : 1);
    }
    close(go[0]);
    std::vector<std::string> args = {"strace", "-f", "-qq", "-o", "/dev/null"};
    for (const std::string& option : options) args.insert(args.end(), {"-e", option});
    args.insert(args.end(), {"-p", std::to_string(saver)});
    const pid_t tracer = fork();
    if (tracer == 0) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp("strace", argv.data());
        _exit(127);
    }
    bool attached = false;
    for (int wait = 0; wait < 1000 && !attached; ++wait) {
        if (waitpid(tracer, nullptr, WNOHANG) == tracer) break;
        attached = Traced(saver);
        if (!attached) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (attached) attached = write(go[1], "g", 1) == 1;
    close(go[1]);
    waitpid(saver, status, 0);
    waitpid(tracer, nullptr, 0);
    return attached ? std::string() : "strace could not attach to the saver";
}

enum class Outcome { Fails, InPlace, Renamed, Killed };

// Failures injected into a save's calls, on the saver's own files in the
// saver's own folder (ext4 or tmpfs, which make unnamed files). Only what
// keeps the saver from making or renaming the file sends it in place; any
// other failure fails the save, and the old file stays byte for byte, the
// same file, with nothing beside it. A save killed at its first write or at
// its flush leaves the same.
TEST(ReplaceFileOnDisk, EachFailureOfASaveKeepsTheFileOrWritesItInPlace) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "strace attaching to the saver takes root";
    if (!Installed("strace")) GTEST_SKIP() << "strace is not installed";
    enum Kind { Plain, Linked, Attributed, Missing };
    struct Case {
        const char* name;
        Kind kind;
        bool shorter;  // new contents shorter than the old ones, else longer
        std::vector<std::string> inject;
        Outcome outcome;
    };
    const std::string renames = "rename,renameat,renameat2";
    const Case cases[] = {
        {"no descriptor left for the new file",
         Plain,
         false,
         {"inject=openat:error=EMFILE:when=1"},
         Outcome::Fails},
        {"no room to make the new file", Plain, false, {"inject=openat:error=ENOSPC:when=1"}, Outcome::Fails},
        {"a quota reached by the new file's attributes",
         Attributed,
         false,
         {"inject=fsetxattr:error=EDQUOT:when=1"},
         Outcome::Fails},
        {"an I/O error at the flush", Plain, false, {"inject=fsync:error=EIO:when=1"}, Outcome::Fails},
        {"no room for the new file's name", Plain, false, {"inject=linkat:error=ENOSPC"}, Outcome::Fails},
        {"an I/O error at the rename", Plain, false, {"inject=" + renames + ":error=EIO"}, Outcome::Fails},
        {"a linked file whose flush fails after the write",
         Linked,
         false,
         {"inject=fsync:error=EIO:when=1"},
         Outcome::Fails},
        {"a linked file cut shorter whose truncation fails",
         Linked,
         true,
         {"inject=ftruncate:error=EIO:when=1"},
         Outcome::Fails},
        {"a folder that refuses the new file",
         Plain,
         false,
         {"inject=openat:error=EACCES:when=1"},
         Outcome::InPlace},
        {"a rename refused across mounts",
         Plain,
         true,
         {"inject=" + renames + ":error=EXDEV"},
         Outcome::InPlace},
        {"a file system without unnamed files",
         Attributed,
         true,
         {"inject=openat:error=EOPNOTSUPP:when=1"},
         Outcome::Renamed},
        {"killed at its first write", Plain, false, {"inject=write:signal=KILL:when=1"}, Outcome::Killed},
        {"killed at its flush", Attributed, false, {"inject=fsync:signal=KILL:when=1"}, Outcome::Killed},
        {"a new file killed at its flush",
         Missing,
         false,
         {"inject=fsync:signal=KILL:when=1"},
         Outcome::Killed},
    };
    TempDir dir;
    const std::string old = Pattern(40000, 3);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.File("case" + std::to_string(++number)), file = folder + "/f.brx";
        fs::create_directory(folder);
        if (c.kind != Missing) {
            Put(file, old);
            ASSERT_EQ(chmod(file.c_str(), 0640), 0);
            if (c.kind == Linked) fs::create_hard_link(file, folder + "/also.brx");
            if (c.kind == Attributed && setxattr(file.c_str(), "user.note", "kept", 4, 0) != 0)
                GTEST_SKIP() << "this file system takes no user attribute: " << std::strerror(errno);
            ASSERT_EQ(chown(file.c_str(), SaverUid(), SaverGid()), 0);
        }
        ASSERT_EQ(chown(folder.c_str(), SaverUid(), SaverGid()), 0);
        const std::set<std::string> entries = Entries(folder);
        const ino_t inode = Inode(file);
        const auto attributes = c.kind == Missing ? std::map<std::string, std::string>() : AttributesOf(file);
        const std::string saved = Pattern(c.shorter ? 1000 : 70000, 5);

        int status = 0;
        const std::string problem = InChild([&] {
            const std::string trace = SaveUnderStrace(
                c.inject, [&] { return ReplaceFile(file, saved.data(), saved.size()); }, &status);
            return trace.empty() ? std::to_string(status) : trace;
        });
        if (problem.find_first_not_of("0123456789") != std::string::npos) GTEST_SKIP() << problem;
        status = std::atoi(problem.c_str());
        switch (c.outcome) {
            case Outcome::Fails:
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
                break;
            case Outcome::Killed:
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
                break;
            default:
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        const bool savedNow = c.outcome == Outcome::InPlace || c.outcome == Outcome::Renamed;
        if (c.kind == Missing) {
            EXPECT_FALSE(fs::exists(file));
        } else {
            EXPECT_EQ(Differs(Contents(file), savedNow ? saved : old), "");
            if (c.kind == Linked) {
                EXPECT_EQ(Differs(Contents(folder + "/also.brx"), savedNow ? saved : old), "");
            }
            if (c.outcome == Outcome::Renamed)
                EXPECT_NE(Inode(file), inode) << "not replaced by a renamed file";
            else
                EXPECT_EQ(Inode(file), inode);
            EXPECT_EQ(Mode(file), 0640u);
            EXPECT_EQ(AttributesOf(file), attributes);
        }
        EXPECT_EQ(Entries(folder), entries);
    }
}

// A file system of its own in a mount namespace of the child's, made by
// the shell commands given (with IMAGE and MOUNT in them) and taken away
// again after body, which runs as root; what went wrong, or the reason to
// skip (beginning "skip: ").
std::string OnOwnFileSystem(const std::string& image, const std::string& where, const std::string& make,
                            const std::function<std::string()>& body) {
    return InChild(
        [&] {
            if (!PrivateMounts(where)) return std::string("skip: no mount namespace of its own");
            std::string command = make;
            for (const auto& [name, value] :
                 {std::pair<std::string, std::string>{"IMAGE", image}, {"MOUNT", where}})
                for (size_t at; (at = command.find(name)) != std::string::npos;)
                    command.replace(at, name.size(), "'" + value + "'");
            if (!Run(command)) return "skip: could not be made and mounted: " + make;
            const std::string wrong = body();
            umount2(where.c_str(), MNT_DETACH);
            return wrong;
        },
        120);
}

#define SKIP_OR_EXPECT_NONE(result)                                            \
    do {                                                                       \
        const std::string text = (result);                                     \
        if (text.compare(0, 6, "skip: ") == 0) GTEST_SKIP() << text.substr(6); \
        EXPECT_EQ(text, "");                                                   \
    } while (0)

// A small btrfs filled until a new file cannot even be made: a plain file
// (which would go by rename) and a hard-linked one (which goes in place)
// are saved with more bytes than the disk has free. Both saves fail, both
// files stay byte for byte, nothing is left beside them. With room again,
// the plain file goes by rename and the linked one in place.
TEST(ReplaceFileOnDisk, ANearlyFullCopyOnWriteDiskChangesNoFile) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "mounting a loop device takes root";
    if (!Installed("mkfs.btrfs")) GTEST_SKIP() << "mkfs.btrfs (btrfs-progs) is not installed";
    TempDir dir;
    const std::string disk = dir.File("disk");
    fs::create_directory(disk);
    SKIP_OR_EXPECT_NONE(OnOwnFileSystem(
        dir.File("btrfs.img"), disk,
        "truncate -s 64M IMAGE && mkfs.btrfs -q --mixed IMAGE && mount -o loop -t btrfs IMAGE MOUNT", [&] {
            const std::string plain = disk + "/plain.brx", linked = disk + "/linked.brx",
                              also = disk + "/also.brx";
            // As long as each other: the old blocks cover the new length,
            // which fallocate then takes as reserved on a copy-on-write disk.
            const std::string old = Pattern(3 << 20, 7), saved = Pattern(3 << 20, 9);
            Put(plain, old);
            Put(linked, old);
            if (link(linked.c_str(), also.c_str()) != 0) return std::string("no second link");
            if (chown(disk.c_str(), SaverUid(), SaverGid()) != 0 ||
                chown(plain.c_str(), SaverUid(), SaverGid()) != 0 ||
                chown(linked.c_str(), SaverUid(), SaverGid()) != 0)
                return std::string("cannot give the files away");
            const ino_t plainInode = Inode(plain), linkedInode = Inode(linked);
            return InChild([&] {
                if (!BecomeSaver()) return std::string("cannot become the saver");
                // Filled with data, then with empty files until no file can be made.
                {
                    std::ofstream filler(disk + "/filler", std::ios::binary);
                    const std::string block(64 * 1024, 'f');
                    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
                    }
                }
                for (int i = 0; i < 100000; ++i) {
                    const int fd =
                        open((disk + "/e" + std::to_string(i)).c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                    if (fd < 0) break;
                    close(fd);
                }
                std::string wrong;
                const int probe = open(disk.c_str(), O_TMPFILE | O_RDWR, 0600);
                if (probe >= 0) {
                    close(probe);
                    wrong += "a new file can still be made; ";
                }
                const std::set<std::string> before = Entries(disk);
                for (const std::string& path : {plain, linked}) {
                    if (ReplaceFile(path, saved.data(), saved.size())) wrong += path + " claimed success; ";
                    const std::string differs = Differs(Contents(path), old);
                    if (!differs.empty()) wrong += path + ": " + differs + "; ";
                }
                if (!Differs(Contents(also), old).empty()) wrong += "the second name changed; ";
                if (Entries(disk) != before) wrong += "the folder's entries changed; ";

                for (const std::string& name : before)
                    if (name == "filler" || name[0] == 'e') unlink((disk + "/" + name).c_str());
                const int d = open(disk.c_str(), O_RDONLY | O_DIRECTORY);
                syncfs(d);
                close(d);
                for (const std::string& path : {plain, linked})
                    if (!ReplaceFile(path, saved.data(), saved.size())) wrong += path + " failed with room; ";
                for (const std::string& path : {plain, linked, also})
                    if (!Differs(Contents(path), saved).empty()) wrong += path + " does not hold the save; ";
                if (Inode(plain) == plainInode) wrong += "the plain file was not renamed; ";
                if (Inode(linked) != linkedInode) wrong += "the linked file is another file; ";
                if (Entries(disk) != std::set<std::string>{"plain.brx", "linked.brx", "also.brx"})
                    wrong += "the folder holds other entries; ";
                return wrong;
            });
        }));
}

// A tmpfs whose inodes are all taken: no new file can be made beside a
// plain file, which a write in place could hold; the save fails instead of
// going in place, and the file stays byte for byte.
TEST(ReplaceFileOnDisk, NoRoomForTheNewFileFailsTheSave) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "mounting a small file system takes root";
    TempDir dir;
    const std::string disk = dir.File("disk");
    fs::create_directory(disk);
    SKIP_OR_EXPECT_NONE(
        OnOwnFileSystem("", disk, "mount -t tmpfs -o size=1m,nr_inodes=16,mode=0777 brixelo-test MOUNT", [&] {
            const std::string file = disk + "/plain.brx", old = Pattern(8192, 3), saved = Pattern(8192, 4);
            Put(file, old);
            if (chown(file.c_str(), SaverUid(), SaverGid()) != 0) return std::string("cannot give it away");
            return InChild([&] {
                if (!BecomeSaver()) return std::string("cannot become the saver");
                for (int i = 0; i < 100; ++i) {
                    const int fd =
                        open((disk + "/e" + std::to_string(i)).c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                    if (fd < 0) break;
                    close(fd);
                }
                const std::set<std::string> before = Entries(disk);
                const ino_t inode = Inode(file);
                std::string wrong;
                if (ReplaceFile(file, saved.data(), saved.size())) wrong += "the save claimed success; ";
                const std::string differs = Differs(Contents(file), old);
                if (!differs.empty()) wrong += "the file holds " + differs + "; ";
                if (Inode(file) != inode) wrong += "the file is another file; ";
                if (Entries(disk) != before) wrong += "the folder's entries changed; ";
                return wrong;
            });
        }));
}

// Without the privilege to link a descriptor, and then without /proc too,
// an unnamed new file still takes the old one's place whole, with its bits
// and attribute, and nothing is left beside it.
TEST(ReplaceFileOnDisk, AnUnnamedFileIsSavedWithoutPrivilegeOrProc) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "covering /proc takes root";
    TempDir dir;
    for (const bool withProc : {true, false}) {
        SCOPED_TRACE(withProc ? "with /proc" : "without /proc");
        const std::string folder = dir.File(withProc ? "proc" : "none"), file = folder + "/f.brx";
        fs::create_directory(folder);
        Put(file, "old contents");
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
        if (setxattr(file.c_str(), "user.note", "kept", 4, 0) != 0)
            GTEST_SKIP() << "this file system takes no user attribute";
        ASSERT_EQ(chown(file.c_str(), SaverUid(), SaverGid()), 0);
        ASSERT_EQ(chown(folder.c_str(), SaverUid(), SaverGid()), 0);
        const ino_t inode = Inode(file);
        const auto attributes = AttributesOf(file);
        const std::string saved = Pattern(5000, 2);
        const std::string result = InChild([&] {
            if (chdir(folder.c_str()) != 0) return std::string("no way into the folder");
            if (!withProc && (!PrivateMounts("/proc") ||
                              mount("brixelo-test", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0))
                return std::string("skip: /proc could not be covered");
            if (!BecomeSaver() || !DropCapabilities()) return std::string("cannot become the saver");
            return ReplaceFile("f.brx", saved.data(), saved.size()) ? std::string()
                                                                    : std::string("the save failed");
        });
        if (result.compare(0, 6, "skip: ") == 0) GTEST_SKIP() << result.substr(6);
        EXPECT_EQ(result, "");
        EXPECT_EQ(Differs(Contents(file), saved), "");
        EXPECT_NE(Inode(file), inode);
        EXPECT_EQ(Mode(file), 0640u);
        EXPECT_EQ(AttributesOf(file), attributes);
        EXPECT_EQ(Entries(folder), std::set<std::string>{"f.brx"});
    }
}

// Another user watches a folder and tries, again and again, to open every
// entry made in it, for reading and for writing.
class Watcher {
public:
    // Watching once the constructor returns; nothing watched when the
    // child could not start.
    explicit Watcher(const std::string& folder) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(opened_) != 0 || pipe(ask_) != 0 || pipe(idle_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(opened_[0]);
            close(ask_[1]);
            close(idle_[0]);
            Watch(folder, ready[1]);
            _exit(0);
        }
        close(ready[1]);
        close(opened_[1]);
        close(ask_[0]);
        close(idle_[1]);
        char c;
        watching_ = read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~Watcher() { Stop(); }

    bool Watching() const { return watching_; }

    // Waits until the watcher has tried every entry it has been told of so
    // far, for at most ms; false when it did not say so in time.
    bool AwaitIdle(int ms = 10000) {
        if (pid_ <= 0 || write(ask_[1], "a", 1) != 1) return false;
        pollfd p{idle_[0], POLLIN, 0};
        char c;
        return poll(&p, 1, ms) == 1 && read(idle_[0], &c, 1) == 1;
    }

    // The names the watcher opened, and how, each once.
    std::set<std::string> Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            close(ask_[1]);
            close(idle_[0]);
            std::string lines;
            char chunk[4096];
            for (ssize_t n; (n = read(opened_[0], chunk, sizeof chunk)) > 0;) lines.append(chunk, size_t(n));
            close(opened_[0]);
            for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
                openedNames_.insert(lines.substr(at, end - at));
        }
        return openedNames_;
    }

private:
    // In the child: the folder entered and watched as root, then the other
    // user's ids and no privilege, so that only the entries' own modes and
    // ACLs let it in.
    void Watch(const std::string& folder, int ready) {
        const int events = inotify_init1(IN_CLOEXEC);
        if (events < 0 || chdir(folder.c_str()) != 0 ||
            inotify_add_watch(events, ".", IN_CREATE | IN_MOVED_TO) < 0 || setgroups(0, nullptr) != 0 ||
            setresgid(Daemon, Daemon, Daemon) != 0 || setresuid(Daemon, Daemon, Daemon) != 0)
            return;
        if (write(ready, "r", 1) != 1) return;
        std::map<std::string, int> pending;  // name: tries left
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            pollfd p[2] = {{events, POLLIN, 0}, {ask_[0], POLLIN, 0}};
            if (poll(p, 2, pending.empty() ? -1 : 0) > 0 && (p[0].revents & POLLIN)) {
                const ssize_t n = read(events, buffer, sizeof buffer);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (e->len > 0) pending[e->name] = 2000;
                    at += ssize_t(sizeof(inotify_event) + e->len);
                }
            }
            for (auto it = pending.begin(); it != pending.end();) {
                bool gone = false;
                for (int flags : {O_RDONLY, O_RDWR}) {
                    const int fd = open(it->first.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
                    if (fd >= 0) {
                        const std::string line = it->first + (flags == O_RDWR ? " read-write\n" : " read\n");
                        if (write(opened_[1], line.data(), line.size()) < 0) return;
                        close(fd);
                    } else if (errno == ENOENT) {
                        gone = true;
                    }
                }
                it = gone || --it->second <= 0 ? pending.erase(it) : std::next(it);
            }
            // Asked, with no event left unread and no entry left to try.
            char asked;
            if (pending.empty() && (p[1].revents & POLLIN) && !(p[0].revents & POLLIN) &&
                read(ask_[0], &asked, 1) == 1 && write(idle_[1], "i", 1) != 1)
                return;
        }
    }

    pid_t pid_ = -1;
    int opened_[2] = {-1, -1};
    int ask_[2] = {-1, -1}, idle_[2] = {-1, -1};
    bool watching_ = false;
    std::set<std::string> openedNames_;
};

// A POSIX ACL as the kernel stores it: version 2, then (tag, permissions,
// id) for each entry, little endian.
std::string DaemonMayReadAndWrite() {
    std::string bytes;
    auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(char(v >> (8 * i)));
    };
    put(2, 4);
    const uint32_t none = 0xFFFFFFFFu;
    for (const auto& [tag, perm, id] : std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>{
             {0x01, 6, none}, {0x02, 6, Daemon}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 4, none}})
        put(tag, 2), put(perm, 2), put(id, 4);
    return bytes;
}

// While another user tries to open every new entry of the folder, the
// saver saves its 0600 files again and again, slowed down at each write,
// flush, change of owner or mode and attribute, by the unnamed file and by
// a named one (the unnamed one refused as FUSE and FAT refuse it): a plain
// file, one with a user attribute, and one in a folder whose default ACL
// gives that user rw. The other user never opens a new entry, and each
// file keeps mode 0600, its attributes, and no ACL.
TEST(ReplaceFileOnDisk, NobodyElseOpensTheNewFileWhileItIsSaved) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "another user takes root";
    if (!Installed("strace")) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    const std::string plainFolder = dir.File("plain"), aclFolder = dir.File("acl");
    const std::string acl = DaemonMayReadAndWrite();
    for (const std::string& folder : {plainFolder, aclFolder}) {
        fs::create_directory(folder);
        ASSERT_EQ(chown(folder.c_str(), SaverUid(), SaverGid()), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }
    if (setxattr(aclFolder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system takes no default ACL: " << std::strerror(errno);
    const std::vector<std::string> files = {plainFolder + "/plain.brx", plainFolder + "/attribute.brx",
                                            aclFolder + "/notes.brx"};
    for (const std::string& file : files) {
        Put(file, "old contents");
        removexattr(file.c_str(), "system.posix_acl_access");
        ASSERT_EQ(chmod(file.c_str(), 0600), 0);
        ASSERT_EQ(chown(file.c_str(), SaverUid(), SaverGid()), 0);
    }
    if (setxattr(files[1].c_str(), "user.xdg.origin.url", "https://example.org/a.brx", 25, 0) != 0)
        GTEST_SKIP() << "this file system takes no user attribute";
    std::map<std::string, std::map<std::string, std::string>> attributes;
    for (const std::string& file : files) attributes[file] = AttributesOf(file);
    ASSERT_EQ(attributes[files[2]].count("system.posix_acl_access"), 0u);

    Watcher plainWatch(plainFolder), aclWatch(aclFolder);
    ASSERT_TRUE(plainWatch.Watching() && aclWatch.Watching()) << "the other user cannot watch";
    const std::string delays = "inject=write,fsync,fchmod,fchown,fsetxattr,fremovexattr:delay_enter=20000";
    std::string saved;
    for (const bool unnamed : {true, false}) {
        std::vector<std::string> options = {delays};
        if (!unnamed) options.push_back("inject=openat:error=EOPNOTSUPP:when=1");
        for (int round = 0; round < 4; ++round)
            for (const std::string& file : files) {
                saved = Pattern(3000 + size_t(round), unsigned(round));
                const std::string result = InChild([&] {
                    int status = 0;
                    const std::string trace = SaveUnderStrace(
                        options, [&] { return ReplaceFile(file, saved.data(), saved.size()); }, &status);
                    if (!trace.empty()) return "skip: " + trace;
                    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string()
                                                                         : std::string("the save failed");
                });
                if (result.compare(0, 6, "skip: ") == 0) GTEST_SKIP() << result.substr(6);
                EXPECT_EQ(result, "") << file;
            }
    }
    // Each last save's file, opened once more after the saves have ended.
    EXPECT_TRUE(plainWatch.AwaitIdle() && aclWatch.AwaitIdle()) << "a watcher never tried the last entries";
    EXPECT_EQ(plainWatch.Stop(), std::set<std::string>{});
    EXPECT_EQ(aclWatch.Stop(), std::set<std::string>{});
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Contents(file), saved);
        EXPECT_EQ(Mode(file), 0600u);
        EXPECT_EQ(AttributesOf(file), attributes[file]);
    }
    EXPECT_EQ(Entries(plainFolder), (std::set<std::string>{"plain.brx", "attribute.brx"}));
    EXPECT_EQ(Entries(aclFolder), std::set<std::string>{"notes.brx"});
}

// A FAT card through FUSE, which refuses fchmod and a truncation to the
// length a file has: saves of the same length and shorter, by rename and in
// place (a file mounted onto its name), and a longer one on a full card.
// Every report matches the file: success with the new bytes, failure with
// the old ones, byte for byte.
TEST(ReplaceFileOnDisk, OnAFuseFatCardTheReportMatchesTheFile) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "mounting through FUSE takes root here";
    if (!Installed("fusefat") || !Installed("mkfs.fat"))
        GTEST_SKIP() << "fusefat or mkfs.fat (dosfstools) is not installed";
    if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse";
    TempDir dir;
    const std::string card = dir.File("card");
    fs::create_directory(card);
    const std::string make = "truncate -s 2M IMAGE && mkfs.fat IMAGE && fusefat -o rw+,allow_other,uid=" +
                             std::to_string(SaverUid()) + ",gid=" + std::to_string(SaverGid()) +
                             " IMAGE MOUNT";
    SKIP_OR_EXPECT_NONE(OnOwnFileSystem(dir.File("fat.img"), card, make, [&] {
        struct Case {
            const char* name;
            size_t newLength;
            bool mounted;          // onto its name, so that it is written in place
            bool full;             // the card filled first
            bool missing = false;  // a name no file has yet
        };
        const Case cases[] = {
            {"same", 4000, false, false},        {"shorter", 1500, false, false},
            {"same-mounted", 4000, true, false}, {"shorter-mounted", 1500, true, false},
            {"new", 3000, false, false, true},   {"longer-full", 200000, false, true},
        };
        const std::string old = Pattern(4000, 6);
        for (const Case& c : cases) {
            if (c.missing) continue;
            Put(card + "/" + c.name, old);
            if (c.mounted) {
                Put(card + "/" + c.name + ".src", old);
                if (mount((card + "/" + c.name + ".src").c_str(), (card + "/" + c.name).c_str(), nullptr,
                          MS_BIND, nullptr) != 0)
                    return std::string("skip: a file on the card could not be mounted onto another");
            }
        }
        const std::string wrong = InChild([&] {
            if (!BecomeSaver()) return std::string("cannot become the saver");
            std::string wrong;
            for (const Case& c : cases) {
                const std::string path = card + "/" + c.name;
                if (c.full) {
                    std::ofstream filler(card + "/filler", std::ios::binary);
                    const std::string block(4096, 'f');
                    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
                    }
                }
                std::set<std::string> before = Entries(card);
                const std::string saved = Pattern(c.newLength, 8);
                const bool done = ReplaceFile(path, saved.data(), saved.size());
                if (c.missing) before.insert(c.name);
                const std::string differs = Differs(Contents(path), done ? saved : c.missing ? "" : old);
                if (!differs.empty())
                    wrong += path + (done ? " reported success" : " reported failure") + " but holds " +
                             differs + "; ";
                if (done == c.full) wrong += path + (done ? " succeeded on a full card; " : " failed; ");
                if (Entries(card) != before) wrong += path + " left the card's entries changed; ";
            }
            return wrong;
        });
        for (const Case& c : cases)
            if (c.mounted) umount2((card + "/" + c.name).c_str(), MNT_DETACH);
        return wrong;
    }));
}

}  // namespace
