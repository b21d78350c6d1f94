// An export cut short by an exception between its writes (out of memory in
// the writer, say) leaves what it was writing to as it found it: an appended
// file cut back to its old end, an appended file it made gone, a replaced
// file untouched, and nothing beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "storage/export_file.h"
#include "support/temp_dir.h"

namespace {

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Interrupted : std::runtime_error {
    Interrupted() : std::runtime_error("interrupted") {}
};

TEST(ExportUnwind, AWriterCutShortLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        bool append, existed;
    };
    const Case cases[] = {
        {"appended to an existing file", true, true},
        {"appended to a new file", true, false},
        {"replacing an existing file", false, true},
        {"making a new file", false, false},
    };
    // Past the writer's buffer, so that bytes have gone to the file (or
    // the file that replaces it) before the writer is cut short.
    const std::string piece(3 << 20, 'x');
    const std::string old = "; the old export\nDEFB 1,2,3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("out.asm");
        if (c.existed) dir.Write("out.asm", old);
        const std::set<std::string> before = Names(dir.Path());
        bool reachedTheFile = false;
        try {
            ExportFile file(path, c.append);
            file.Put(piece);
            if (c.append) reachedTheFile = std::filesystem::file_size(path) > old.size();
            file.Put("\tDEFB 4");
            throw Interrupted();
        } catch (const Interrupted&) {
        }
        if (c.append) {
            EXPECT_TRUE(reachedTheFile) << "nothing was written before the writer stopped";
        }
        EXPECT_EQ(Names(dir.Path()), before);
        if (c.existed) {
            EXPECT_EQ(Bytes(path), old);
        }
    }
}

}  // namespace
