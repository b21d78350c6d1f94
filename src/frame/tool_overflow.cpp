#include "frame/tool_overflow.h"

#include <gtk/gtk.h>

namespace {
struct ToolRef {
    wxToolBar* toolBar;
    int id;
};

void DeleteToolRef(gpointer data, GClosure*) { delete static_cast<ToolRef*>(data); }

void OnEntryActivated(GtkMenuItem*, gpointer data) {
    const auto* ref = static_cast<const ToolRef*>(data);
    // The entry may outlive a change of the tool's state.
    if (ref->toolBar->GetToolEnabled(ref->id)) ref->toolBar->OnLeftClick(ref->id, false);
}

// GTK asks for the entry each time it fills the overflow menu, so the entry
// shows the tool as it is at that moment.
gboolean OnCreateMenuProxy(GtkToolItem* item, gpointer data) {
    const auto* ref = static_cast<const ToolRef*>(data);
    const wxToolBarToolBase* tool = ref->toolBar->FindById(ref->id);
    if (tool == nullptr) return FALSE;

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    const wxBitmap& bitmap = tool->GetNormalBitmap();
    if (bitmap.IsOk()) gtk_container_add(GTK_CONTAINER(box), gtk_image_new_from_pixbuf(bitmap.GetPixbuf()));
    gtk_container_add(GTK_CONTAINER(box), gtk_label_new(tool->GetShortHelp().utf8_str()));
    GtkWidget* entry = gtk_menu_item_new();
    gtk_container_add(GTK_CONTAINER(entry), box);
    gtk_widget_show_all(entry);
    gtk_widget_set_sensitive(entry, tool->IsEnabled());
    g_signal_connect_data(entry, "activate", G_CALLBACK(OnEntryActivated), new ToolRef(*ref), DeleteToolRef,
                          GConnectFlags(0));
    gtk_tool_item_set_proxy_menu_item(item, "brixelo-tool", entry);
    return TRUE;
}

// wx puts its GtkToolbar inside an event box.
GtkToolbar* GtkBarOf(wxToolBar* toolBar) {
    GtkWidget* bar = toolBar->GetHandle();
    if (GTK_IS_BIN(bar) && !GTK_IS_TOOLBAR(bar)) bar = gtk_bin_get_child(GTK_BIN(bar));
    return GTK_IS_TOOLBAR(bar) ? GTK_TOOLBAR(bar) : nullptr;
}
}  // namespace

int NoOverflowWidth(wxToolBar* toolBar) {
    // The natural width of the bar is the width of all its items.
    int natural = 0;
    if (GtkToolbar* bar = GtkBarOf(toolBar))
        gtk_widget_get_preferred_width(GTK_WIDGET(bar), nullptr, &natural);
    return natural;
}

void NameOverflowEntries(wxToolBar* toolBar) {
    GtkToolbar* gtkBar = GtkBarOf(toolBar);
    if (gtkBar == nullptr) return;
    // The bar's items are its tools and separators in the order they were added.
    const int count = gtk_toolbar_get_n_items(gtkBar);
    for (int pos = 0; pos < count && size_t(pos) < toolBar->GetToolsCount(); ++pos) {
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(pos);
        if (tool == nullptr || tool->IsSeparator()) continue;
        g_signal_connect_data(gtk_toolbar_get_nth_item(gtkBar, pos), "create-menu-proxy",
                              G_CALLBACK(OnCreateMenuProxy), new ToolRef{toolBar, tool->GetId()},
                              DeleteToolRef, GConnectFlags(0));
    }
}
