// Every dialog of the program fits its controls on GTK: each control gets
// at least the room GTK asks for, the sort list shows all its rows, the
// titles have room, and opening any dialog puts nothing on GTK's log.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_ids.h"
#include "frame/dismiss_dialog.h"
#include "frame/frame_fixture.h"
#include "frame/modal_answer.h"
#include "frame/output_options_dialog.h"
#include "support/modal_watch.h"

namespace {

// Everything written to the process's standard error while it lives (GTK
// logs there), passed on to the real one when it ends.
class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = dup(2);
        if (file_) dup2(fileno(file_), 2);
    }
    ~StderrCapture() { Stop(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // The lines that hold one of the marks.
    std::vector<std::string> Lines(const std::vector<std::string>& marks) {
        Stop();
        std::vector<std::string> found;
        std::istringstream in(text_);
        for (std::string line; std::getline(in, line);)
            for (const std::string& mark : marks)
                if (line.find(mark) != std::string::npos) {
                    found.push_back(line);
                    break;
                }
        return found;
    }

private:
    void Stop() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
        if (!file_) return;
        std::rewind(file_);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text_.append(buffer, n);
        std::fclose(file_);
        file_ = nullptr;
        std::fputs(text_.c_str(), stderr);
    }

    std::FILE* file_;
    int saved_ = -1;
    std::string text_;
};

const std::vector<std::string> GtkComplaints = {"Gtk-CRITICAL",          "Gtk-WARNING",
                                                "Gdk-CRITICAL",          "Gdk-WARNING",
                                                "GLib-GObject-CRITICAL", "GLib-GObject-WARNING"};

// Every widget on the screen inside widget that GTK gave less room than it
// asks for at least: those cut off their own parts.
void CollectSqueezed(GtkWidget* widget, std::vector<std::string>& squeezed) {
    if (!gtk_widget_get_mapped(widget)) return;
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    gint minWidth = 0, minHeight = 0;
    gtk_widget_get_preferred_width(widget, &minWidth, nullptr);
    gtk_widget_get_preferred_height_for_width(widget, a.width, &minHeight, nullptr);
    // A list inside a scrolled window is meant to be smaller than its rows.
    GtkWidget* parent = gtk_widget_get_parent(widget);
    const bool scrolled = parent && GTK_IS_SCROLLED_WINDOW(parent) && GTK_IS_SCROLLABLE(widget);
    if (!scrolled && (a.width < minWidth || a.height < minHeight)) {
        std::ostringstream s;
        s << G_OBJECT_TYPE_NAME(widget) << " " << a.width << " x " << a.height << " < " << minWidth << " x "
          << minHeight;
        if (GTK_IS_LABEL(widget)) s << " \"" << gtk_label_get_text(GTK_LABEL(widget)) << "\"";
        squeezed.push_back(s.str());
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                CollectSqueezed(child, *static_cast<std::vector<std::string>*>(data));
            },
            &squeezed);
}

// The label inside widget that shows text, or nullptr; the search takes
// GTK's internal children too.
GtkLabel* LabelShowing(GtkWidget* widget, const char* text) {
    if (GTK_IS_LABEL(widget) && std::string(gtk_label_get_text(GTK_LABEL(widget))) == text)
        return GTK_LABEL(widget);
    GtkLabel* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        struct Search {
            const char* text;
            GtkLabel** found;
        } search = {text, &found};
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                auto* s = static_cast<Search*>(data);
                if (!*s->found) *s->found = LabelShowing(child, s->text);
            },
            &search);
    }
    return found;
}

// The dialog's title shows whole in a title bar as GTK draws one for it
// (under Wayland, or any desktop that leaves the decorations to GTK): a
// header bar with the title and the window's buttons, measured by GTK,
// within the dialog's width.
::testing::AssertionResult TitleShownWhole(wxDialog& d) {
    const std::string title = d.GetTitle().utf8_string();
    GtkWindow* window = GTK_WINDOW(d.GetHandle());
    GtkWidget* offscreen = gtk_offscreen_window_new();
    gtk_window_set_type_hint(GTK_WINDOW(offscreen), gtk_window_get_type_hint(window));
    gtk_window_set_resizable(GTK_WINDOW(offscreen), gtk_window_get_resizable(window));
    gtk_window_set_deletable(GTK_WINDOW(offscreen), gtk_window_get_deletable(window));
    gtk_window_set_icon(GTK_WINDOW(offscreen), gtk_window_get_icon(window));
    GtkWidget* bar = gtk_header_bar_new();
    GtkStyleContext* style = gtk_widget_get_style_context(bar);
    gtk_style_context_add_class(style, GTK_STYLE_CLASS_TITLEBAR);
    gtk_style_context_add_class(style, "default-decoration");
    gtk_header_bar_set_title(GTK_HEADER_BAR(bar), title.c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
    gtk_container_add(GTK_CONTAINER(offscreen), bar);
    gtk_widget_show_all(offscreen);
    gint natural = 0;
    gtk_widget_get_preferred_width(bar, nullptr, &natural);
    const bool labelled = LabelShowing(bar, title.c_str()) != nullptr;
    gtk_widget_destroy(offscreen);
    if (!labelled) return ::testing::AssertionFailure() << "the built title bar shows no title";
    if (d.GetSize().x < natural)
        return ::testing::AssertionFailure()
               << "the dialog is " << d.GetSize().x << " px wide; a title bar for \"" << title << "\" takes "
               << natural << " px";
    return ::testing::AssertionSuccess();
}

class DialogFit : public FrameTest {
protected:
    // A graphic of three frames on the screen, for the commands that need one.
    TheFrame& Open() {
        TheFrame& f = Start("\nWarn_closefile=1;\nWarn_spriteremove=1;\n");
        f.AddGraphic(new Graphic(16, 16, false, 1), false);
        Command(IdInsertNextFrame);
        Command(IdInsertNextFrame);
        f.currentGraphic->modified = 1;
        f.Show();
        EXPECT_TRUE(PumpUntil([&f] { return gtk_widget_get_mapped(f.GetHandle()); }, 3000));
        return f;
    }

    // Runs open, which shows one dialog; once it is on the screen and its
    // size has settled, check runs on it, then Escape closes it.
    static void ShowAndClose(const std::function<void()>& open, const std::function<void(wxDialog&)>& check) {
        ModalAnswer answer({[check](wxDialog& d) {
            GtkAllocation last = {};
            int steady = 0;
            const bool settled = PumpUntil(
                [&] {
                    if (!OnScreen(d)) return false;
                    GtkAllocation a;
                    gtk_widget_get_allocation(d.GetHandle(), &a);
                    steady = a.width == last.width && a.height == last.height ? steady + 1 : 0;
                    last = a;
                    return steady >= 3;
                },
                5000);
            EXPECT_TRUE(settled) << "the dialog did not come on the screen and settle";
            if (settled) check(d);
            DismissWithEscape(d);
        }});
        open();
    }

    static std::vector<std::string> Squeezed(wxDialog& d) {
        std::vector<std::string> squeezed;
        CollectSqueezed(d.GetHandle(), squeezed);
        return squeezed;
    }
};

TEST_F(DialogFit, NewShowsWholeSpinFieldsUnderItsWholeTitle) {
    TheFrame& f = Open();
    ShowAndClose([&] { Command(IdNew); },
                 [](wxDialog& d) {
                     EXPECT_EQ(d.GetTitle(), "New Graph Properties");
                     EXPECT_EQ(Squeezed(d), std::vector<std::string>{});
                     for (int id : {2103, 2104}) {
                         auto* spin = dynamic_cast<wxSpinCtrl*>(d.FindWindow(id));
                         ASSERT_NE(spin, nullptr);
                         EXPECT_GE(spin->GetSize().x, 100) << "the given width is the least";
                     }
                     EXPECT_TRUE(TitleShownWhole(d));
                     // With no window manager the keyboard follows the pointer
                     // to the dialog, a moment after it shows.
                     EXPECT_TRUE(AwaitKeyboard(d, 3000)) << "the dialog did not take the keyboard";
                     wxWindow* const sizeX = d.FindWindow(2103);
                     EXPECT_TRUE(PumpUntil([sizeX] { return wxWindow::FindFocus() == sizeX; }, 1000))
                         << "the focus starts in Size X";
                 });
    EXPECT_EQ(f.graphicCount, 1) << "Escape cancelled";
}

TEST_F(DialogFit, OutputOptionsShowsEveryRowOfTheSortListAndTheWholeBoxLabel) {
    TheFrame& f = Open();
    ShowAndClose([&] { f.ShowOutputOptions(); },
                 [](wxDialog& d) {
                     EXPECT_EQ(Squeezed(d), std::vector<std::string>{});
                     auto* list = dynamic_cast<wxListBox*>(d.FindWindow(IdSortList));
                     ASSERT_NE(list, nullptr);
                     EXPECT_GE(list->GetCountPerPage(), 5);
                     EXPECT_GE(list->GetSize().x, 80);
                     EXPECT_GE(list->GetSize().y, 75);
                     GtkWidget* box = list->GetParent()->GetHandle();
                     ASSERT_TRUE(GTK_IS_FRAME(box));
                     GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(box));
                     EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Byte sort priority");
                     gint natural = 0;
                     gtk_widget_get_preferred_width(label, nullptr, &natural);
                     EXPECT_GE(gtk_widget_get_allocated_width(label), natural) << "the label is cut";
                     EXPECT_TRUE(TitleShownWhole(d));
                 });
}

// Every dialog of the program, opened and closed with Escape, after the
// main window came up: nothing on GTK's log, no control squeezed, room for
// every title.
TEST_F(DialogFit, NoDialogPutsAnythingOnGtksLog) {
    StderrCapture log;
    TheFrame& f = Open();
    const struct {
        const char* what;
        std::function<void()> open;
    } dialogs[] = {
        {"New", [&] { Command(IdNew); }},
        {"Output options", [&] { Command(IdOutputOptions); }},
        {"Effects options", [&] { Command(IdEffectsOptions); }},
        {"Move frame", [&] { Command(IdMoveFrame); }},
        {"Go to frame", [&] { Command(IdGoToFrame); }},
        {"Rename", [&] { Command(IdRename); }},
        {"Remove frame's question", [&] { Command(IdRemoveFrame); }},
        {"Close's question", [&] { Command(IdCloseGraphic); }},
        {"About", [&] { Command(IdAbout); }},
        {"a message box",
         [] { wxMessageBox("Can't open more than 12 graphics", "Brixelo_QX", wxOK | wxCENTRE); }},
        {"Load", [&] { Command(IdLoad); }},
        {"Save", [&] { Command(IdSave); }},
        {"Export Image", [&] { Command(IdExportImage); }},
        {"Export Data", [&] { Command(IdExportData); }},
        {"Binary Import", [&] { Command(IdBinaryImport); }},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.what);
        ShowAndClose(dialog.open, [](wxDialog& d) {
            // GTK's own boxes lay themselves out.
            if (!GTK_IS_DIALOG(d.GetHandle())) {
                EXPECT_EQ(Squeezed(d), std::vector<std::string>{});
                EXPECT_TRUE(TitleShownWhole(d));
            }
        });
    }
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.frameCount, 3);
    EXPECT_EQ(log.Lines(GtkComplaints), std::vector<std::string>{});
}

}  // namespace
