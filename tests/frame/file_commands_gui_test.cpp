// New, Load, Image Import, Save, Fast Save and Rename through their dialogs,
// answered as a user would.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <string>
#include <vector>

#include "frame/command_ids.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"

namespace {

// Fixture for the file command tests, with helpers that write input files into the test folder
// `dir`, read the graphic entry labels of the file menu and answer the New dialog.
class FileCommands : public FrameTest {
protected:
    // A native file of w × h pixels with pixel (0, 0) set.
    std::string Native(const std::string& name, int w, int h) {
        Graphic g(w, h, false, 0);
        g.firstFrame->SetPixel(0, 0, true);
        const std::string path = dir.File(name);
        // A failed write fails the test but still returns the path, so the caller goes on and its
        // own expectations show what followed.
        EXPECT_TRUE(g.SaveToFile(path));
        return path;
    }

    // Writes a PNG of w × h pixels, all red. PNG saving needs the image handlers, so the tests
    // that call this run wxInitAllImageHandlers first.
    std::string Picture(const std::string& name, int w, int h) {
        wxImage picture(w, h);
        picture.SetRGB(wxRect(0, 0, w, h), 255, 0, 0);
        const std::string path = dir.File(name);
        EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }

    // Graphic entries sit at consecutive menu ids from IdFirstGraphicEntry, so slot 0 is the first
    // open graphic. A missing item reads "(none)", so a failed comparison prints a readable value
    // instead of crashing.
    wxString EntryLabel(int slot) const {
        wxMenuItem* item = frame->fileMenu->FindItem(IdFirstGraphicEntry + slot);
        return item ? item->GetItemLabel() : wxString("(none)");
    }

    // New with the given sizes, confirmed.
    void New(int w, int h) {
        // The sizes go in as decimal text, as a user would type them. A null record means the
        // dialog's contents are not checked.
        wxTEST_DIALOG(Command(IdNew),
                      AnswerNewDialog(nullptr, wxString::Format("%d", w), wxString::Format("%d", h)));
    }
};

// The bytes of a native file of one blank frame of w × h pixels, no mask.
std::vector<uint8_t> BlankNativeFile(int w, int h) {
    // A 14-byte header in which the width and height are stored low byte first. For example, w =
    // 256 gives the bytes 0 and 1.
    std::vector<uint8_t> bytes = {
        'B', 'r', 'x', 0, 0, 8, 1, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    // Cells are 8 × 8 and partial cells round up. For example, 16 × 16 gives 2 × 2 = 4 cells, so
    // the file is 14 + 4 × 9 = 50 bytes, and 20 × 12 would give 3 × 2 = 6 cells.
    const int cells = ((w + 7) / 8) * ((h + 7) / 8);
    for (int c = 0; c < cells; ++c) {
        // Each cell takes nine bytes: eight zero bytes, then one more byte.
        bytes.insert(bytes.end(), 8, 0x00);
        bytes.push_back(0x38);
    }
    return bytes;
}

// Settings with only a zoom, for tests that need no other setting.
const char* const Plain = "\nZoom=2;\n";

TEST_F(FileCommands, NewOffersTheSettingsSizesAndMakesABlankGraphic) {
    TheFrame& f = Start("\nNewSize_x=24;\nNewSize_y=40;\nAutoZoom=1;\nZoom=2;\n");
    NewDialogSeen seen;
    // `seen` records the title, values, limits and style that the dialog showed before it was
    // answered with 16 × 8.
    wxTEST_DIALOG(Command(IdNew), AnswerNewDialog(&seen, "16", "8"));
    EXPECT_EQ(seen.title, "New Graph Properties");
    EXPECT_EQ(seen.xValue, 24);
    EXPECT_EQ(seen.yValue, 40);
    EXPECT_EQ(seen.xMin, 1);
    EXPECT_EQ(seen.xMax, 2048);
    // The spin controls are expected without the arrow-key style.
    EXPECT_EQ(seen.xStyle & wxSP_ARROW_KEYS, 0);
    ASSERT_EQ(f.graphicCount, 1);
    const Graphic& g = *f.currentGraphic;
    EXPECT_EQ(g.name, "NEW01");
    EXPECT_EQ(g.path, "");
    EXPECT_EQ(g.layers, 1);
    EXPECT_EQ(g.modified, 0);
    EXPECT_EQ(g.firstFrame->width, 16);
    EXPECT_EQ(g.firstFrame->height, 8);
    EXPECT_EQ(f.zoomIndex, 2);  // a new graphic is never fitted
    EXPECT_EQ(f.GetTitle(), "NEW01");
    EXPECT_EQ(EntryLabel(0), "NEW01\tCtrl-F1");
    // The typed sizes do not replace the settings' sizes, and the spin control pointer is cleared
    // once the dialog is gone.
    EXPECT_EQ(f.newSizeX, 24);
    EXPECT_EQ(f.newSizeXSpin, nullptr);

    // The next New offers the settings' sizes again.
    wxTEST_DIALOG(Command(IdNew), AnswerNewDialog(&seen, "", ""));
    // Empty answers leave the offered 24 and 40 in place, so the second graphic is 24 × 40.
    EXPECT_EQ(seen.xValue, 24);
    EXPECT_EQ(f.currentGraphic->name, "NEW02");
    EXPECT_EQ(f.currentGraphic->firstFrame->width, 24);
    EXPECT_EQ(f.currentGraphic->firstFrame->height, 40);
}

TEST_F(FileCommands, NewSizesOutsideTheRangeOrNotNumbersAreBounded) {
    struct Case {
        const char *x, *y;
        int width, height;
    };
    // Each width and height is bounded to 1..2048, and text that is not a number ends up as 1. For
    // example, "5000" becomes 2048, and "abc", "0" and "-7" become 1.
    const Case cases[] = {{"5000", "2048", 2048, 2048}, {"abc", "0", 1, 1}, {"1", "-7", 1, 1}};
    TheFrame& f = Start(Plain);
    for (const Case& c : cases) {
        // Traced by the typed width, which differs in every case.
        SCOPED_TRACE(c.x);
        wxTEST_DIALOG(Command(IdNew), AnswerNewDialog(nullptr, c.x, c.y));
        EXPECT_EQ(f.currentGraphic->firstFrame->width, c.width);
        EXPECT_EQ(f.currentGraphic->firstFrame->height, c.height);
    }
}

TEST_F(FileCommands, CancelledNewKeepsTheCounterWhichWrapsAfter99) {
    TheFrame& f = Start(Plain);
    // Cancelling adds no graphic and does not advance the counter, so the next New is still NEW01.
    wxTEST_DIALOG(Command(IdNew), AnswerNewDialog(nullptr, "8", "8", wxID_CANCEL));
    EXPECT_EQ(f.graphicCount, 0);
    EXPECT_EQ(f.newGraphicCounter, 1);
    New(8, 8);
    EXPECT_EQ(f.currentGraphic->name, "NEW01");
    // Set directly to reach the wrap. graphics[0] is NEW01, so graphics[1] and graphics[2] take 99
    // and then 00, keeping two digits.
    f.newGraphicCounter = 99;
    New(8, 8);
    New(8, 8);
    EXPECT_EQ(f.graphics[1]->name, "NEW99");
    EXPECT_EQ(f.graphics[2]->name, "NEW00");
}

// With twelve graphics open New, Load and Image Import show the limit
// message and no dialog (wxTEST_DIALOG fails on any dialog shown).
TEST_F(FileCommands, TwelveOpenGraphicsStopNewLoadAndImport) {
    TheFrame& f = Start(Plain);
    for (int i = 0; i < MaxOpenGraphics; ++i) New(8, 8);
    ASSERT_EQ(f.graphicCount, 12);
    for (int id : {IdNew, IdLoad, IdImportImage}) {
        SCOPED_TRACE(id);
        // Cleared for each command so that each refusal is shown to report exactly one message.
        reports.messages.clear();
        {
            // Within this scope any dialog fails the test, which shows that the limit is checked
            // before any dialog opens.
            NoDialog none;
            Command(id);
        }
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_EQ(reports.messages[0], (ReportedMessage{"Can't open more than 12 graphics", "Brixelo_QX"}));
        EXPECT_EQ(f.graphicCount, 12);
    }
    // The twelve News used the numbers 1 to 12, and the refused New did not advance the counter.
    EXPECT_EQ(f.newGraphicCounter, 13);
}

TEST_F(FileCommands, LoadShowsItsFiltersOpensTheFileAndRemembersTheFolder) {
    const std::string path = Native("ship.brx", 24, 16);
    TheFrame& f = Start("\nOpenFilePath=/somewhere/;\nAutoZoom=1;\nZoom=0;\n");
    // Set to a value other than -1 so that the Load can be seen to reset it.
    f.lastMouseX = 7;
    FileDialogSeen seen;
    wxTEST_DIALOG(Command(IdLoad), AnswerFileDialog(&seen, path));
    EXPECT_EQ(seen.message, "Select a graphic file");
    EXPECT_EQ(seen.wildcard,
              "Any Brixelo file (*.brx; *.scr)|*.brx;*.scr|BRIxelo graphic format (*.brx)|*.brx|"
              "SCReen memory snapshot (*.scr)|*.scr");
    EXPECT_EQ(seen.directory, "/somewhere/");
    EXPECT_EQ(seen.fileName, "");
    // An open dialog with a single selection.
    EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_MULTIPLE), 0);
    ASSERT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "ship");
    EXPECT_EQ(f.currentGraphic->path, path);
    EXPECT_EQ(f.lastMouseX, -1);
    // The folder of the chosen file, with a final "/", is kept even though the settings never set
    // the remember flag.
    EXPECT_EQ(f.openFilePath, dir.Path() + "/");
    EXPECT_GT(f.zoomIndex, 0);  // fitted with AutoZoom on
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(FileCommands, AFailedOrCancelledLoadOpensNothing) {
    TheFrame& f = Start("\nRememberOpenFilePath=1;\nOpenFilePath=/before/;\n");
    f.lastMouseX = 5;
    // A filter index of -1 leaves the dialog's filter as it was.
    wxTEST_DIALOG(Command(IdLoad), AnswerFileDialog(nullptr, "", -1, wxID_CANCEL));
    // A cancelled Load changes neither the mouse position nor the folder.
    EXPECT_EQ(f.lastMouseX, 5);
    EXPECT_EQ(f.openFilePath, "/before/");

    const std::string bad = dir.File("broken.brx");
    // The contents are not a graphic, so loading fails.
    dir.Write("broken.brx", std::string("Nope, no graphic here"));
    wxTEST_DIALOG(Command(IdLoad), AnswerFileDialog(nullptr, bad));
    EXPECT_EQ(f.graphicCount, 0);
    // The failure is reported once, through the fixture's message record.
    EXPECT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(f.openFilePath, dir.Path() + "/");  // updated all the same
    // With no graphic open, the title is the program name.
    EXPECT_EQ(f.GetTitle(), "Brixelo_QX r0014");

    // Without the remember flag the folder stays.
    DestroyFrame();
    // A new frame, because the remember flag is read from the settings at Start.
    TheFrame& g = Start("\nRememberOpenFilePath=0;\nOpenFilePath=/keep/;\n");
    wxTEST_DIALOG(Command(IdLoad), AnswerFileDialog(nullptr, Native("a.brx", 8, 8)));
    EXPECT_EQ(g.openFilePath, "/keep/");
    EXPECT_EQ(g.graphicCount, 1);
}

TEST_F(FileCommands, ImageImportShowsThePictureFiltersAndImports) {
    // Needed before a PNG can be written or read.
    wxInitAllImageHandlers();
    const std::string path = Picture("red.png", 20, 12);
    TheFrame& f = Start("\nImportImagePath=/pictures/;\n");
    FileDialogSeen seen;
    wxTEST_DIALOG(Command(IdImportImage), AnswerFileDialog(&seen, path));
    EXPECT_EQ(seen.message, "Select an image file");
    EXPECT_EQ(seen.wildcard,
              "Any image|*.bmp;*.gif;*.jpg;*.png;*.pcx;*.tif;*.iff;*.xpm|BMP - Windows Bitmap|*.bmp|"
              "GIF - Compuserve Graphic Interchange Format|*.gif|JPG - Joint Picture Experts Group|*.jpg|"
              "PNG - Portable Network Graphic|*.png|PCX - Zsoft Paintbrush|*.pcx|"
              "TIF - Tagged Image File Format|*.tif|IFF - Amiga Interchange File Format|*.iff|"
              "XPM - X-Bitmap|*.xpm");
    EXPECT_EQ(seen.directory, "/pictures/");
    ASSERT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.currentGraphic->name, "red");
    // The graphic takes the picture's name with ".brx" in the picture's folder, although no such
    // file is written here.
    EXPECT_EQ(f.currentGraphic->path, dir.File("red.brx"));
    EXPECT_EQ(f.importImagePath, dir.Path() + "/");
    EXPECT_EQ(f.lastMouseX, -1);
}

// The user's story: New 16 × 16, Save as sprite.brx, Fast Save again, Rename
// and Fast Save once more.
TEST_F(FileCommands, NewSaveFastSaveRenameStory) {
    // Save_showdialog=1 makes a Fast Save of a graphic that has a file confirm itself with a
    // message box.
    TheFrame& f = Start("\nSavePath=/start/;\nSave_showdialog=1;\n");
    New(16, 16);
    f.lastMouseX = 3;
    FileDialogSeen seen;
    const std::string sprite = dir.File("sprite.brx");
    // The typed name has no extension, so ".brx" is added and the file written is sprite.brx.
    wxTEST_DIALOG(Command(IdSave), AnswerFileDialog(&seen, dir.File("sprite")));
    EXPECT_EQ(seen.message, "Choose a file name to save");
    // 16 × 16 is not the screen size, so only the native format is offered.
    EXPECT_EQ(seen.wildcard, "BRIxelo graphic format (*.brx)|*.brx");  // not of screen size
    EXPECT_EQ(seen.directory, "/start/");
    // The proposed file name is the graphic's name.
    EXPECT_EQ(seen.fileName, "NEW01");
    EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(f.lastMouseX, -1);
    // The graphic is still blank, so the file is 14 + 4 × 9 = 50 bytes.
    EXPECT_EQ(dir.Read("sprite.brx"), BlankNativeFile(16, 16));
    EXPECT_EQ(f.currentGraphic->path, sprite);
    EXPECT_EQ(f.currentGraphic->name, "sprite");
    EXPECT_EQ(f.GetTitle(), "sprite");
    EXPECT_EQ(EntryLabel(0), "sprite\tCtrl-F1");
    EXPECT_EQ(f.savePath, dir.Path() + "/");

    // Fast Save writes the same file without a dialog, then says so.
    f.currentGraphic->firstFrame->SetPixel(0, 0, true);
    // Marked as changed so that Fast Save can be seen to clear it.
    f.currentGraphic->modified = 1;
    MessageSeen saved;
    // The " saved" box is answered with OK.
    wxTEST_DIALOG(Command(IdFastSave), AnswerMessage(&saved, wxID_OK));
    EXPECT_EQ(saved.message, sprite + " saved");
    EXPECT_EQ(saved.caption, "Brixelo_QX");
    std::vector<uint8_t> expected = BlankNativeFile(16, 16);
    // Byte 14 is the first byte of the first cell, right after the 14-byte header. Setting pixel
    // (0, 0) sets its top bit.
    expected[14] = 0x80;
    EXPECT_EQ(dir.Read("sprite.brx"), expected);
    EXPECT_EQ(f.currentGraphic->modified, 0);

    // Rename detaches the graphic from its file; the entry keeps its label.
    TextEntrySeen asked;
    wxTEST_DIALOG(Command(IdRename), AnswerTextEntry(&asked, "hero"));
    EXPECT_EQ(asked.caption, "Rename File");
    EXPECT_EQ(asked.message, "Enter new name");
    EXPECT_EQ(asked.initial, "");
    EXPECT_EQ(f.currentGraphic->name, "hero");
    EXPECT_EQ(f.currentGraphic->path, "");
    EXPECT_EQ(f.GetTitle(), "hero");
    // Rename changes the title but not the menu entry's label.
    EXPECT_EQ(EntryLabel(0), "sprite\tCtrl-F1");

    // So Fast Save asks, offers the native format only, keeps the entry and
    // shows no " saved".
    wxTEST_DIALOG(Command(IdFastSave), AnswerFileDialog(&seen, dir.File("hero.brx")));
    // The new name is proposed in the save folder, which the earlier Save updated.
    EXPECT_EQ(seen.fileName, "hero");
    EXPECT_EQ(seen.directory, dir.Path() + "/");
    EXPECT_EQ(seen.wildcard, "BRIxelo graphic format (*.brx)|*.brx");
    EXPECT_EQ(f.currentGraphic->path, dir.File("hero.brx"));
    EXPECT_EQ(f.GetTitle(), "hero");
    EXPECT_EQ(EntryLabel(0), "sprite\tCtrl-F1");
    // Same bytes as sprite.brx, because the pixels have not changed since.
    EXPECT_EQ(dir.Read("hero.brx"), expected);
}

TEST_F(FileCommands, SaveOfAScreenSizedGraphicOffersTheScreenFormatFirst) {
    struct Case {
        const char* typed;
        int filterIndex;
        const char* written;
        size_t size;
        const char* name;  // afterwards
    };
    // Filter 0 writes a 6912-byte screen file and filter 1 a native file of 14 + 768 × 9 bytes (32
    // × 24 cells). An extension typed in any case is kept ("upper.BRX"). One that does not match
    // the filter gets the native one added, and "shot.scr" becomes the name.
    const Case cases[] = {
        {"title", 0, "title.scr", 6912, "NEW01"},  // a screen save keeps the name
        {"title", 1, "title.brx", 14 + 768 * 9, "title"},
        {"upper.BRX", 1, "upper.BRX", 14 + 768 * 9, "upper"},
        {"shot.scr", 1, "shot.scr.brx", 14 + 768 * 9, "shot.scr"},
    };
    TheFrame& f = Start(Plain);
    // 256 × 192 is the screen size, which puts the screen format first.
    New(256, 192);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        FileDialogSeen seen;
        wxTEST_DIALOG(Command(IdSave), AnswerFileDialog(&seen, dir.File(c.typed), c.filterIndex));
        EXPECT_EQ(seen.wildcard, "SCReen memory snapshot (*.scr)|*.scr|BRIxelo graphic format (*.brx)|*.brx");
        EXPECT_EQ(dir.Read(c.written).size(), c.size);
        EXPECT_EQ(f.currentGraphic->path, dir.File(c.written));
        EXPECT_EQ(f.currentGraphic->name, c.name);
        EXPECT_EQ(f.GetTitle(), c.name);
        EXPECT_EQ(EntryLabel(0), wxString(c.name) + "\tCtrl-F1");
        // Restores the name so that each case starts from the same graphic.
        f.currentGraphic->name = "NEW01";
    }
}

// A file that cannot be written is reported by the file layer; the graphic
// stays exactly as it was, and Fast Save claims nothing.
TEST_F(FileCommands, AFailedSaveLeavesTheGraphicAsItWas) {
    TheFrame& f = Start("\nSave_showdialog=1;\n");
    New(16, 16);
    const std::string good = dir.File("good.brx");
    // A first, good save gives the graphic a path and a name to compare against later.
    wxTEST_DIALOG(Command(IdSave), AnswerFileDialog(nullptr, good));
    f.currentGraphic->modified = 1;
    // A folder that exists but where no file can be made, even by root.
    const std::string unwritable = "/proc/bad.brx";

    // ".brx" is added to the typed name, giving /proc/bad.brx.
    wxTEST_DIALOG(Command(IdSave), AnswerFileDialog(nullptr, "/proc/bad"));
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], (ReportedMessage{"Saving " + unwritable + " failed!", "Warning!"}));
    // After the failed save, the path, name, changed flag, title and entry all stay as they were.
    EXPECT_EQ(f.currentGraphic->path, good);
    EXPECT_EQ(f.currentGraphic->name, "good");
    EXPECT_EQ(f.currentGraphic->modified, 1);
    EXPECT_EQ(f.GetTitle(), "good");
    EXPECT_EQ(EntryLabel(0), "good\tCtrl-F1");

    // Fast Save to a file that became unwritable: no " saved" box (any
    // dialog would fail the test).
    f.currentGraphic->path = unwritable;
    {
        // Within this scope a " saved" box would fail the test.
        NoDialog none;
        Command(IdFastSave);
    }
    // The failed write is reported a second time.
    EXPECT_EQ(reports.messages.size(), 2u);
    EXPECT_EQ(f.currentGraphic->modified, 1);

    // Fast Save's dialog of a graphic without a file.
    f.currentGraphic->path.clear();
    f.currentGraphic->name = "loose";
    // Setting the fields directly does not refresh the title, so it is refreshed here.
    f.UpdateTitle();
    // Without a path, Fast Save asks for a file, and the answer is the unwritable one.
    wxTEST_DIALOG(Command(IdFastSave), AnswerFileDialog(nullptr, unwritable));
    EXPECT_EQ(reports.messages.size(), 3u);
    // The failure leaves the graphic without a file.
    EXPECT_EQ(f.currentGraphic->path, "");
    EXPECT_EQ(f.currentGraphic->name, "loose");
    EXPECT_EQ(f.currentGraphic->modified, 1);
    EXPECT_EQ(f.GetTitle(), "loose");
}

TEST_F(FileCommands, FastSaveWithoutTheMessageAndOfAScreenFile) {
    // With Save_showdialog=0, no " saved" box follows a Fast Save.
    TheFrame& f = Start("\nSave_showdialog=0;\n");
    New(256, 192);
    // Filter 0 chooses the screen format, so ".scr" is added.
    wxTEST_DIALOG(Command(IdSave), AnswerFileDialog(nullptr, dir.File("screen"), 0));
    ASSERT_EQ(f.currentGraphic->path, dir.File("screen.scr"));
    f.currentGraphic->firstFrame->SetPixel(0, 0, true);
    {
        NoDialog none;
        Command(IdFastSave);
    }
    const std::vector<uint8_t> bytes = dir.Read("screen.scr");
    ASSERT_EQ(bytes.size(), 6912u);
    // A screen file has no header, so pixel (0, 0) sets the top bit of byte 0.
    EXPECT_EQ(bytes[0], 0x80);
    // A screen save keeps the graphic's name.
    EXPECT_EQ(f.GetTitle(), "NEW01");
}

// An imported picture's path was made up from the picture's: Fast Save asks
// before it replaces a .brx found there, and writes straight away otherwise.
TEST_F(FileCommands, FastSaveOfAnImportedPictureDoesNotReplaceAFileUnasked) {
    wxInitAllImageHandlers();
    const std::string picture = Picture("red.png", 16, 8);
    dir.Write("red.brx", std::string("someone's file"));
    // SavePath points elsewhere, yet the dialog opens in the picture's folder.
    TheFrame& f = Start("\nSave_showdialog=0;\nSavePath=/elsewhere/;\n");
    wxTEST_DIALOG(Command(IdImportImage), AnswerFileDialog(nullptr, picture));
    ASSERT_EQ(f.currentGraphic->path, dir.File("red.brx"));

    // Cancel: the file stays.
    FileDialogSeen seen;
    // A cancelled dialog leaves the existing file untouched.
    wxTEST_DIALOG(Command(IdFastSave), AnswerFileDialog(&seen, "", -1, wxID_CANCEL));
    EXPECT_EQ(seen.directory, dir.Path() + "/");
    EXPECT_EQ(seen.fileName, "red.brx");
    EXPECT_EQ(seen.style & wxFD_OVERWRITE_PROMPT, wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(dir.ReadText("red.brx"), "someone's file");

    // Confirmed (the overwrite question answered yes): now it is this graphic's file.
    wxTEST_DIALOG(Command(IdFastSave), AnswerFileDialog(nullptr, dir.File("red.brx")));
    // 16 × 8 is 2 × 1 cells, so the file is 14 + 2 × 9 = 32 bytes.
    ASSERT_EQ(dir.Read("red.brx").size(), 14u + 2 * 9);
    const uint8_t before = dir.Read("red.brx")[14];
    CellPlane& first = *f.currentGraphic->firstFrame;
    // Flipping pixel (0, 0) marks the graphic as changed. Fast Save now writes to the graphic's
    // own file without a dialog.
    first.SetPixel(0, 0, !first.Pixel(0, 0));
    {
        NoDialog none;
        Command(IdFastSave);
    }
    // Only the top bit of the first cell's first byte changes.
    EXPECT_EQ(dir.Read("red.brx")[14], before ^ 0x80);

    // A picture whose .brx does not exist yet is written without a dialog.
    const std::string blue = Picture("blue.png", 8, 8);
    // blue.brx does not exist, so the next Fast Save writes it without a dialog.
    wxTEST_DIALOG(Command(IdImportImage), AnswerFileDialog(nullptr, blue));
    {
        NoDialog none;
        Command(IdFastSave);
    }
    // 8 × 8 is one cell, so the file is 14 + 9 = 23 bytes.
    EXPECT_EQ(dir.Read("blue.brx").size(), 14u + 9);
}

TEST_F(FileCommands, RenameToNothingAndCancelledRename) {
    TheFrame& f = Start(Plain);
    {
        // Within this scope any dialog would fail the test.
        NoDialog none;  // without a graphic none of the three asks anything
        Command(IdRename);
        Command(IdSave);
        Command(IdFastSave);
    }
    New(8, 8);
    // A cancelled Rename keeps the old name, whatever was typed.
    wxTEST_DIALOG(Command(IdRename), AnswerTextEntry(nullptr, "ignored", wxID_CANCEL));
    EXPECT_EQ(f.currentGraphic->name, "NEW01");
    f.currentGraphic->modified = 1;
    // An empty name is accepted, and the title becomes empty with it.
    wxTEST_DIALOG(Command(IdRename), AnswerTextEntry(nullptr, ""));
    EXPECT_EQ(f.currentGraphic->name, "");
    EXPECT_EQ(f.GetTitle(), "");
    // Renaming does not change the changed flag.
    EXPECT_EQ(f.currentGraphic->modified, 1);
    FileDialogSeen seen;
    wxTEST_DIALOG(Command(IdFastSave), AnswerFileDialog(&seen, "", -1, wxID_CANCEL));
    // An empty name is proposed as an empty file name.
    EXPECT_EQ(seen.fileName, "");
}
}  // namespace
