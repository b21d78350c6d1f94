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
        PumpEvents(300);
        return f;
    }

    // Runs open, which shows one dialog; once it is on the screen check
    // runs on it, then Escape closes it.
    static void ShowAndClose(const std::function<void()>& open, const std::function<void(wxDialog&)>& check) {
        ModalAnswer answer({[check](wxDialog& d) {
            PumpEvents(400);
            check(d);
            DismissWithEscape(d);
        }});
        open();
    }

    static std::vector<std::string> Squeezed(wxDialog& d) {
        std::vector<std::string> squeezed;
        CollectSqueezed(d.GetHandle(), squeezed);
        return squeezed;
    }

    // The title in bold beside room for four title-bar buttons of its height.
    static int TitleRoom(wxDialog& d) {
        const wxFont bold = d.GetFont().Bold();
        int w = 0, h = 0;
        d.GetTextExtent(d.GetTitle(), &w, &h, nullptr, nullptr, &bold);
        return w + 4 * h;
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
                     EXPECT_GE(d.GetClientSize().x, TitleRoom(d));
                     EXPECT_EQ(wxWindow::FindFocus(), d.FindWindow(2103)) << "the focus starts in Size X";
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
                     EXPECT_GE(d.GetClientSize().x, TitleRoom(d));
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
                EXPECT_GE(d.GetClientSize().x, TitleRoom(d)) << "no room for the title";
            }
        });
    }
    EXPECT_EQ(f.graphicCount, 1);
    EXPECT_EQ(f.frameCount, 3);
    EXPECT_EQ(log.Lines(GtkComplaints), std::vector<std::string>{});
}

}  // namespace
