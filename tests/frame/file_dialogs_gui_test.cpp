// The file dialogs as GTK shows them: no save or export replaces a file
// without a yes, and every filter lists files whatever their letter case.
// Keys go to the canvas and to the real chooser and question.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "frame/modal_answer.h"
#include "support/modal_watch.h"

namespace {

constexpr int UpMs = 8000;  // the first chooser of a process takes a while to come

// Ends every dialog when one did not come to the keyboard, so that the test
// fails now rather than at the watch's limit.
bool AwaitOrCancel(wxDialog& d) {
    if (AwaitKeyboard(d, UpMs)) return true;
    ADD_FAILURE() << "\"" << d.GetTitle().utf8_string() << "\" did not take the keyboard";
    CancelModalWindows();
    return false;
}

// Once the chooser has the keyboard, presses keys into it.
ModalAnswer::Action InChooser(std::function<void(wxUIActionSimulator&)> keys) {
    return [keys](wxDialog& d) {
        EXPECT_NE(dynamic_cast<wxFileDialog*>(&d), nullptr) << "not the file chooser";
        if (!AwaitOrCancel(d)) return;
        wxUIActionSimulator sim;
        keys(sim);
    };
}
ModalAnswer::Action AcceptInChooser() {
    return InChooser([](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); });
}

// Notes the question's text, then answers it with key.
ModalAnswer::Action AnswerQuestion(wxString* asked, int key) {
    return [asked, key](wxDialog& d) {
        if (auto* question = dynamic_cast<wxMessageDialog*>(&d)) *asked = question->GetMessage();
        if (AwaitOrCancel(d)) wxUIActionSimulator().Char(key);
    };
}

// The chooser's window, once GTK's question inside it has been answered
// and is gone.
std::function<GtkWindow*()> ChooserAfter(const KeysWhenUp& question) {
    return [&question]() -> GtkWindow* {
        wxDialog* d = OpenModalDialog();
        if (!question.Typed() || ToolkitQuestion() || !d || !GTK_IS_WINDOW(d->GetHandle())) return nullptr;
        return GTK_WINDOW(d->GetHandle());
    };
}

// The rows of the chooser's file list, once it has read its folder.
int ListedRows(wxDialog& d) {
    std::function<GtkTreeView*(GtkWidget*)> find = [&find](GtkWidget* w) -> GtkTreeView* {
        if (GTK_IS_TREE_VIEW(w)) return GTK_TREE_VIEW(w);
        GtkTreeView* found = nullptr;
        if (GTK_IS_CONTAINER(w)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(w));
            for (GList* c = children; c && !found; c = c->next) found = find(GTK_WIDGET(c->data));
            g_list_free(children);
        }
        return found;
    };
    GtkTreeView* list = find(d.GetHandle());
    GtkTreeModel* model = list ? gtk_tree_view_get_model(list) : nullptr;
    return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

GtkFileChooser* ChooserOf(wxDialog& d) {
    auto* widget = static_cast<GtkWidget*>(d.GetHandle());
    return widget && GTK_IS_FILE_CHOOSER(widget) ? GTK_FILE_CHOOSER(widget) : nullptr;
}

class FileDialogs : public FrameTest {
protected:
    // Folders start in dir without a final "/", so that a folder kept after
    // a dialog shows as dir + "/".
    TheFrame& Open(const std::string& more = "", const std::vector<std::string>& files = {}) {
        const std::string d = dir.Path();
        TheFrame& f =
            Start("\nSavePath=" + d + ";\nExportImagePath=" + d + ";\nExportDataPath=" + d +
                      ";\nOpenFilePath=" + d + ";\nImportImagePath=" + d +
                      ";\nRememberSavePath=1;\nRememberExportImagePath=1;\nRememberExportDataPath=1;"
                      "\nSave_showdialog=0;\nDefaultExport=0;\n" +
                      more,
                  files);
        return f;
    }

    // A graphic "hero" without a file and with unsaved changes.
    Graphic* AddHero(TheFrame& f, int w = 16, int h = 16) {
        auto* g = new Graphic(w, h, false, 1);
        g->name = "hero";
        g->firstFrame->SetPixel(1, 1, true);
        f.AddGraphic(g, false);
        g->modified = 1;
        return g;
    }

    // Presses key over the canvas; each dialog that opens is answered by
    // the next action. The wait ends when every dialog has come and gone.
    void Press(TheFrame& f, int key, int modifiers, std::vector<ModalAnswer::Action> actions) {
        f.canvas->SetFocus();
        ASSERT_TRUE(PumpUntil([&f] { return wxWindow::FindFocus() == f.canvas; }, 2000));
        const size_t count = actions.size();
        ModalAnswer answer(std::move(actions));
        wxUIActionSimulator().Char(key, modifiers);
        EXPECT_TRUE(PumpUntil([&] { return answer.shown == count && !OpenModalDialog(); }, 3 * UpMs))
            << answer.shown << " of " << count << " dialogs came and went";
    }

    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.insert(e.path().filename().string());
        return names;
    }
};

// What a command writes for the graphic, made by the file layer itself.
using Reference = std::function<bool(TheFrame&, const std::string&)>;

bool Export(TheFrame& f, const std::string& path) {
    const OutputOptions& o = f.outputOptions;
    const int* s = o.sortPriorities;
    return f.currentGraphic->ExportData(path, o.dataOutputted, s[0], s[1], s[2], s[3], s[4], o.maskFirst,
                                        o.asmType, 0, o.zigZag, o.attrMask, o.AttrMaskByte(), o.interleave,
                                        o.z88dkSize, o.noLabel);
}

// A 16 × 16 graphic with the current one's cells, saved by the file layer.
bool SaveCopy(TheFrame& f, const std::string& path) {
    Graphic copy(16, 16, false, 1);
    copy.firstFrame->cells = f.currentGraphic->firstFrame->cells;
    return copy.SaveToFile(path);
}

// Save, Fast Save's dialog, Export Image and Export Data, each with the
// proposed name "hero" accepted over an existing file of the final name:
// Escape at the question changes nothing at all, Enter (Yes) replaces it.
TEST_F(FileDialogs, NoSaveOrExportReplacesAFileUnasked) {
    struct Case {
        const char* command;
        int key, modifiers;
        const char* file;
        std::string TheFrame::*folder;
        bool save;  // a save ties the graphic to the file; an export does not
        Reference reference;
    };
    const Case cases[] = {
        {"Save", 'S', wxMOD_NONE, "hero.brx", &TheFrame::savePath, true, SaveCopy},
        {"Fast Save", 'S', wxMOD_CONTROL, "hero.brx", &TheFrame::savePath, true, SaveCopy},
        {"Export Image", 'E', wxMOD_NONE, "hero.png", &TheFrame::exportImagePath, false,
         [](TheFrame& f, const std::string& p) { return f.currentGraphic->ExportImage(p, 1); }},
        {"Export Data", 'D', wxMOD_NONE, "hero.bin", &TheFrame::exportDataPath, false, Export},
    };
    const std::vector<uint8_t> old = {'o', 'l', 'd', 0, 0xFF};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TheFrame& f = Open();
        AddHero(f);
        FocusCanvas(f);
        dir.Write(c.file, old);
        const std::set<std::string> before = Entries();

        wxString asked;
        Press(f, c.key, c.modifiers, {AcceptInChooser(), AnswerQuestion(&asked, WXK_ESCAPE)});
        EXPECT_EQ(asked.utf8_string(), dir.File(c.file) + " already exists. Replace it?");
        EXPECT_EQ(dir.Read(c.file), old);
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(f.GetTitle(), "hero");
        EXPECT_EQ(f.currentGraphic->path, "");
        EXPECT_EQ(f.currentGraphic->name, "hero");
        EXPECT_EQ(f.currentGraphic->modified, 1);
        EXPECT_EQ(f.*c.folder, dir.Path());  // as after a cancelled dialog

        Press(f, c.key, c.modifiers, {AcceptInChooser(), AnswerQuestion(&asked, WXK_RETURN)});
        TempDir fresh;
        ASSERT_TRUE(c.reference(f, fresh.File(c.file)));
        EXPECT_EQ(dir.Read(c.file), fresh.Read(c.file));
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(f.*c.folder, dir.Path() + "/");
        EXPECT_EQ(f.currentGraphic->path, c.save ? dir.File(c.file) : "");
        EXPECT_EQ(f.currentGraphic->modified, c.save ? 0 : 1);
        EXPECT_TRUE(reports.messages.empty());
        std::filesystem::remove(dir.File(c.file));
        DestroyFrame();
    }
}

// The full name typed: GTK's own question came for it, Enter there replaces
// the file, and no second question follows (one would fail the test).
// Appending never asks.
TEST_F(FileDialogs, GtksQuestionIsEnoughAndAppendingNeverAsks) {
    TheFrame& f = Open();
    AddHero(f);
    FocusCanvas(f);
    dir.Write("hero.brx", std::string("old"));
    const std::string typed = dir.File("hero.brx");
    KeysWhenUp replace(ToolkitQuestion, [](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); });
    Press(f, 'S', wxMOD_NONE, {InChooser([typed](wxUIActionSimulator& sim) {
              sim.Char('A', wxMOD_CONTROL);
              sim.Text(typed.c_str());
              sim.Char(WXK_RETURN);
          })});
    EXPECT_TRUE(replace.Typed()) << "GTK asked no question";
    EXPECT_EQ(f.currentGraphic->path, typed);
    EXPECT_EQ(dir.Read("hero.brx").size(), 14u + 4 * 9);

    f.outputOptions.appendFile = 1;
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    dir.Write("hero.bin", old);
    Press(f, 'D', wxMOD_NONE, {AcceptInChooser()});
    ASSERT_TRUE(Export(f, dir.File("once.bin")));
    std::vector<uint8_t> expected = old;
    const std::vector<uint8_t> once = dir.Read("once.bin");
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(dir.Read("hero.bin"), expected);
}

// An imported picture's made-up path names an existing .brx: Fast Save's
// chooser proposes that very name, so GTK's question is the one asked.
// Cancel there and in the chooser keeps the file; Replace writes it.
TEST_F(FileDialogs, FastSaveOverAnImportedPicturesFileIsAskedOnce) {
    wxInitAllImageHandlers();
    wxImage picture(16, 8);
    picture.SetRGB(wxRect(0, 0, 16, 8), 255, 0, 0);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(dir.File("red.png")), wxBITMAP_TYPE_PNG));
    dir.Write("red.brx", std::string("someone's file"));
    TheFrame& f = Open("", {dir.File("red.png")});
    ASSERT_EQ(f.currentGraphic->path, dir.File("red.brx"));
    const int modified = f.currentGraphic->modified;
    FocusCanvas(f);

    auto escape = [](wxUIActionSimulator& sim) { sim.Char(WXK_ESCAPE); };
    {
        KeysWhenUp cancel(ToolkitQuestion, escape);     // Cancel at GTK's question
        KeysWhenUp back(ChooserAfter(cancel), escape);  // then in the chooser
        Press(f, 'S', wxMOD_CONTROL, {AcceptInChooser()});
        EXPECT_TRUE(cancel.Typed()) << "GTK asked no question";
        EXPECT_TRUE(back.Typed());
    }
    EXPECT_EQ(dir.ReadText("red.brx"), "someone's file");
    EXPECT_EQ(f.currentGraphic->modified, modified);
    EXPECT_EQ(f.GetTitle(), "red");

    KeysWhenUp replace(ToolkitQuestion, [](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); });
    Press(f, 'S', wxMOD_CONTROL, {AcceptInChooser()});
    EXPECT_TRUE(replace.Typed()) << "GTK asked no question";
    EXPECT_EQ(dir.Read("red.brx").size(), 14u + 2 * 9);
    EXPECT_EQ(f.currentGraphic->modified, 0);
    EXPECT_TRUE(reports.messages.empty());
}

// Each dialog's GTK filters, as the shown chooser holds them: every pattern
// of the wildcard matches its extension in lower, upper and mixed case, and
// no filter lists everything but "Any file".
TEST_F(FileDialogs, EveryFilterOfEveryDialogMatchesAnyLetterCase) {
    struct Case {
        const char* command;
        int id;
        size_t filters;
    };
    const Case cases[] = {
        {"Load", IdLoad, 3},
        {"Image Import", IdImportImage, 9},
        {"Save", IdSave, 2},
        {"Fast Save", IdFastSave, 1},
        {"Export Image", IdExportImage, 6},
        {"Export Data", IdExportData, 3},
        {"Binary Import", IdBinaryImport, 2},
    };
    TheFrame& f = Open();
    AddHero(f, 256, 192);  // of screen size: Save offers both formats
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        int checked = 0;
        auto inspect = [&checked](wxDialog& d) {
            auto* dialog = dynamic_cast<wxFileDialog*>(&d);
            GtkFileChooser* chooser = ChooserOf(d);
            ASSERT_TRUE(dialog && chooser);
            wxArrayString descriptions, patterns;
            wxParseCommonDialogsFilter(dialog->GetWildcard(), descriptions, patterns);
            GSList* filters = gtk_file_chooser_list_filters(chooser);
            EXPECT_EQ(g_slist_length(filters), patterns.size());
            size_t n = 0;
            for (GSList* item = filters; item && n < patterns.size(); item = item->next, ++n) {
                auto* filter = GTK_FILE_FILTER(item->data);
                auto matches = [filter](const std::string& name) {
                    GtkFileFilterInfo info{};
                    info.contains = GtkFileFilterFlags(GTK_FILE_FILTER_DISPLAY_NAME);
                    info.display_name = name.c_str();
                    return gtk_file_filter_filter(filter, &info) != FALSE;
                };
                EXPECT_STREQ(gtk_file_filter_get_name(filter), descriptions[n].utf8_str().data());
                wxStringTokenizer tokens(patterns[n], ";");
                while (tokens.HasMoreTokens()) {
                    const std::string pattern = tokens.GetNextToken().Strip(wxString::both).utf8_string();
                    const std::string ext = pattern.substr(pattern.find('.') + 1);
                    if (ext == "*") {
                        EXPECT_TRUE(matches("ANY.Thing"));
                        continue;
                    }
                    std::string lower = ext, upper = ext, mixed = ext;
                    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
                    mixed[0] = char(mixed[0] == upper[0] ? lower[0] : upper[0]);
                    for (const std::string& e : {lower, upper, mixed}) {
                        EXPECT_TRUE(matches("HERO." + e)) << pattern << " on " << e;
                        EXPECT_TRUE(matches("hero." + e)) << pattern << " on " << e;
                    }
                    EXPECT_FALSE(matches("hero." + lower + "x")) << pattern;
                }
                ++checked;
            }
            g_slist_free(filters);
            d.EndModal(wxID_CANCEL);
        };
        ModalAnswer answer({inspect});
        Command(f, c.id);
        EXPECT_EQ(size_t(checked), c.filters);
    }
    EXPECT_TRUE(reports.messages.empty());
}

// Upper-case files are listed: each is chosen in the chooser's own list,
// with the arrow key and Enter, and opens.
TEST_F(FileDialogs, UpperCaseFilesAreListedAndChosenInTheList) {
    struct Case {
        const char* command;
        int key;
        const char* file;
    };
    const Case cases[] = {{"Load", 'L', "E.SCR"}, {"Load", 'L', "B.BRX"}, {"Image Import", 'I', "H.PNG"}};
    wxInitAllImageHandlers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir only;  // the file alone in its folder: the list's one entry
        const std::string path = only.File(c.file);
        Graphic source(256, 192, false, 1);
        source.firstFrame->SetPixel(0, 0, true);
        ASSERT_TRUE(std::string(c.file) == "H.PNG" ? source.ExportImage(path, 1) : source.SaveToFile(path));
        TheFrame& f = Start("\nOpenFilePath=" + only.Path() + "/;\nImportImagePath=" + only.Path() + "/;\n");
        FocusCanvas(f);
        Press(f, c.key, wxMOD_NONE, {[](wxDialog& d) {
                  if (!AwaitOrCancel(d)) return;
                  EXPECT_TRUE(PumpUntil([&d] { return ListedRows(d) > 0; }, UpMs)) << "the list stayed empty";
                  wxUIActionSimulator sim;
                  sim.Char(WXK_DOWN);
                  sim.Char(WXK_RETURN);
              }});
        ASSERT_EQ(f.graphicCount, 1) << c.file << " was not listed";
        EXPECT_EQ(f.currentGraphic->name, std::string(c.file, 1));
        EXPECT_EQ(f.currentGraphic->firstFrame->width, 256);
        DestroyFrame();
    }
}

// The filter chosen in the chooser still picks the extension a save adds.
TEST_F(FileDialogs, TheChosenFilterStillGivesItsExtension) {
    struct Case {
        const char* command;
        int key, filter;
        const char* written;
    };
    const Case cases[] = {{"Save", 'S', 1, "hero.brx"},
                          {"Save", 'S', 0, "hero.scr"},
                          {"Export Data", 'D', 2, "hero.c"},
                          {"Export Image", 'E', 3, "hero.pcx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TheFrame& f = Open();
        AddHero(f, 256, 192);
        FocusCanvas(f);
        const std::set<std::string> before = Entries();
        const int filter = c.filter;
        Press(f, c.key, wxMOD_NONE, {[filter](wxDialog& d) {
                  if (!AwaitOrCancel(d)) return;
                  GtkFileChooser* chooser = ChooserOf(d);
                  ASSERT_NE(chooser, nullptr);
                  // As a choice in the chooser's filter list makes it.
                  GSList* filters = gtk_file_chooser_list_filters(chooser);
                  gtk_file_chooser_set_filter(chooser,
                                              GTK_FILE_FILTER(g_slist_nth_data(filters, guint(filter))));
                  g_slist_free(filters);
                  wxUIActionSimulator().Char(WXK_RETURN);
              }});
        std::set<std::string> after = Entries();
        for (const std::string& name : before) after.erase(name);
        EXPECT_EQ(after, std::set<std::string>{c.written});
        EXPECT_TRUE(reports.messages.empty());
        DestroyFrame();
        for (const std::string& name : after) std::filesystem::remove(dir.File(name));
    }
}

// A graphic renamed with a folder separator keeps the name as typed, and
// each of Save, Fast Save, Export Image and Export Data proposes it as the
// plain file name "a_b" (wx would take "a/b" for a path and assert, which
// fails the test). Escape closes each chooser and changes nothing; Enter at
// Save writes a_b.scr in the save folder, and the name stays "a/b".
TEST_F(FileDialogs, ANameWithASlashIsProposedAsAPlainFileName) {
    struct Case {
        const char* command;
        int key, modifiers;
    };
    const Case cases[] = {{"Save", 'S', wxMOD_NONE},
                          {"Fast Save", 'S', wxMOD_CONTROL},
                          {"Export Image", 'E', wxMOD_NONE},
                          {"Export Data", 'D', wxMOD_NONE}};
    TheFrame& f = Open();
    AddHero(f, 256, 192);
    FocusCanvas(f);
    Press(f, WXK_F2, wxMOD_NONE, {[](wxDialog& d) {
              if (!AwaitOrCancel(d)) return;
              wxUIActionSimulator sim;
              sim.Text("a/b");
              sim.Char(WXK_RETURN);
          }});
    ASSERT_EQ(f.currentGraphic->name, "a/b");
    const std::set<std::string> before = Entries();
    // The name the chooser shows in its name field, then key.
    auto proposal = [](std::string* proposed, int key) {
        return [proposed, key](wxDialog& d) {
            if (!AwaitOrCancel(d)) return;
            GtkFileChooser* chooser = ChooserOf(d);
            EXPECT_NE(chooser, nullptr) << "not the file chooser";
            if (chooser) {
                gchar* name = gtk_file_chooser_get_current_name(chooser);
                *proposed = name ? name : "(none)";
                g_free(name);
            }
            wxUIActionSimulator().Char(key);
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string proposed;
        Press(f, c.key, c.modifiers, {proposal(&proposed, WXK_ESCAPE)});
        EXPECT_EQ(proposed, "a_b");
        EXPECT_EQ(f.currentGraphic->name, "a/b");
        EXPECT_EQ(f.GetTitle(), "a/b");
        EXPECT_EQ(f.currentGraphic->path, "");
        EXPECT_EQ(f.currentGraphic->modified, 1);
        EXPECT_EQ(Entries(), before);
    }

    std::string proposed;
    Press(f, 'S', wxMOD_NONE, {proposal(&proposed, WXK_RETURN)});
    EXPECT_EQ(f.currentGraphic->path, dir.File("a_b.scr"));
    std::set<std::string> after = Entries();
    for (const std::string& name : before) after.erase(name);
    EXPECT_EQ(after, std::set<std::string>{"a_b.scr"});
    // A screen save keeps the name, and relabels the graphic's entry with it.
    EXPECT_EQ(f.currentGraphic->name, "a/b");
    EXPECT_EQ(f.GetTitle(), "a/b");
    wxMenuItem* entry = f.fileMenu->FindItem(IdFirstGraphicEntry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetItemLabel(), "a/b\tCtrl-F1");
    EXPECT_TRUE(reports.messages.empty());
}

}  // namespace
