/*
 * Grabs a rectangle of the screen as a wxImage by reading the X server's root window and
 * converting each pixel's channels through the image's colour masks, and searches such a shot for
 * an exact copy of a smaller picture.
 */
#include "support/screen_shot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

// Read straight from the X server: a cairo surface on the root window keeps
// a snapshot of what it read first and would show a stale screen.
wxImage ScreenShot(const wxRect& rect) {
    wxImage shot(rect.width, rect.height);
    Display* display = gdk_x11_get_default_xdisplay();
    // Waits until requests already sent are done, so drawing the program asked for is on the
    // server before it is read.
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                              unsigned(rect.height), AllPlanes, ZPixmap);
    // When the server gives no image, the image as constructed is returned.
    if (image == nullptr) return shot;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        // The mask is shifted down to its lowest set bit and the field scaled to 0 to 255: mask
        // 0xF800 gives shift 11 and mask 31, so a field of 31 becomes 255 and 16 becomes 131; a
        // zero mask gives 0.
        return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            shot.SetRGB(x, y, channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                        channel(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return shot;
}

bool ContainsPicture(const wxImage& shot, const wxImage& picture) {
    const int w = picture.GetWidth(), h = picture.GetHeight();
    auto matchesAt = [&](int x0, int y0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (shot.GetRed(x0 + x, y0 + y) != picture.GetRed(x, y) ||
                    shot.GetGreen(x0 + x, y0 + y) != picture.GetGreen(x, y) ||
                    shot.GetBlue(x0 + x, y0 + y) != picture.GetBlue(x, y))
                    return false;
        return true;
    };
    // An empty picture matches at once, and one larger than shot in either direction never does.
    for (int y0 = 0; y0 + h <= shot.GetHeight(); ++y0)
        for (int x0 = 0; x0 + w <= shot.GetWidth(); ++x0)
            if (matchesAt(x0, y0)) return true;
    return false;
}
