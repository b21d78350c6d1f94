// The choice of route: a renamed new file only where it is the old file
// still (one name, bits a new file may have, a folder the saver may write,
// and in a sticky folder a file or folder of the saver's own).
#include "storage/save_route.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(SaveRoute, ARenameOnlyWhereTheNewFileIsTheOldOneStill) {
    struct Case {
        const char* name;
        bool secondName, othersFile, othersFolder;
        mode_t fileMode, folderMode;
        bool renamed;
    };
    // Each row gives the owner and mode of f.brx and of its folder, and whether a rename is
    // expected; in a sticky folder a rename is expected when the saver owns either the file or the
    // folder, so only the row where another user (uid 0) owns both expects writing in place.
    const Case cases[] = {
        {"the saver's own file", false, false, false, 0644, 0755, true},
        {"a second hard link", true, false, false, 0644, 0755, false},
        {"a setuid file", false, false, false, 04755, 0755, false},
        {"a setgid file", false, false, false, 02755, 0755, false},
        {"a folder the saver may not write", false, false, false, 0644, 0555, false},
        {"another user's file in a sticky folder", false, true, true, 0666, 01777, false},
        {"the saver's own file in a sticky folder", false, false, true, 0644, 01777, true},
        {"another user's file in the saver's sticky folder", false, true, false, 0666, 01777, true},
    };
    TempDir dir;
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.othersFile || c.othersFolder) && !OtherUserAvailable()) continue;  // only root makes them
        // A fresh folder per case keeps a hard link or a mode from one row out of the next; number
        // grows only for rows that are run.
        const std::string folder = dir.File("case" + std::to_string(++number)), file = folder + "/f.brx";
        fs::create_directory(folder);
        dir.Write("case" + std::to_string(number) + "/f.brx", std::string("old"));
        if (c.secondName) fs::create_hard_link(file, folder + "/also.brx");
        // Uid and gid 0 stand for another user; otherwise both the file and its folder belong to
        // the saver.
        ASSERT_EQ(chown(file.c_str(), c.othersFile ? 0 : SaverUid(), c.othersFile ? 0 : SaverGid()), 0);
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(chown(folder.c_str(), c.othersFolder ? 0 : SaverUid(), c.othersFolder ? 0 : SaverGid()), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        // The check runs as the saver in a child, so the parent keeps its own identity; an empty
        // string means the route matched, and any other string names the route actually taken.
        EXPECT_EQ(InChild([&] {
                      if (!BecomeSaver()) return std::string("cannot become the saver");
                      struct stat old;
                      if (lstat(file.c_str(), &old) != 0) return std::string("no file");
                      return RenameKeepsTheFile(file, old) == c.renamed
                                 ? std::string()
                                 : std::string(c.renamed ? "goes in place" : "goes by rename");
                  }),
                  "");
        // Makes the folder writable again and clears the sticky bit after the 0555 and 01777 rows.
        chmod(folder.c_str(), 0755);
    }
}

}  // namespace
