// Import of an ordinary picture: fitted into one Spectrum screen and reduced
// cell by cell to pixels and attributes.
#include <wx/image.h>

#include <algorithm>

#include "files/colour_reduction.h"
#include "files/loader.h"
#include "files/picture_decoder.h"
#include "files/regular_file.h"
#include "files/report.h"
#include "graphic/graphic.h"
#include "graphic/translate.h"

namespace {
constexpr int FitWidth = 256, FitHeight = 192;
const char NativeExtension[] = ".brx";

struct FittedSize {
    int width, height;
};

// The picture's size fitted into the screen, never enlarged.
FittedSize FitPicture(long long w, long long h) {
    if (w > FitWidth) {
        const long long fittedH = h * FitWidth / w;
        if (fittedH <= FitHeight) return {FitWidth, int(fittedH)};
        return {int(w * FitHeight / h), FitHeight};
    }
    if (h > FitHeight) return {int(w * FitHeight / h), FitHeight};
    return {int(w), int(h)};
}

uint8_t Raised(uint8_t level) { return std::max(level, uint8_t(MinChannelLevel)); }
}  // namespace

void Graphic::ImportImage(RegularFileStream& in, const std::string& givenPath) {
    path = givenPath.substr(0, givenPath.size() >= 4 ? givenPath.size() - 4 : 0) + NativeExtension;
    in.close();

    // Decoded in a child process under memory and time limits, from the
    // file named by exactly these bytes.
    wxImage picture;
    DecodePictureFile(givenPath, picture);
    const FittedSize fit =
        picture.IsOk() ? FitPicture(picture.GetWidth(), picture.GetHeight()) : FittedSize{0, 0};
    // A picture far wider than high (or the reverse) fits to no pixel at all.
    if (fit.width <= 0 || fit.height <= 0) {
        Report(InvalidFileText(givenPath), Tr("Warning!"));
        firstFrame->loadedLayers = 0;
        return;
    }
    // Nearest-pixel sampling at every size: Scale's normal quality averages
    // blocks instead when both factors are whole numbers (512 × 384, say).
    if (fit.width != picture.GetWidth() || fit.height != picture.GetHeight())
        picture = picture.ResampleNearest(fit.width, fit.height);

    delete firstFrame;
    firstFrame = new CellPlane(fit.width, fit.height);
    firstFrame->CreateZoomBitmaps();
    layers = 1;
    frameCount = 1;
    modified = 1;

    const uint8_t* rgb = picture.GetData();
    const int w = fit.width, h = fit.height;
    CellColours colours;
    for (int cx = 0; cx < firstFrame->widthChars; ++cx)
        for (int cy = 0; cy < firstFrame->heightChars; ++cy) {
            // A cell's first pixel is always inside the picture, so a pixel
            // beyond its edge can repeat the one read before it.
            for (int p = 0; p < CellPixelCount; ++p) {
                const int x = cx * 8 + VisitColumn(p), y = cy * 8 + VisitRow(p);
                if (x < w && y < h) {
                    const uint8_t* s = rgb + (size_t(y) * w + x) * 3;
                    colours[p] = {Raised(s[0]), Raised(s[1]), Raised(s[2])};
                } else {
                    colours[p] = colours[p - 1];
                }
            }
            QuantiseCell(colours, firstFrame->Cell(cx, cy));
        }
}
