// The picture decoder child: damaged files that make the framework's own
// decoders crash, run out of memory or run for ages are refused, and valid
// pictures come back with exactly the pixels the framework decodes.
#include "files/picture_decoder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
