/*
 * Holds the program's XPM pictures, compiled in, in two name tables: one for bitmaps and one for
 * icons. ResourceBitmap and ResourceIcon search their own table by name and build the picture
 * through ImageFromXpm, which tries a narrow decoder first and falls back to wx's XPM reader when
 * the data don't match the narrow form. A name that is not in its table gives a
 * default-constructed bitmap or icon.
 */
#include "frame/resources.h"

#include <wx/image.h>

#include <cstdio>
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
// Pairs a lookup name with the line array of one compiled-in XPM.
struct Picture {
    const char* name;
    const char* const* xpm;
};

// Searched only by ResourceBitmap; Find scans every entry in order, so if a name appeared twice
// the first entry would win.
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

// Searched only by ResourceIcon, so a name from the bitmap table is not found here.
const Picture icons[] = {
    {"brixelo", brixelo_xpm},
};

// Linear strcmp scan over a table whose size N comes from the array type; a null name returns null
// before strcmp could be handed it, and no match also gives null.
template <std::size_t N>
const char* const* Find(const Picture (&table)[N], const char* name) {
    if (name == nullptr) return nullptr;
    for (const Picture& p : table)
        if (std::strcmp(p.name, name) == 0) return p.xpm;
    return nullptr;
}

// Our pictures use one character a pixel and colours written #RRGGBB or
// None. They are read here directly: wx's general reader converts every
// line to a wide string and takes a noticeable part of the start-up.
bool DecodeSimpleXpm(const char* const* xpm, wxImage& image) {
    // The header must give four integers with one character a pixel; colours is capped at 256
    // because the table below has one slot per byte value. For example, "16 16 3 1" passes, while
    // "16 16 3 2" makes ImageFromXpm use wx's reader.
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel) != 4 ||
        charsPerPixel != 1 || width <= 0 || height <= 0 || colours <= 0 || colours > 256)
        return false;
    // Indexed by the pixel character cast to unsigned char; if a character is listed twice, its
    // later colour line overwrites the earlier one.
    struct Entry {
        bool known = false, transparent = false;
        unsigned char rgb[3] = {};
    } table[256];
    bool anyTransparent = false;
    for (int i = 1; i <= colours; ++i) {
        const char* line = xpm[i];
        // A colour line must read "X c value", with the value from offset 4. For example, ". c
        // #FF0000" gives "#FF0000": seven characters, read as 255, 0, 0. "x c None" marks x
        // transparent and leaves its rgb at zero. Keys other than c, and named colours, are
        // rejected.
        if (std::strlen(line) < 5 || std::strncmp(line + 1, " c ", 3) != 0) return false;
        Entry& e = table[static_cast<unsigned char>(line[0])];
        const char* value = line + 4;
        unsigned r, g, b;
        if (std::strcmp(value, "None") == 0) {
            e.transparent = anyTransparent = true;
        } else if (std::strlen(value) == 7 && std::sscanf(value, "#%2x%2x%2x", &r, &g, &b) == 3) {
            e.rgb[0] = static_cast<unsigned char>(r);
            e.rgb[1] = static_cast<unsigned char>(g);
            e.rgb[2] = static_cast<unsigned char>(b);
        } else {
            return false;
        }
        e.known = true;
    }
    // Alpha is allocated only when some colour is None, so fully opaque pictures have no alpha
    // channel and alpha stays null in the loop.
    image.Create(width, height, false);
    if (anyTransparent) image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < height; ++y) {
        // Pixel rows follow the colour lines; each row must be exactly width characters and use
        // only listed characters. On failure the partly filled image is discarded by ImageFromXpm.
        const char* row = xpm[1 + colours + y];
        if (std::strlen(row) != size_t(width)) return false;
        for (int x = 0; x < width; ++x) {
            const Entry& e = table[static_cast<unsigned char>(row[x])];
            if (!e.known) return false;
            std::memcpy(rgb, e.rgb, 3);
            rgb += 3;
            if (alpha) *alpha++ = e.transparent ? wxIMAGE_ALPHA_TRANSPARENT : wxIMAGE_ALPHA_OPAQUE;
        }
    }
    return true;
}

}  // namespace

// Any picture the decoder rejects, such as two characters a pixel or named colours, is read by
// wx's XPM constructor instead.
wxImage ImageFromXpm(const char* const* xpm) {
    wxImage image;
    return DecodeSimpleXpm(xpm, image) ? image : wxImage(xpm);
}

namespace {
// Bitmaps and icons both go through ImageFromXpm, so they share the fast decoder and its fallback.
wxBitmap XpmBitmap(const char* const* xpm) { return wxBitmap(ImageFromXpm(xpm)); }
}  // namespace

wxBitmap ResourceBitmap(const char* name) {
    const char* const* xpm = Find(bitmaps, name);
    return xpm ? XpmBitmap(xpm) : wxBitmap();
}

// The icon is filled only when the name is found; otherwise it stays default-constructed.
wxIcon ResourceIcon(const char* name) {
    const char* const* xpm = Find(icons, name);
    wxIcon icon;
    if (xpm) icon.CopyFromBitmap(XpmBitmap(xpm));
    return icon;
}
