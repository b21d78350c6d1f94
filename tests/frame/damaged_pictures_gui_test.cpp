// Damaged pictures dropped on the window or named on the command line while
// a modified graphic is open: each is an invalid file, and the editor goes
// on with every open graphic as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "decoder/picture_decoder.h"
#include "frame/frame_fixture.h"
#include "support/fixtures.h"

namespace {

class DamagedPictures : public FrameTest {
protected:
    void SetUp() override {
        saved = GetPictureDecoderLimits();
        // The slow file would otherwise hold each test for the full ten seconds.
        SetPictureDecoderLimits({3000, saved.memoryBytes});
    }
    void TearDown() override {
        SetPictureDecoderLimits(saved);
        FrameTest::TearDown();
    }

    std::vector<std::string> DamagedFiles() {
        std::vector<std::string> files;
        for (auto [fixture, as] : {std::pair{"damaged.gif", "crash.gif"},
                                   {"damaged.gif", "crash.jpg"},
                                   {"huge-header.bmp", "huge.bmp"},
                                   {"slow.pcx", "slow.pcx"}}) {
            const std::string from = SharedFixture(fixture);
            EXPECT_FALSE(from.empty()) << "shared fixture " << fixture << " not found";
            files.push_back(dir.File(as));
            std::filesystem::copy_file(from, files.back());
        }
        return files;
    }

    // A native graphic opened and then changed, as a user's unsaved work.
    TheFrame& StartWithModifiedGraphic() {
        Graphic g(24, 16, false, 0);
        EXPECT_TRUE(g.SaveToFile(dir.File("work.brx")));
        TheFrame& f = Start(std::string("; settings\n"), {dir.File("work.brx")});
        EXPECT_EQ(f.graphicCount, 1);
        f.currentGraphic->firstFrame->SetPixel(3, 2, true);
        f.currentGraphic->firstFrame->Cell(1, 1)[CellAttributeOffset] = 0x57;
        f.currentGraphic->modified = 1;
        work = f.currentGraphic;
        workCells = work->firstFrame->cells;
        return f;
    }

    void ExpectWorkIntact(TheFrame& f) {
        EXPECT_EQ(f.graphicCount, 1);
        EXPECT_EQ(f.currentGraphic, work);
        EXPECT_EQ(work->modified, 1);
        EXPECT_EQ(work->firstFrame->cells, workCells);
        EXPECT_EQ(f.GetTitle(), "work");
    }

    void ExpectInvalidFileMessages(const std::vector<std::string>& files) {
        ASSERT_EQ(reports.messages.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(reports.messages[i], (ReportedMessage{files[i] + " is an invalid file!", "Warning!"}));
    }

    PictureDecoderLimits saved;
    Graphic* work = nullptr;
    std::vector<uint8_t> workCells;
};

TEST_F(DamagedPictures, DroppedWhileAModifiedGraphicIsOpen) {
    TheFrame& f = StartWithModifiedGraphic();
    const std::vector<std::string> files = DamagedFiles();
    wxArrayString names;
    for (const std::string& file : files) names.Add(wxString(file));
    DnDFile drop(&f);
    EXPECT_TRUE(drop.OnDropFiles(0, 0, names));
    ExpectInvalidFileMessages(files);
    ExpectWorkIntact(f);

    // The editor goes on: a good picture dropped next opens, decoded under
    // the program's own limits (a child slowed by a loaded machine may
    // take longer than the short limit meant for the slow file).
    SetPictureDecoderLimits(saved);
    wxImage picture(30, 20, true);
    ASSERT_TRUE(picture.SaveFile(wxString(dir.File("good.png")), wxBITMAP_TYPE_PNG));
    wxArrayString good;
    good.Add(wxString(dir.File("good.png")));
    EXPECT_TRUE(drop.OnDropFiles(0, 0, good));
    EXPECT_EQ(f.graphicCount, 2);
    EXPECT_EQ(f.currentGraphic->name, "good");
    EXPECT_EQ(work->firstFrame->cells, workCells);
}

TEST_F(DamagedPictures, NamedOnTheCommandLineBetweenGoodFiles) {
    Graphic g(8, 8, false, 0);
    ASSERT_TRUE(g.SaveToFile(dir.File("first.brx")));
    std::vector<std::string> args = {dir.File("first.brx")};
    const std::vector<std::string> files = DamagedFiles();
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_TRUE(g.SaveToFile(dir.File("last.brx")));
    args.push_back(dir.File("last.brx"));
    TheFrame& f = Start(std::string("; settings\n"), args);
    ExpectInvalidFileMessages(files);
    EXPECT_EQ(f.graphicCount, 2);
    EXPECT_EQ(f.currentGraphic->name, "last");
}

}  // namespace
