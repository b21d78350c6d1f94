// The readers' stream reads through the descriptor it opened: the very file
// that was checked, whatever the name comes to mean, seeking and reading in
// pieces of any size, and with no /proc to reach the descriptor by.
#include "storage/regular_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/export_stream.h"
#include "files/file_test_support.h"
#include "files/settings_file.h"
#include "graphic/graphic.h"
#include "support/ordinary_user.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(gen());
    return bytes;
}

// Reads, seeks and skips around a file over three stream buffers long, from
// the start, the current place and the end, as the readers do.
TEST(RegularFileStream, ReadsAndSeeksAsAFileStreamDoes) {
    TempDir dir;
    const std::string bytes = RandomBytes(200000, 5);
    dir.Write("data", bytes);
    RegularFileStream in;
    ASSERT_TRUE(OpenRegularStream(dir.File("data"), in));
    ASSERT_TRUE(in.is_open());

    char small[10];
    ASSERT_TRUE(in.read(small, sizeof small));
    EXPECT_EQ(std::string(small, sizeof small), bytes.substr(0, 10));
    EXPECT_EQ(in.tellg(), std::streampos(10));
    EXPECT_EQ(in.seekg(0, std::ios::end).tellg(), std::streampos(bytes.size()));

    std::string large(100000, '\0');
    ASSERT_TRUE(in.seekg(5).read(&large[0], std::streamsize(large.size())));
    EXPECT_EQ(large, bytes.substr(5, large.size()));
    EXPECT_EQ(in.tellg(), std::streampos(100005));
    in.ignore(3);
    EXPECT_EQ(in.get(), int(uint8_t(bytes[100008])));
    EXPECT_EQ(in.seekg(-8, std::ios::cur).tellg(), std::streampos(100001));
    EXPECT_EQ(in.get(), int(uint8_t(bytes[100001])));
    EXPECT_EQ(in.seekg(-3, std::ios::end).get(), int(uint8_t(bytes[bytes.size() - 3])));

    std::string rest(bytes.size(), '\0');
    in.seekg(100001);
    in.read(&rest[0], std::streamsize(rest.size()));
    EXPECT_EQ(size_t(in.gcount()), bytes.size() - 100001);
    EXPECT_EQ(rest.substr(0, size_t(in.gcount())), bytes.substr(100001));
    EXPECT_TRUE(in.eof());

    in.close();
    EXPECT_FALSE(in.is_open());
    EXPECT_FALSE(OpenRegularStream(dir.File("missing"), in));
    EXPECT_TRUE(in.fail());
    fs::create_directory(dir.File("folder"));
    EXPECT_FALSE(OpenRegularStream(dir.File("folder"), in));
    EXPECT_FALSE(in.is_open());
}

// The name renamed away and another file put under it: the stream still
// reads the file it opened.
TEST(RegularFileStream, ReadsTheFileItOpenedWhateverTheNameBecomes) {
    TempDir dir;
    const std::string first = RandomBytes(70000, 1);
    dir.Write("g.brx", first);
    RegularFileStream in;
    ASSERT_TRUE(OpenRegularStream(dir.File("g.brx"), in));
    ASSERT_EQ(std::rename(dir.File("g.brx").c_str(), dir.File("moved").c_str()), 0);
    dir.Write("g.brx", std::string("another file"));
    std::string got(first.size() + 1, '\0');
    in.read(&got[0], std::streamsize(got.size()));
    EXPECT_EQ(got.substr(0, size_t(in.gcount())), first);
}

// Every reader, in a child whose /proc is covered by an empty file system:
// a native file, a screen, the settings and a binary import each read what
// was written.
TEST(RegularFileStream, TheReadersNeedNoProc) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "covering /proc takes root";
    static const char NoMount[] = "/proc could not be covered";
    EnsureImageHandlers();
    TempDir dir;
    Graphic native(24, 16, true, 1), screen(256, 192, false, 2);
    FillRandom(*native.firstFrame, 3);
    FillRandom(*native.firstFrame->mask, 4);
    FillRandom(*screen.firstFrame, 6);
    ASSERT_TRUE(native.SaveToFile(dir.File("g.brx")));
    ASSERT_TRUE(screen.SaveToFile(dir.File("g.scr")));
    ASSERT_TRUE(native.ExportData(dir.File("g.bin"), GfxAttr, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    dir.Write("Brixelo.ini", std::string("Zoom=3;\nAutoZoom=1;\n"));

    const std::string result = InChild([&] {
        if (!PrivateMounts("/proc") ||
            mount("brixelo-test", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0)
            return std::string(NoMount);
        struct stat st;
        if (stat("/proc/self/fd", &st) == 0) return std::string("/proc/self/fd is still there");
        std::string wrong;
        ReportCapture reports;
        Graphic loaded;
        loaded.LoadFromFile(dir.File("g.brx"));
        if (loaded.firstFrame->loadedLayers != 2 || loaded.firstFrame->cells != native.firstFrame->cells ||
            !loaded.firstFrame->mask ||
            loaded.firstFrame->mask->cells.size() != native.firstFrame->mask->cells.size())
            wrong += "the native file read otherwise; ";
        Graphic scr;
        scr.LoadFromFile(dir.File("g.scr"));
        if (scr.firstFrame->loadedLayers == 0 || scr.firstFrame->cells != screen.firstFrame->cells)
            wrong += "the screen read otherwise; ";
        std::string text;
        if (!ReadSettingsText(dir.File("Brixelo.ini"), text) || text != "Zoom=3;\nAutoZoom=1;\n;")
            wrong += "the settings read as \"" + text + "\"; ";
        Graphic imported(24, 16, true, 1);
        if (!imported.ImportBinary(dir.File("g.bin"), GfxAttr, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0) ||
            imported.firstFrame->cells != native.firstFrame->cells)
            wrong += "the binary import read otherwise; ";
        for (const ReportedMessage& m : reports.messages) wrong += "reported \"" + m.text + "\"; ";
        return wrong;
    });
    if (result == NoMount) GTEST_SKIP() << NoMount;
    EXPECT_EQ(result, "");
}

}  // namespace
