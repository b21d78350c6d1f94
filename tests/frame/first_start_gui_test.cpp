// A first start from the build: the settings file the build puts beside
// the program is found, so no failure shows in the status bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "frame/the_frame.h"
#include "support/gui_harness.h"

namespace {

// The build folder: the test program is built there, beside orvel.
std::string BuildFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return std::filesystem::path(std::string(path, size_t(n))).parent_path().string();
}

TEST(FirstStart, TheSettingsFileBesideTheBuiltProgramIsRead) {
    const std::string folder = BuildFolder();
    ASSERT_TRUE(std::filesystem::is_regular_file(folder + "/Brixelo.ini"))
        << "the build put no Brixelo.ini in " << folder;
    FrameArgs args(folder);
    auto* frame = new TheFrame(-1, -1, -1, -1, args.argc(), args.argv());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Brixelo_QX");
    frame->Destroy();
    AwaitGone(frame);
}

}  // namespace
