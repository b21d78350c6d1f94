// The outside check of what the real program shows: writes a graphic for
// it to open, then finds the canvas picture that graphic must give, pixel
// for pixel, in a screenshot of the whole screen (the window manager places
// the window where it likes).
//   screen_check write FILE.brx
//   screen_check find SHOT.png FILE.brx ZOOMINDEX     (zoom index 0 to 3)
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphic/graphic.h"
#include "graphic/render.h"
#include "support/random_fill.h"

namespace {

constexpr int Width = 64, Height = 48;

int Write(const std::string& path) {
    Graphic g(Width, Height, false, 0);
    FillRandom(*g.firstFrame, 11);
    return g.SaveToFile(path) ? 0 : 1;
}

// The canvas of the graphic at the zoom factor, without grids (there are
// none up to x4) and without a selection, row by row.
std::vector<Rgb> ExpectedCanvas(const CellPlane& plane, int z) {
    std::vector<Rgb> picture;
    for (int y = 0; y < plane.height * z; ++y)
        for (int x = 0; x < plane.width * z; ++x)
            picture.push_back(PixelColour(plane, RenderView{}, x / z, y / z, false));
    return picture;
}

int Find(const std::string& shotPath, const std::string& graphicPath, int zoomIndex) {
    if (zoomIndex < 0 || zoomIndex > FirstBackBufferZoomIndex) {
        std::fprintf(stderr, "zoom index %d has grids or is not known\n", zoomIndex);
        return 2;
    }
    wxImage::AddHandler(new wxPNGHandler);
    wxImage shot;
    if (!shot.LoadFile(shotPath, wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "cannot read %s\n", shotPath.c_str());
        return 2;
    }
    Graphic g;
    g.LoadFromFile(graphicPath);
    if (!g.firstFrame || g.firstFrame->loadedLayers == 0) return 2;
    const int z = zoomTable[zoomIndex];
    const int w = g.firstFrame->width * z, h = g.firstFrame->height * z;
    const std::vector<Rgb> want = ExpectedCanvas(*g.firstFrame, z);
    auto at = [&](int x, int y) { return Rgb{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)}; };
    int bestRows = 0;
    for (int oy = 0; oy + h <= shot.GetHeight(); ++oy)
        for (int ox = 0; ox + w <= shot.GetWidth(); ++ox) {
            if (!(at(ox, oy) == want[0])) continue;
            int rows = 0;
            bool same = true;
            for (int y = 0; y < h && same; ++y, rows += same)
                for (int x = 0; x < w && same; ++x) same = at(ox + x, oy + y) == want[size_t(y) * w + x];
            if (same) {
                std::printf("the %d x %d canvas shows at (%d, %d) of the screen\n", w, h, ox, oy);
                return 0;
            }
            bestRows = std::max(bestRows, rows);
        }
    std::fprintf(stderr, "the %d x %d canvas is nowhere on the screen (at best %d rows right)\n", w, h,
                 bestRows);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3) return Write(argv[2]);
    if (mode == "find" && argc == 5) return Find(argv[2], argv[3], std::atoi(argv[4]));
    std::fprintf(stderr, "usage: screen_check write FILE.brx | find SHOT.png FILE.brx ZOOMINDEX\n");
    return 2;
}
