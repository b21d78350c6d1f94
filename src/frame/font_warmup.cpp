#include "frame/font_warmup.h"

#include <pango/pangocairo.h>

void BeginFontSetup() {
    // The map is the thread's default one, the same the toolkit takes later.
    pango_cairo_font_map_get_default();
}
