// The picture decoder child: damaged files that make the framework's own
// decoders crash, run out of memory or run for ages are refused, and valid
// pictures come back with exactly the pixels the framework decodes.
#include "files/picture_decoder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "files/file_test_support.h"
#include "graphic/graphic.h"
#include "support/fixtures.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

class PictureDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureImageHandlers();
        saved = GetPictureDecoderLimits();
    }
    void TearDown() override { SetPictureDecoderLimits(saved); }

    // A copy of a shared damaged file under the name as.
    std::string Damaged(const std::string& fixture, const std::string& as) {
        const std::string from = SharedFixture(fixture);
        EXPECT_FALSE(from.empty()) << "shared fixture " << fixture << " not found";
        const std::string to = dir.File(as);
        std::filesystem::copy_file(from, to);
        return to;
    }

    PictureDecoderLimits saved;
    TempDir dir;
};

TEST_F(PictureDecoder, ValidPicturesComeBackPixelForPixel) {
    wxImage made(37, 23, false);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) made.SetRGB(x, y, x * 7, y * 11, (x * y) & 255);
    for (auto [file, type] : {std::pair{"p.png", wxBITMAP_TYPE_PNG},
                              {"p.bmp", wxBITMAP_TYPE_BMP},
                              {"p.pcx", wxBITMAP_TYPE_PCX},
                              {"p.tif", wxBITMAP_TYPE_TIFF},
                              {"p.jpg", wxBITMAP_TYPE_JPEG}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(made.SaveFile(wxString(dir.File(file)), type));
        const wxImage here(wxString(dir.File(file)), wxBITMAP_TYPE_ANY);
        wxImage child;
        ASSERT_TRUE(DecodePictureFile(dir.File(file), child));
        ASSERT_EQ(child.GetSize(), here.GetSize());
        EXPECT_TRUE(std::equal(here.GetData(), here.GetData() + 37 * 23 * 3, child.GetData()));
    }
}

TEST_F(PictureDecoder, DamagedFilesAreInvalidFiles) {
    // A short time limit: the slow file would otherwise take the full ten seconds.
    SetPictureDecoderLimits({2000, saved.memoryBytes});
    // The decoder is chosen by content, so the extension does not matter.
    const std::string files[] = {
        Damaged("damaged.gif", "crash.gif"),    Damaged("damaged.gif", "crash.png"),
        Damaged("huge-header.bmp", "huge.bmp"), Damaged("slow.pcx", "slow.pcx"),
        Damaged("slow.pcx", "slow.tif"),
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ReportCapture reports;
        Graphic g;
        g.LoadFromFile(path);
        EXPECT_EQ(g.firstFrame->loadedLayers, 0);
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_EQ(reports.messages[0], (ReportedMessage{path + " is an invalid file!", "Warning!"}));
    }
}

TEST_F(PictureDecoder, TimeLimitEndsADecoderThatRunsOn) {
    const std::string slow = Damaged("slow.pcx", "slow.pcx");
    wxImage picture;
    SetPictureDecoderLimits({300, saved.memoryBytes});
    EXPECT_FALSE(DecodePictureFile(slow, picture));
    EXPECT_FALSE(picture.IsOk());
}

TEST_F(PictureDecoder, MissingOrEmptyFilesDecodeToNothing) {
    wxImage picture;
    EXPECT_FALSE(DecodePictureFile(dir.File("none.png"), picture));
    dir.Write("empty.png", std::string());
    EXPECT_FALSE(DecodePictureFile(dir.File("empty.png"), picture));
    EXPECT_FALSE(DecodePictureFile(dir.Path(), picture));
}

// The mode variable alone, without the descriptors a parent sets up, does
// not turn a program into a decoder; it runs on and still decodes.
TEST_F(PictureDecoder, TheVariableAloneSelectsNoDecodingMode) {
    wxImage made(4, 4, true);
    ASSERT_TRUE(made.SaveFile(wxString(dir.File("k.png")), wxBITMAP_TYPE_PNG));
    setenv("BRIXELO_PICTURE_DECODER", "1", 1);
    RunPictureDecoderIfAsked();
    EXPECT_EQ(std::getenv("BRIXELO_PICTURE_DECODER"), nullptr);
    wxImage picture;
    EXPECT_TRUE(DecodePictureFile(dir.File("k.png"), picture));
}

// The server forked at start-up decodes every picture; the damaged ones
// end its child, never the server, and the next picture decodes again.
TEST_F(PictureDecoder, TheServerOutlivesEveryDamagedPicture) {
    const pid_t server = PictureDecoderServerPid();
    ASSERT_GT(server, 0) << "no decoder server was started";
    wxImage made(9, 5, true);
    ASSERT_TRUE(made.SaveFile(wxString(dir.File("good.png")), wxBITMAP_TYPE_PNG));
    SetPictureDecoderLimits({2000, saved.memoryBytes});
    for (auto [fixture, as] :
         {std::pair{"damaged.gif", "crash.gif"}, {"huge-header.bmp", "huge.bmp"}, {"slow.pcx", "slow.pcx"}}) {
        SCOPED_TRACE(fixture);
        wxImage picture;
        EXPECT_FALSE(DecodePictureFile(Damaged(fixture, as), picture));
        EXPECT_EQ(PictureDecoderServerPid(), server);
        ASSERT_TRUE(DecodePictureFile(dir.File("good.png"), picture));
        EXPECT_EQ(picture.GetSize(), wxSize(9, 5));
    }
}

// The limit is the wall clock's: the server ends a decode that runs on when
// the time is up, not when the child has used its processor seconds.
TEST_F(PictureDecoder, TheServerEndsADecodeAtItsTimeLimit) {
    const std::string slow = Damaged("slow.pcx", "slow.pcx");
    SetPictureDecoderLimits({1500, saved.memoryBytes});
    wxImage picture;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DecodePictureFile(slow, picture));
    const auto took = std::chrono::steady_clock::now() - start;
    // Bounds of the limit itself: not before it, and not a second beyond.
    EXPECT_GE(took, std::chrono::milliseconds(1500));
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_GT(PictureDecoderServerPid(), 0);
}

// The server holds nothing of the editor's: between pictures only the
// standard descriptors (standard error is the program's) and sockets (the
// editor's, and the one to its next child) are open in it.
TEST_F(PictureDecoder, TheServerKeepsNoFileOfTheEditorOpen) {
    const pid_t server = PictureDecoderServerPid();
    ASSERT_GT(server, 0);
    wxImage made(4, 4, true);
    ASSERT_TRUE(made.SaveFile(wxString(dir.File("held.png")), wxBITMAP_TYPE_PNG));
    wxImage picture;
    ASSERT_TRUE(DecodePictureFile(dir.File("held.png"), picture));
    std::vector<std::string> beyondStandard;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(server) + "/fd")) {
        if (std::stoi(entry.path().filename().string()) <= 2) continue;
        std::error_code ec;
        beyondStandard.push_back(std::filesystem::read_symlink(entry.path(), ec).string());
    }
    ASSERT_FALSE(beyondStandard.empty());
    for (const std::string& target : beyondStandard) EXPECT_EQ(target.rfind("socket:", 0), 0u) << target;
}

// A program that ends, normally or killed, takes its server with it.
TEST_F(PictureDecoder, TheServerEndsWithItsProgram) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "program killed" : "program ended");
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t program = fork();
        if (program == 0) {
            close(report[0]);
            RunPictureDecoderIfAsked();
            const int server = PictureDecoderServerPid();
            if (write(report[1], &server, sizeof server) != sizeof server) _exit(2);
            if (killed) pause();
            _exit(0);
        }
        close(report[1]);
        int server = 0;
        ASSERT_EQ(read(report[0], &server, sizeof server), ssize_t(sizeof server));
        close(report[0]);
        ASSERT_GT(server, 0);
        ASSERT_NE(server, PictureDecoderServerPid());
        if (killed) kill(program, SIGKILL);
        int status;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        // The server is no child of this process; it counts as gone once
        // it has ended, reaped or not.
        auto running = [server] {
            std::ifstream stat("/proc/" + std::to_string(server) + "/stat");
            std::string pid, name, state;
            return stat >> pid >> name >> state && state != "Z" && state != "X";
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(running()) << "the server outlived its program";
    }
}

// A server that has crashed, before a picture or while it decodes one:
// that picture fails or decodes without it, and so does every later one;
// a new server can be started again.
TEST_F(PictureDecoder, PicturesStillDecodeWhenTheServerIsGone) {
    wxImage made(6, 3, true);
    ASSERT_TRUE(made.SaveFile(wxString(dir.File("after.png")), wxBITMAP_TYPE_PNG));
    const std::string crash = Damaged("damaged.gif", "crash.gif");
    const std::string slow = Damaged("slow.pcx", "slow.pcx");
    SetPictureDecoderLimits({3000, saved.memoryBytes});

    ASSERT_GT(PictureDecoderServerPid(), 0);
    kill(PictureDecoderServerPid(), SIGKILL);
    wxImage picture;
    EXPECT_TRUE(DecodePictureFile(dir.File("after.png"), picture));
    EXPECT_EQ(picture.GetSize(), wxSize(6, 3));
    EXPECT_EQ(PictureDecoderServerPid(), 0);
    EXPECT_FALSE(DecodePictureFile(crash, picture));
    EXPECT_TRUE(DecodePictureFile(dir.File("after.png"), picture));

    RunPictureDecoderIfAsked();
    const pid_t server = PictureDecoderServerPid();
    ASSERT_GT(server, 0);
    std::thread crashLater([server] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(server, SIGKILL);
    });
    // Taken over by a spawned child, the picture still ends at the limit.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DecodePictureFile(slow, picture));
    crashLater.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
    EXPECT_EQ(PictureDecoderServerPid(), 0);
    EXPECT_TRUE(DecodePictureFile(dir.File("after.png"), picture));

    RunPictureDecoderIfAsked();
    EXPECT_GT(PictureDecoderServerPid(), 0);
}

}  // namespace
