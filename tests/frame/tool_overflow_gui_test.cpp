// GTK's overflow menu of a narrow tool bar: each hidden tool's entry names
// the tool with its tooltip text, shows its picture and runs it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "frame/resources.h"
#include "support/window_manager.h"

namespace {

// What one overflow-menu entry shows: the text of all its labels joined in tree order, and the
// pixbuf of its last image that stores one (null if none does).
struct EntryContent {
    std::string text;
    GdkPixbuf* picture = nullptr;
};

// Walks the entry's widget tree depth first, so a label or image nested at any depth is found;
// images holding an icon name or other storage are ignored and leave the picture null, which
// ShowsBitmap rejects.
void Collect(GtkWidget* widget, EntryContent& content) {
    if (GTK_IS_LABEL(widget)) content.text += gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_PIXBUF)
        content.picture = gtk_image_get_pixbuf(GTK_IMAGE(widget));
    if (GTK_IS_CONTAINER(widget)) {
        // The returned list belongs to the caller and is freed below; the child widgets themselves
        // are not.
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next) Collect(GTK_WIDGET(c->data), content);
        g_list_free(children);
    }
}

// The pixbuf shows the bitmap: same size and the same colour everywhere.
bool ShowsBitmap(GdkPixbuf* pixbuf, const wxBitmap& bitmap) {
    const wxImage want = bitmap.ConvertToImage();
    if (pixbuf == nullptr || gdk_pixbuf_get_width(pixbuf) != want.GetWidth() ||
        gdk_pixbuf_get_height(pixbuf) != want.GetHeight())
        return false;
    // Rows are addressed by rowstride, since a row may hold padding beyond width times channels.
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < want.GetHeight(); ++y)
        for (int x = 0; x < want.GetWidth(); ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            // Where both sides are fully transparent the colour bytes carry no meaning and are not
            // compared; alpha is otherwise not checked.
            if (channels == 4 && p[3] == 0 && want.IsTransparent(x, y)) continue;
            if (p[0] != want.GetRed(x, y) || p[1] != want.GetGreen(x, y) || p[2] != want.GetBlue(x, y))
                return false;
        }
    return true;
}

class ToolOverflow : public FrameTest {
protected:
    WindowManager manager;
};

TEST_F(ToolOverflow, HiddenToolsAreNamedShownAndRun) {
    TheFrame& f = Start("\n");
    f.Show();
    AwaitShown(f);
    // At 470 pixels wide the bar cannot hold every tool, so GTK moves the last ones into its
    // overflow menu.
    WindowManager::RequestSize(f, 470, 300);

    std::vector<int> ran;
    f.Bind(wxEVT_TOOL, [&ran](wxCommandEvent& e) { ran.push_back(e.GetId()); });
    GtkWidget* barWidget = f.toolBar->GetHandle();
    // The tool bar's handle may be a wrapper whose single child is the GtkToolbar itself.
    if (!GTK_IS_TOOLBAR(barWidget)) barWidget = gtk_bin_get_child(GTK_BIN(barWidget));
    GtkToolbar* bar = GTK_TOOLBAR(barWidget);
    int hidden = 0;
    // GTK item and wx tool are paired by the same position on the bar.
    for (int pos = 0; pos < gtk_toolbar_get_n_items(bar); ++pos) {
        GtkToolItem* item = gtk_toolbar_get_nth_item(bar, pos);
        const wxToolBarToolBase* tool = f.toolBar->GetToolByPos(pos);
        // Only items GTK hid for lack of room (child-visible off) appear in the overflow menu.
        if (tool->IsSeparator() || gtk_widget_get_child_visible(GTK_WIDGET(item))) continue;
        ++hidden;
        SCOPED_TRACE(tool->GetShortHelp().utf8_string());
        // What GTK puts into the overflow menu for this tool.
        GtkWidget* entry = gtk_tool_item_retrieve_proxy_menu_item(item);
        ASSERT_NE(entry, nullptr);
        EntryContent content;
        Collect(entry, content);
        EXPECT_EQ(content.text, tool->GetShortHelp().utf8_string());
        EXPECT_TRUE(ShowsBitmap(content.picture, tool->GetNormalBitmap()));
        EXPECT_TRUE(gtk_widget_get_sensitive(entry));
        ran.clear();
        // Activating the entry must send exactly one wxEVT_TOOL with the tool's id, collected by
        // the handler bound above.
        gtk_menu_item_activate(GTK_MENU_ITEM(entry));
        EXPECT_EQ(ran, std::vector<int>{tool->GetId()});

        // A disabled tool's entry is disabled and runs nothing.
        f.toolBar->EnableTool(tool->GetId(), false);
        // Fetched again after disabling, so the sensitivity seen is the one that follows the
        // change.
        entry = gtk_tool_item_retrieve_proxy_menu_item(item);
        EXPECT_FALSE(gtk_widget_get_sensitive(entry));
        ran.clear();
        gtk_menu_item_activate(GTK_MENU_ITEM(entry));
        EXPECT_EQ(ran, std::vector<int>{});
        f.toolBar->EnableTool(tool->GetId(), true);
    }
    // The last tools do not fit a bar 470 pixels wide.
    EXPECT_GE(hidden, 3);
}
}  // namespace
