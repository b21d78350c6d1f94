#include "frame/resources.h"

#include <cstring>

// The pictures are compiled in, so the program finds them wherever it runs.
#include "resources/bright0.xpm"
#include "resources/bright0d.xpm"
#include "resources/bright1.xpm"
#include "resources/bright1d.xpm"
#include "resources/brixelo.xpm"
#include "resources/color0.xpm"
#include "resources/color0d.xpm"
#include "resources/color1.xpm"
#include "resources/color1d.xpm"
#include "resources/color2.xpm"
#include "resources/color2d.xpm"
#include "resources/color3.xpm"
#include "resources/color3d.xpm"
#include "resources/color4.xpm"
#include "resources/color4d.xpm"
#include "resources/color5.xpm"
#include "resources/color5d.xpm"
#include "resources/color6.xpm"
#include "resources/color6d.xpm"
#include "resources/color7.xpm"
#include "resources/color7d.xpm"
#include "resources/cursor.xpm"
#include "resources/erase.xpm"
#include "resources/flip_x.xpm"
#include "resources/flip_y.xpm"
#include "resources/fra_next.xpm"
#include "resources/fra_prev.xpm"
#include "resources/inv_bits.xpm"
#include "resources/rotation_anticlockwise.xpm"
#include "resources/rotation_clockwise.xpm"
#include "resources/rotation_down.xpm"
#include "resources/rotation_left.xpm"
#include "resources/rotation_right.xpm"
#include "resources/rotation_up.xpm"
#include "resources/save.xpm"
#include "resources/transp.xpm"
#include "resources/transpd.xpm"
#include "resources/zoomin.xpm"
#include "resources/zoomout.xpm"

namespace {
struct Picture {
    const char* name;
    const char* const* xpm;
};

const Picture bitmaps[] = {
    {"save", save_xpm},
    {"zoomin", zoomin_xpm},
    {"zoomout", zoomout_xpm},
    {"cursor", cursor_xpm},
    {"inv_bits", inv_bits_xpm},
    {"flip_x", flip_x_xpm},
    {"flip_y", flip_y_xpm},
    {"rotation_clockwise", rotation_clockwise_xpm},
    {"rotation_anticlockwise", rotation_anticlockwise_xpm},
    {"rotation_left", rotation_left_xpm},
    {"rotation_right", rotation_right_xpm},
    {"rotation_up", rotation_up_xpm},
    {"rotation_down", rotation_down_xpm},
    {"erase", erase_xpm},
    {"fra_prev", fra_prev_xpm},
    {"fra_next", fra_next_xpm},
    {"color0", color0_xpm},
    {"color1", color1_xpm},
    {"color2", color2_xpm},
    {"color3", color3_xpm},
    {"color4", color4_xpm},
    {"color5", color5_xpm},
    {"color6", color6_xpm},
    {"color7", color7_xpm},
    {"bright0", bright0_xpm},
    {"bright1", bright1_xpm},
    {"transp", transp_xpm},
    {"color0d", color0d_xpm},
    {"color1d", color1d_xpm},
    {"color2d", color2d_xpm},
    {"color3d", color3d_xpm},
    {"color4d", color4d_xpm},
    {"color5d", color5d_xpm},
    {"color6d", color6d_xpm},
    {"color7d", color7d_xpm},
    {"bright0d", bright0d_xpm},
    {"bright1d", bright1d_xpm},
    {"transpd", transpd_xpm},
};

const Picture icons[] = {
    {"brixelo", brixelo_xpm},
};

template <std::size_t N>
const char* const* Find(const Picture (&table)[N], const char* name) {
    if (name == nullptr) return nullptr;
    for (const Picture& p : table)
        if (std::strcmp(p.name, name) == 0) return p.xpm;
    return nullptr;
}
}  // namespace

wxBitmap ResourceBitmap(const char* name) {
    const char* const* xpm = Find(bitmaps, name);
    return xpm ? wxBitmap(xpm) : wxBitmap();
}

wxIcon ResourceIcon(const char* name) {
    const char* const* xpm = Find(icons, name);
    return xpm ? wxIcon(xpm) : wxIcon();
}
