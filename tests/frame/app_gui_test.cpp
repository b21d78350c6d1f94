// The shipped programs' assertion handler: a failed wx assertion becomes
// one line on standard error, and the code after it runs on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/app.h"
#include "support/temp_dir.h"

namespace {

TEST(ShippedAssertHandler, WritesTheAssertionToStandardErrorAndGoesOn) {
    TempDir dir;
    const std::string errors = dir.File("stderr");
    std::fflush(stderr);
    const int kept = dup(2);
    const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(kept, 0);
    ASSERT_GE(file, 0);
    ASSERT_EQ(dup2(file, 2), 2);
    close(file);
    const wxAssertHandler_t testHandler = wxSetAssertHandler(WriteAssertFailure);
    wxFileName name;
    name.Assign("/tmp", "a/b");  // the assertion that a name with a slash gave at Save
    wxSetAssertHandler(testHandler);
    std::fflush(stderr);
    dup2(kept, 2);
    close(kept);

    // Reached at all: wx's own handler would have trapped or asked here.
    const std::string written = dir.ReadText("stderr");
    ASSERT_FALSE(written.empty()) << "nothing written";
    EXPECT_NE(written.find("filename.cpp("), std::string::npos) << written;
    EXPECT_NE(written.find("failed in Assign(): the file name shouldn't contain the path"), std::string::npos)
        << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
    EXPECT_EQ(written.back(), '\n');
}

}  // namespace
