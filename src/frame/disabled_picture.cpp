/*
 * Connects a handler to the draw signal of a bitmap button's GTK child picture. While the button
 * is insensitive, the handler paints the disabled bitmap and returns TRUE, so GTK's faded drawing
 * is skipped.
 */
#include "frame/disabled_picture.h"

#include <gtk/gtk.h>

namespace {
// Runs before the picture's own drawing, which it replaces while the button
// is insensitive.
gboolean DrawPicture(GtkWidget* picture, cairo_t* cr, gpointer data) {
    if (gtk_widget_is_sensitive(picture)) return FALSE;
    const wxBitmap bitmap = static_cast<wxBitmapButton*>(data)->GetBitmapDisabled();
    if (!bitmap.IsOk()) return FALSE;
    GtkAllocation area;
    gtk_widget_get_allocation(picture, &area);
    // Centres the bitmap: a 24-pixel-wide bitmap in a 30-pixel-wide area starts at x 3.
    bitmap.Draw(cr, (area.width - bitmap.GetWidth()) / 2, (area.height - bitmap.GetHeight()) / 2);
    return TRUE;
}
}  // namespace

void ShowDisabledPictureAsIs(wxBitmapButton* button) {
    GtkWidget* widget = button->GetHandle();
    if (!GTK_IS_BIN(widget)) return;
    GtkWidget* picture = gtk_bin_get_child(GTK_BIN(widget));
    if (picture == nullptr) return;
    g_signal_connect(picture, "draw", G_CALLBACK(DrawPicture), button);
}
