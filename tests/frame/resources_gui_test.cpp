/*
 * Checks the bitmaps and icon that the resource lookup hands out by name: their sizes, colour
 * counts and distinctness, the pixels of the colour and transparency swatches, and that each "d"
 * picture differs from its normal picture only by a tick. Pixels are compared as RGB triples read
 * from the converted wxImage, against the shared palette or fixed colours. The last test compares
 * the program's own XPM reader, ImageFromXpm, against wx's reader pixel by pixel, transparency
 * included.
 */
#include <gtest/gtest.h>
#include <wx/image.h>

#include <set>
#include <string>
#include <vector>

#include "frame/resources.h"
#include "graphic/palette.h"
#include "resources/brixelo.xpm"
#include "resources/cursor.xpm"
#include "resources/save.xpm"

namespace {
// A bitmap name with its width and height in pixels.
struct Expected {
    const char* name;
    int width, height;
};

// The names the tests iterate over: save and erase are 15 pixels high, all the others 16 by 16.
const Expected allBitmaps[] = {
    {"save", 16, 15},
    {"zoomin", 16, 16},
    {"zoomout", 16, 16},
    {"cursor", 16, 16},
    {"inv_bits", 16, 16},
    {"flip_x", 16, 16},
    {"flip_y", 16, 16},
    {"rotation_clockwise", 16, 16},
    {"rotation_anticlockwise", 16, 16},
    {"rotation_left", 16, 16},
    {"rotation_right", 16, 16},
    {"rotation_up", 16, 16},
    {"rotation_down", 16, 16},
    {"erase", 16, 15},
    {"fra_prev", 16, 16},
    {"fra_next", 16, 16},
    {"color0", 16, 16},
    {"color1", 16, 16},
    {"color2", 16, 16},
    {"color3", 16, 16},
    {"color4", 16, 16},
    {"color5", 16, 16},
    {"color6", 16, 16},
    {"color7", 16, 16},
    {"bright0", 16, 16},
    {"bright1", 16, 16},
    {"transp", 16, 16},
    {"color0d", 16, 16},
    {"color1d", 16, 16},
    {"color2d", 16, 16},
    {"color3d", 16, 16},
    {"color4d", 16, 16},
    {"color5d", 16, 16},
    {"color6d", 16, 16},
    {"color7d", 16, 16},
    {"bright0d", 16, 16},
    {"bright1d", 16, 16},
    {"transpd", 16, 16},
};

Rgb At(const wxImage& img, int x, int y) { return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)}; }

// Distinct RGB values; a masked image keeps its mask colour in the transparent
// pixels, so transparency counts as one colour, as it does in the XPM.
size_t ColourCount(const wxImage& img) {
    // Each pixel becomes one 24-bit key r<<16 | g<<8 | b, so (255,0,128) counts as 0xFF0080; the
    // data is read three bytes per pixel, as wxImage stores it.
    std::set<unsigned> seen;
    const unsigned char* p = img.GetData();
    for (int i = 0; i < img.GetWidth() * img.GetHeight(); ++i, p += 3)
        seen.insert(p[0] << 16 | p[1] << 8 | p[2]);
    return seen.size();
}

std::vector<unsigned char> Pixels(const wxImage& img) {
    // Only the RGB bytes are copied; a masked pixel contributes its mask colour.
    return std::vector<unsigned char>(img.GetData(), img.GetData() + img.GetWidth() * img.GetHeight() * 3);
}

// Formats a colour as "(r,g,b)" for failure messages.
std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}
}  // namespace

TEST(Resources, EveryBitmapLoadsWithItsSizeAndAtMostSixteenColours) {
    for (const Expected& e : allBitmaps) {
        SCOPED_TRACE(e.name);
        const wxBitmap bmp = ResourceBitmap(e.name);
        // An ASSERT inside the loop ends the whole test, so names after the first failing one go
        // unchecked.
        ASSERT_TRUE(bmp.IsOk());
        EXPECT_EQ(bmp.GetWidth(), e.width);
        EXPECT_EQ(bmp.GetHeight(), e.height);
        EXPECT_LE(ColourCount(bmp.ConvertToImage()), 16u);
    }
}

TEST(Resources, NoTwoBitmapsAreTheSamePicture) {
    // A picture copied under a second name (zoom out showing zoom in, left showing right) is caught here.
    std::vector<std::vector<unsigned char>> seen;
    for (const Expected& e : allBitmaps) {
        const wxImage img = ResourceBitmap(e.name).ConvertToImage();
        const std::vector<unsigned char> px = Pixels(img);
        // Each picture is compared with every earlier one, and a failure names the earlier match.
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NE(seen[i], px) << e.name << " looks like " << allBitmaps[i].name;
        seen.push_back(px);
    }
}

TEST(Resources, ProgramIconIs32By32InSixteenColours) {
    const wxIcon icon = ResourceIcon("brixelo");
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
    wxBitmap bmp;
    // Copied into a bitmap so its pixels can be counted like the others.
    bmp.CopyFromIcon(icon);
    EXPECT_LE(ColourCount(bmp.ConvertToImage()), 16u);
}

TEST(Resources, UnknownNamesGiveInvalidPictures) {
    // Names that differ only by case, a suffix or an extension, and the icon's name asked as a
    // bitmap, must all fail, as must null.
    for (const char* name : {"", "nonsense", "Save", "color8", "color0dd", "brixelo", "save.xpm"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ResourceBitmap(name).IsOk());
    }
    EXPECT_FALSE(ResourceBitmap(nullptr).IsOk());
    // Icon and bitmap names are separate: a bitmap name asked as an icon fails.
    EXPECT_FALSE(ResourceIcon("save").IsOk());
    EXPECT_FALSE(ResourceIcon("").IsOk());
    EXPECT_FALSE(ResourceIcon(nullptr).IsOk());
}

TEST(Resources, ColourSwatchesShowNormalShadeAboveBrightBelow) {
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        const wxImage img = ResourceBitmap(("color" + std::to_string(n)).c_str()).ConvertToImage();
        ASSERT_TRUE(img.IsOk());
        EXPECT_FALSE(img.HasMask());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The top half, rows 0 to 7, is palette entry n and the bottom half is entry 8 +
                // n; for example, n = 2 at y = 10 uses entry 10.
                const Rgb want = normalPalette[(y < 8 ? 0 : 8) + n];
                ASSERT_EQ(At(img, x, y), want) << "pixel " << x << "," << y << " is " << Show(At(img, x, y));
            }
    }
}

TEST(Resources, BrightButtonsArePlainWhiteSquares) {
    const struct {
        const char* name;
        Rgb colour;
    } cases[] = {{"bright0", normalPalette[7]}, {"bright1", normalPalette[15]}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage img = ResourceBitmap(c.name).ConvertToImage();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(At(img, x, y), c.colour) << x << "," << y;
    }
}

TEST(Resources, TransparentButtonIsBlackLetterTOnWhite) {
    const wxImage img = ResourceBitmap("transp").ConvertToImage();
    const Rgb black{0, 0, 0};
    // Exactly two colours, so the samples below cover the letter and the paper.
    ASSERT_EQ(ColourCount(img), 2u);
    // The bar across the top and the stem down the middle are black, the sides of the stem white.
    EXPECT_EQ(At(img, 4, 3), black);
    EXPECT_EQ(At(img, 11, 3), black);
    EXPECT_EQ(At(img, 7, 11), black);
    // The paper colour is taken from the corner and only needs each channel above 190, rather than
    // an exact value.
    const Rgb paper = At(img, 0, 0);
    EXPECT_GT(paper.r, 190);
    EXPECT_GT(paper.g, 190);
    EXPECT_GT(paper.b, 190);
    EXPECT_EQ(At(img, 3, 11), paper);
    EXPECT_EQ(At(img, 12, 11), paper);
    EXPECT_EQ(At(img, 7, 14), paper);
}

// The selected button shows the "d" picture: the same one with a tick over it
// in a colour that stands out against it.
TEST(Resources, DisabledPicturesAreTheNormalOnesWithATick) {
    enum Tick { White, Black, Green };
    const struct {
        const char* name;
        Tick tick;
    } cases[] = {{"color0", White},  {"color1", White},  {"color2", White}, {"color3", White},
                 {"color4", Black},  {"color5", Black},  {"color6", Black}, {"color7", Black},
                 {"bright0", Green}, {"bright1", Green}, {"transp", Green}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage normal = ResourceBitmap(c.name).ConvertToImage();
        const wxImage disabled = ResourceBitmap((std::string(c.name) + "d").c_str()).ConvertToImage();
        ASSERT_TRUE(normal.IsOk());
        ASSERT_TRUE(disabled.IsOk());
        int changed = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Rgb d = At(disabled, x, y);
                // Pixels the tick leaves alone are skipped; every changed pixel must be in the
                // tick colour, where green means zero red and blue with green at 128 or above.
                if (d == At(normal, x, y)) continue;
                ++changed;
                const bool tickColour = c.tick == White   ? d == Rgb{255, 255, 255}
                                        : c.tick == Black ? d == Rgb{0, 0, 0}
                                                          : d.r == 0 && d.b == 0 && d.g >= 128;
                EXPECT_TRUE(tickColour) << "pixel " << x << "," << y << " is " << Show(d);
            }
        // A tick big enough to see, not a dot, and not a repaint of the whole button.
        EXPECT_GE(changed, 20);
        EXPECT_LE(changed, 80);
    }
}

// The pictures are read by our own short reader; they come out as wx's
// general one reads them, transparent pixels included.
TEST(Resources, PicturesReadAsWxReadsThem) {
    // Two characters a pixel: beyond the short reader, left to wx.
    static const char* const twoChars[] = {"2 1 2 2", "aa c #102030", "bb c None", "aabb"};
    const std::pair<const char*, const char* const*> cases[] = {
        {"save", save_xpm}, {"cursor", cursor_xpm}, {"brixelo", brixelo_xpm}, {"two characters", twoChars}};
    for (const auto& [name, xpm] : cases) {
        SCOPED_TRACE(name);
        // wxImage built straight from the XPM lines is the reference.
        const wxImage ours = ImageFromXpm(xpm), wx(xpm);
        ASSERT_TRUE(ours.IsOk());
        ASSERT_EQ(ours.GetSize(), wx.GetSize());
        int transparent = 0;
        for (int y = 0; y < wx.GetHeight(); ++y)
            for (int x = 0; x < wx.GetWidth(); ++x) {
                // Transparency must match at each pixel; colour is compared only where the pixel
                // is opaque.
                ASSERT_EQ(ours.IsTransparent(x, y), wx.IsTransparent(x, y)) << x << "," << y;
                if (wx.IsTransparent(x, y)) {
                    ++transparent;
                    continue;
                }
                ASSERT_EQ(At(ours, x, y), At(wx, x, y)) << x << "," << y;
            }
        // For the pictures with transparent parts, at least one transparent pixel is required, so
        // the transparency comparison above is not trivially met.
        if (xpm == cursor_xpm || xpm == twoChars) {
            EXPECT_GT(transparent, 0);
        }
    }
}
