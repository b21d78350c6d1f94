// The main window under a window manager: its start size holds every tool,
// and the user can make it as small and as large as its limits allow.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "support/window_manager.h"
#include "support/wx_print.h"

namespace {

// Every warning GLib, GDK or GTK logs while the object lives.
class GtkWarnings {
public:
    GtkWarnings() {
        for (const char* domain : domains_)
            ids_.push_back(g_log_set_handler(
                domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL), Record,
                &messages));
    }
    ~GtkWarnings() {
        for (size_t i = 0; i < ids_.size(); ++i) g_log_remove_handler(domains_[i], ids_[i]);
    }
    std::vector<std::string> messages;

private:
    static void Record(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer data) {
        static_cast<std::vector<std::string>*>(data)->push_back(std::string(domain ? domain : "") + ": " +
                                                                message);
    }
    const char* const domains_[4] = {"Gtk", "Gdk", "GLib", "GLib-GObject"};
    std::vector<guint> ids_;
};

GtkToolbar* ToolbarOf(TheFrame& f) {
    GtkWidget* bar = f.toolBar->GetHandle();
    if (!GTK_IS_TOOLBAR(bar)) bar = gtk_bin_get_child(GTK_BIN(bar));
    return GTK_TOOLBAR(bar);
}

// The tools GTK has moved into its overflow menu.
std::vector<int> HiddenTools(TheFrame& f) {
    std::vector<int> hidden;
    GtkToolbar* bar = ToolbarOf(f);
    for (int pos = 0; pos < gtk_toolbar_get_n_items(bar); ++pos) {
        const wxToolBarToolBase* tool = f.toolBar->GetToolByPos(pos);
        if (!tool->IsSeparator() &&
            !gtk_widget_get_child_visible(GTK_WIDGET(gtk_toolbar_get_nth_item(bar, pos))))
            hidden.push_back(tool->GetId());
    }
    return hidden;
}

class WindowSize : public FrameTest {
protected:
    WindowManager manager;
};

TEST_F(WindowSize, StartsHoldingEveryToolAndResizesWithinTheLimits) {
    ASSERT_TRUE(manager.Running()) << "openbox is needed on the test display";
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"no settings file", std::nullopt},
        {"a 1000 x 700 canvas area", std::string("\nSize_wx=1000;\nSize_wy=700;\n")},
    };
    for (const auto& [name, settings] : cases) {
        SCOPED_TRACE(name);
        TheFrame& f = Start(settings);
        f.Show();
        AwaitShown(f);
        const wxSize start = f.GetSize();
        EXPECT_GE(f.scroller->GetClientSize().x, f.windowWidth);
        EXPECT_GE(f.scroller->GetClientSize().y, f.windowHeight);
        EXPECT_EQ(HiddenTools(f), std::vector<int>{});

        GtkWarnings warnings;
        WindowManager::RequestSize(f, 300, 200);
        EXPECT_EQ(f.GetSize(), wxSize(470, 260)) << "started at " << start.x << " x " << start.y;
        // What does not fit is cut off; the canvas area keeps the width there is.
        EXPECT_EQ(f.scroller->GetSize().x, f.GetClientSize().x - 4);
        EXPECT_GT(f.scroller->GetSize().y, 0);
        EXPECT_FALSE(HiddenTools(f).empty());

        WindowManager::RequestSize(f, 5000, 3000);
        EXPECT_EQ(f.GetSize(), wxSize(4096, 2048));
        EXPECT_EQ(HiddenTools(f), std::vector<int>{});

        WindowManager::RequestSize(f, start.x, start.y);
        EXPECT_EQ(f.GetSize(), start);
        EXPECT_EQ(warnings.messages, std::vector<std::string>{});

        DestroyFrame();
    }
}
}  // namespace
