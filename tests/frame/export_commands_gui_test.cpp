// Export Image, Export Data and Binary Import through their dialogs: the
// files they write are the file layer's own, and the peers take them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "frame/command_ids.h"
#include "frame/dialog_answers.h"
#include "frame/frame_fixture.h"
#include "frame/modal_answer.h"
#include "graphic/palette.h"
#include "support/modal_watch.h"
#include "support/random_fill.h"
#include "support/test_graphic.h"

namespace {

// What a file dialog should offer.
struct Offer {
    const char* message;
    std::string folder, name;
    const char* wildcard;
    long style;
};

const char* const dataWildcards[] = {
    "raw BINary (*.BIN)|*.BIN|ASM Source (*.ASM)|*.ASM|C Source (*.C)|*.C",
    "ASM Source (*.ASM)|*.ASM|C Source (*.C)|*.C|raw BINary (*.BIN)|*.BIN",
    "C Source (*.C)|*.C|raw BINary (*.BIN)|*.BIN|ASM Source (*.ASM)|*.ASM",
};
const char* const imageWildcard =
    "PNG - Portable Network Graphic|*.png|BMP - Windows Bitmap|*.bmp|JPG - Joint Picture Experts "
    "Group|*.jpg|PCX - Zsoft Paintbrush|*.pcx|TIF - Tagged Image File Format|*.tif|XPM - X-Bitmap|*.xpm";
const char* const binaryWildcard = "Any file|*.*|BIN - Binary File|*.bin";

class ExportCommands : public FrameTest {
protected:
    // A sprite of three 20 × 12 frames with masks and distinct random cells.
    TheFrame& Open(const std::string& settings) {
        TheFrame& f = Start(settings);
        Graphic* g = MakeGraphic(20, 12, 3, true, "ship").release();
        g->path = dir.File("ship.brx");
        std::mt19937 rng(5);
        for (CellPlane* p = g->firstFrame; p; p = p->next) {
            FillRandom(*p, rng);
            for (size_t i = 0; i < p->mask->cells.size(); ++i)
                if (i % 9 != 8) p->mask->cells[i] = uint8_t(rng());
        }
        f.RegisterGraphic(g, false);
        f.ShowCurrentGraphic();
        return f;
    }

    // Runs command id and answers its file dialog with path and filter (or
    // with answer), checking what the dialog offered; an empty folder is
    // not checked.
    void ChooseFile(TheFrame& f, int id, const std::string& path, int filter, const Offer& offer,
                    int answer = wxID_OK) {
        FileDialogSeen seen;
        wxTEST_DIALOG(Command(f, id), AnswerFileDialog(&seen, path, filter, answer));
        EXPECT_EQ(seen.message, offer.message);
        EXPECT_EQ(seen.wildcard, offer.wildcard);
        EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_OPEN | wxFD_OVERWRITE_PROMPT), offer.style);
        EXPECT_EQ(seen.fileName.utf8_string(), offer.name);
        if (!offer.folder.empty()) {
            EXPECT_EQ(seen.directory.utf8_string(), offer.folder);
        }
    }

    // What the file layer writes for the frame's current options.
    std::vector<uint8_t> LayerExport(TheFrame& f, const std::string& name) {
        const OutputOptions& o = f.outputOptions;
        const int* s = o.sortPriorities;
        EXPECT_TRUE(f.currentGraphic->ExportData(
            dir.File(name), o.dataOutputted, s[0], s[1], s[2], s[3], s[4], o.maskFirst, o.asmType,
            o.appendFile, o.zigZag, o.attrMask, o.AttrMaskByte(), o.interleave, o.z88dkSize, o.noLabel));
        return dir.Read(name);
    }

    static std::vector<uint8_t> Contents(const Graphic& g) {
        std::vector<uint8_t> bytes;
        for (const CellPlane* p = g.firstFrame; p; p = p->next) {
            bytes.insert(bytes.end(), p->cells.begin(), p->cells.end());
            for (size_t i = 0; i < p->mask->cells.size(); ++i)
                if (i % 9 != 8) bytes.push_back(p->mask->cells[i]);
        }
        return bytes;
    }
};

// Which type is offered first, and when the selected filter's extension is
// appended; the writer follows the final name.
TEST_F(ExportCommands, ExportDataOffersTheDefaultTypeFirstAndAddsTheFilterExtension) {
    struct Case {
        int defaultExport, filter;
        const char* typed;
        const char* written;
        const char* sameAs;  // a file the layer writes with the same writer
    };
    const Case cases[] = {
        {2, 0, "gfx", "gfx.c", "ref.c"},           {2, 0, "gfx.txt", "gfx.txt.c", "ref.c"},
        {0, 1, "code.ASM", "code.ASM", "ref.asm"}, {1, 2, "data", "data.bin", "ref.bin"},
        {0, 0, "raw.BIN", "raw.BIN", "ref.bin"},   {1, 0, "x.c", "x.c.asm", "ref.asm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TheFrame& f =
            Open("\nRememberExportDataPath=1;\nDefaultExport=" + std::to_string(c.defaultExport) + ";\n");
        f.exportDataPath = "/nowhere/";
        f.lastMouseX = 7;
        ChooseFile(f, IdExportData, dir.File(c.typed), c.filter,
                   {"Choose a file name to save", "", "ship", dataWildcards[c.defaultExport],
                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
        EXPECT_EQ(f.lastMouseX, -1);
        EXPECT_EQ(dir.Read(c.written), LayerExport(f, c.sameAs));
        EXPECT_EQ(f.exportDataPath, dir.Path() + "/");
        EXPECT_EQ(f.currentGraphic->name, "ship");
        EXPECT_EQ(f.currentGraphic->path, dir.File("ship.brx"));
        std::remove(dir.File(c.written).c_str());
        DestroyFrame();
    }
}

// The chosen options reach the writer: an appending assembler export that
// pasmo turns into the bytes of the BIN export, twice over.
TEST_F(ExportCommands, ExportDataAppendsWithTheChosenOptionsWithoutAsking) {
    if (std::system("command -v pasmo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pasmo is not installed";
    TheFrame& f = Open("\nRememberExportDataPath=0;\n");
    OutputOptions& o = f.outputOptions;
    o.dataOutputted = AttrGfx;
    o.interleave = InterleaveCharacter;
    o.maskFirst = 1;
    o.attrMask = 1;
    o.attrMaskInk = 1;
    o.attrMaskBright = 1;
    o.zigZag = 1;
    o.appendFile = 1;
    o.noLabel = 1;
    const int32_t sort[] = {KeyCharLine, KeyXChar, KeyYChar, KeyMask, KeyFrameNumber};
    std::copy(std::begin(sort), std::end(sort), o.sortPriorities);
    f.ChooseAssembler(AsmGenericHexDollar);
    f.exportDataPath = dir.Path() + "/";
    const Offer offer{"Choose a file name to save", dir.Path() + "/", "ship", dataWildcards[0], wxFD_SAVE};
    for (int i = 0; i < 2; ++i) ChooseFile(f, IdExportData, dir.File("gfx"), 1, offer);
    EXPECT_EQ(f.exportDataPath, dir.Path() + "/");  // not remembered: unchanged either way

    o.appendFile = 0;
    const std::vector<uint8_t> once = LayerExport(f, "ref.bin");
    std::vector<uint8_t> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // The first source ends without a line feed, so the second continues its
    // last line; a label per export would clash, so these have none.
    ASSERT_EQ(std::system(
                  ("pasmo --bin '" + dir.File("gfx.asm") + "' '" + dir.File("out.bin") + "' >/dev/null 2>&1")
                      .c_str()),
              0)
        << dir.ReadText("gfx.asm");
    EXPECT_EQ(dir.Read("out.bin"), twice);
}

TEST_F(ExportCommands, ExportDataAsksBeforeOverwritingWhenNotAppending) {
    TheFrame& f = Open("\n");
    f.exportDataPath = dir.Path() + "/";
    ChooseFile(f, IdExportData, "", 0,
               {"Choose a file name to save", dir.Path() + "/", "ship", dataWildcards[0],
                wxFD_SAVE | wxFD_OVERWRITE_PROMPT},
               wxID_CANCEL);
    EXPECT_FALSE(std::ifstream(dir.File("ship.bin")).good());
}

TEST_F(ExportCommands, ExportImageWritesTheFrameOnTheCanvas) {
    TheFrame& f = Open("\nRememberExportImagePath=1;\n");
    Command(f, IdPrevFrame);
    ASSERT_EQ(f.currentFrameNumber, 3);
    f.lastMouseX = 3;
    ChooseFile(f, IdExportImage, dir.File("pic"), 0,
               {"Choose name and image format to save", "", "ship", imageWildcard,
                wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
    EXPECT_EQ(f.lastMouseX, -1);
    EXPECT_EQ(f.exportImagePath, dir.Path() + "/");
    ASSERT_TRUE(f.currentGraphic->ExportImage(dir.File("three.png"), 3));
    ASSERT_TRUE(f.currentGraphic->ExportImage(dir.File("one.png"), 1));
    wxImage written(wxString::FromUTF8(dir.File("pic.png")), wxBITMAP_TYPE_PNG);
    wxImage three(wxString::FromUTF8(dir.File("three.png"))), one(wxString::FromUTF8(dir.File("one.png")));
    ASSERT_TRUE(written.IsOk());
    ASSERT_EQ(written.GetSize(), wxSize(20, 12));
    const size_t bytes = 20 * 12 * 3;
    EXPECT_TRUE(std::equal(written.GetData(), written.GetData() + bytes, three.GetData()));
    EXPECT_FALSE(std::equal(written.GetData(), written.GetData() + bytes, one.GetData()));

    // Another filter gives its own type; a name with the extension keeps it.
    ChooseFile(f, IdExportImage, dir.File("pic.BMP"), 1,
               {"Choose name and image format to save", dir.Path() + "/", "ship", imageWildcard,
                wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
    EXPECT_TRUE(wxImage(wxString::FromUTF8(dir.File("pic.BMP")), wxBITMAP_TYPE_BMP).IsOk());
    EXPECT_TRUE(reports.messages.empty());
}

// Binary Import reads back what Export Data wrote with the same options,
// shows it at once and marks the graphic modified; the file stays its own.
TEST_F(ExportCommands, BinaryImportReadsTheBinExportBack) {
    TheFrame& f = Open("\nRememberImportImagePath=1;\n");
    f.outputOptions.interleave = InterleaveFrames;
    f.outputOptions.maskFirst = 1;
    ChooseFile(
        f, IdExportData, dir.File("gfx"), 0,
        {"Choose a file name to save", "", "ship", dataWildcards[0], wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
    const std::vector<uint8_t> original = Contents(*f.currentGraphic);
    for (CellPlane* p = f.currentGraphic->firstFrame; p; p = p->next) {
        std::fill(p->cells.begin(), p->cells.end(), 0);
        std::fill(p->mask->cells.begin(), p->mask->cells.end(), 0);
    }
    f.currentGraphic->modified = 0;
    f.lastMouseX = 4;
    const wxString title = f.GetTitle();
    ChooseFile(f, IdBinaryImport, dir.File("gfx.bin"), 0,
               {"Select a binary file", "", "", binaryWildcard, wxFD_OPEN});
    EXPECT_EQ(Contents(*f.currentGraphic), original);
    EXPECT_EQ(f.currentGraphic->modified, 1);
    EXPECT_EQ(f.lastMouseX, -1);
    EXPECT_EQ(f.importImagePath, dir.Path() + "/");
    EXPECT_EQ(f.GetTitle(), title);
    EXPECT_EQ(f.currentGraphic->path, dir.File("ship.brx"));
    EXPECT_EQ(f.currentGraphic->name, "ship");
    // The frame on the canvas is rendered from its new cells at x1 to x3.
    const CellPlane& shown = *f.currentPlane;
    for (int k = 0; k < ZoomBitmapCount; ++k) {
        const uint8_t* p = shown.bitmaps[k]->At(0, 0);
        const Attribute a = shown.cells[8];
        const int colour = ((shown.cells[0] & 0x80) ? a & 7 : (a >> 3) & 7) + ((a & 0x40) ? 8 : 0);
        EXPECT_EQ((Rgb{p[0], p[1], p[2]}), normalPalette[colour]) << k;
    }
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(ExportCommands, RefusedBinaryImportChangesNothing) {
    TheFrame& f = Open("\n");
    dir.Write("short.bin", std::vector<uint8_t>(10, 0xFF));
    const std::vector<uint8_t> before = Contents(*f.currentGraphic);
    f.currentGraphic->modified = 0;
    ChooseFile(f, IdBinaryImport, dir.File("short.bin"), 1,
               {"Select a binary file", "", "", binaryWildcard, wxFD_OPEN});
    EXPECT_EQ(Contents(*f.currentGraphic), before);
    EXPECT_EQ(f.currentGraphic->modified, 0);
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0].text.rfind("Size: 10, expected: ", 0), 0u) << reports.messages[0].text;

    // Cancel leaves even the stroke marker alone.
    f.lastMouseX = 9;
    ChooseFile(f, IdBinaryImport, "", 0, {"Select a binary file", "", "", binaryWildcard, wxFD_OPEN},
               wxID_CANCEL);
    EXPECT_EQ(f.lastMouseX, 9);
}

TEST_F(ExportCommands, WithoutAGraphicNoDialogOpens) {
    TheFrame& f = Start("\n");
    ModalAnswer none({});
    for (int id : {IdExportData, IdExportImage, IdBinaryImport}) Command(f, id);
}

// As a user does it: D over the canvas, the path typed into GTK's own file
// chooser and Enter; E opens the image dialog the same way.
TEST_F(ExportCommands, KeysOpenTheRealFileChooser) {
    TheFrame& f = Open("\nDefaultExport=2;\n");
    FocusCanvas(f);
    const std::string typed = dir.File("typed");
    auto typePath = [typed](wxDialog& d) {
        // The first chooser of a process takes a while to come up; the
        // pointer is moved onto it, as the keys go where the pointer is.
        EXPECT_TRUE(AwaitKeyboard(d, WaitLimitMs)) << "the file chooser never took the keyboard";
        wxUIActionSimulator sim;
        sim.Char('A', wxMOD_CONTROL);
        sim.Text(typed.c_str());
        auto* chooser = reinterpret_cast<GtkFileChooser*>(d.GetHandle());
        WaitUntil("the chooser's name field holding " + typed, [&] {
            gchar* name = gtk_file_chooser_get_current_name(chooser);
            const bool typedIn = name && typed == name;
            g_free(name);
            return typedIn;
        });
        sim.Char(WXK_RETURN);
        // GTK closes the chooser once it has looked at the folder; if it
        // never does, the dialog is cancelled so that the test goes on.
        wxWeakRef<wxDialog> dialog(&d);
        auto* timer = new wxTimer;
        timer->Bind(wxEVT_TIMER, [dialog, timer](wxTimerEvent&) {
            if (dialog && dialog->IsModal()) {
                ADD_FAILURE() << "Enter did not close the file chooser";
                dialog->EndModal(wxID_CANCEL);
            }
            wxTheApp->CallAfter([timer] { delete timer; });
        });
        timer->StartOnce(5000);
    };
    {
        ModalAnswer answer({typePath});
        wxUIActionSimulator sim;
        sim.Char('D');
        WaitUntil("the chooser of D shown and closed",
                  [&] { return answer.shown == 1 && !OpenModalDialog(); });
    }
    EXPECT_EQ(dir.Read("typed.c"), LayerExport(f, "ref.c"));
    {
        ModalAnswer answer({typePath});
        wxUIActionSimulator sim;
        sim.Char('E');
        WaitUntil("the chooser of E shown and closed",
                  [&] { return answer.shown == 1 && !OpenModalDialog(); });
    }
    EXPECT_TRUE(wxImage(wxString::FromUTF8(dir.File("typed.png")), wxBITMAP_TYPE_PNG).IsOk());
}

}  // namespace
