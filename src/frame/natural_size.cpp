#include "frame/natural_size.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {
// The title bar's own parts beside the title (icon, buttons, margins), in
// squares of the title's height: the window manager draws them, so their
// size is only known roughly.
constexpr int TitleBarSquares = 5;
constexpr int TitleSquareMargin = 6;

// The height of a list's rows as the tree view will lay them out.
int RowsHeight(GtkTreeView* tree) {
    GtkTreeModel* model = gtk_tree_view_get_model(tree);
    GtkTreeViewColumn* column = gtk_tree_view_get_column(tree, 0);
    if (!model || !column) return 0;
    gint separator = 0;
    gtk_widget_style_get(GTK_WIDGET(tree), "vertical-separator", &separator, nullptr);
    int height = 0;
    GtkTreeIter row;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more;
         more = gtk_tree_model_iter_next(model, &row)) {
        gtk_tree_view_column_cell_set_cell_data(column, model, &row, FALSE, FALSE);
        gint cellHeight = 0;
        gtk_tree_view_column_cell_get_size(column, nullptr, nullptr, nullptr, nullptr, &cellHeight);
        height += cellHeight + separator;
    }
    return height;
}

// A list box's rows are drawn by the tree view inside the scrolled window
// that is its handle.
GtkTreeView* ListTree(wxListBox& list) {
    GtkWidget* widget = list.GetHandle();
    if (GTK_IS_TREE_VIEW(widget)) return GTK_TREE_VIEW(widget);
    GtkWidget* child = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    return child && GTK_IS_TREE_VIEW(child) ? GTK_TREE_VIEW(child) : nullptr;
}

}  // namespace

wxSize NaturalSize(wxWindow& control) {
    GtkWidget* widget = control.GetHandle();
    gint requestWidth = -1, requestHeight = -1;
    gtk_widget_get_size_request(widget, &requestWidth, &requestHeight);
    gtk_widget_set_size_request(widget, -1, -1);
    // A scrolled list asks for no more than a scroll bar's room unless it
    // passes its rows' size on.
    GtkScrolledWindow* scrolled = GTK_IS_SCROLLED_WINDOW(widget) ? GTK_SCROLLED_WINDOW(widget) : nullptr;
    gboolean propagateWidth = FALSE, propagateHeight = FALSE;
    if (scrolled) {
        propagateWidth = gtk_scrolled_window_get_propagate_natural_width(scrolled);
        propagateHeight = gtk_scrolled_window_get_propagate_natural_height(scrolled);
        gtk_scrolled_window_set_propagate_natural_width(scrolled, TRUE);
        gtk_scrolled_window_set_propagate_natural_height(scrolled, TRUE);
    }
    // Until it has been on the screen a list's tree counts its rows as
    // empty: it is told their height for the measure.
    auto* list = dynamic_cast<wxListBox*>(&control);
    GtkTreeView* rows = list ? ListTree(*list) : nullptr;
    GtkWidget* tree = rows ? GTK_WIDGET(rows) : nullptr;
    gint treeWidth = -1, treeHeight = -1;
    if (tree) {
        gtk_widget_get_size_request(tree, &treeWidth, &treeHeight);
        gtk_widget_set_size_request(tree, treeWidth, RowsHeight(rows));
    }
    GtkRequisition minimum, natural;
    gtk_widget_get_preferred_size(widget, &minimum, &natural);
    if (tree) gtk_widget_set_size_request(tree, treeWidth, treeHeight);
    if (scrolled) {
        gtk_scrolled_window_set_propagate_natural_width(scrolled, propagateWidth);
        gtk_scrolled_window_set_propagate_natural_height(scrolled, propagateHeight);
    }
    gtk_widget_set_size_request(widget, requestWidth, requestHeight);
    return wxSize(natural.width, natural.height);
}

void AtLeastNatural(wxWindow& control, const wxSize& given) {
    const wxSize natural = NaturalSize(control);
    const wxSize size(given.x < 0 ? -1 : std::max(given.x, natural.x),
                      given.y < 0 ? -1 : std::max(given.y, natural.y));
    control.SetMinSize(size);
    control.SetSize(size);
}

void RefitToNatural(wxDialog& dialog, wxWindow* control) {
    wxSizer* sizer = dialog.GetSizer();
    if (!control || !sizer) return;
    AtLeastNatural(*control, control->GetSize());
    sizer->SetSizeHints(&dialog);
}

void WideEnoughForTitle(wxDialog& dialog) {
    wxSizer* sizer = dialog.GetSizer();
    if (!sizer) return;
    const wxFont bold = dialog.GetFont().Bold();
    int titleWidth = 0, titleHeight = 0;
    dialog.GetTextExtent(dialog.GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr, &bold);
    const int width = titleWidth + TitleBarSquares * (titleHeight + TitleSquareMargin);
    if (dialog.GetClientSize().x >= width) return;
    sizer->SetMinSize(wxSize(width, -1));
    sizer->Fit(&dialog);
}
