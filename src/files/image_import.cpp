// Import of an ordinary picture: fitted into one Spectrum screen and reduced
// cell by cell to pixels and attributes.
#include <wx/image.h>

#include <algorithm>

#include "decoder/picture_decoder.h"
#include "files/colour_reduction.h"
#include "files/file_kinds.h"
#include "files/file_names.h"
#include "graphic/graphic.h"
#include "graphic/screen_size.h"
#include "graphic/translate.h"
#include "storage/regular_file.h"
#include "storage/report.h"

namespace {
uint8_t ChannelAtLeastMin(uint8_t level) { return std::max(level, uint8_t(MinChannelLevel)); }
}  // namespace

void Graphic::ImportImage(RegularFileStream& in, const std::string& givenPath) {
    path = givenPath.substr(0, givenPath.size() >= ExtensionLength ? givenPath.size() - ExtensionLength : 0) +
           InfoOf(FileType::Native).extension;
    in.close();

    // Decoded and fitted into the screen in a child process under memory
    // and time limits, from the file named by exactly these bytes. A
    // picture far wider than high (or the reverse) fits to no pixel at all.
    wxImage picture;
    if (!DecodePictureFile(givenPath, picture, ScreenWidth, ScreenHeight)) {
        Report(InvalidFileText(givenPath), Tr("Warning!"));
        firstFrame->loadedLayers = 0;
        return;
    }
    const int w = picture.GetWidth(), h = picture.GetHeight();

    delete firstFrame;
    firstFrame = new CellPlane(w, h);
    firstFrame->CreateZoomBitmaps();
    layers = 1;
    frameCount = 1;
    modified = 1;

    const uint8_t* rgb = picture.GetData();
    CellColours colours;
    for (int cx = 0; cx < firstFrame->widthChars; ++cx)
        for (int cy = 0; cy < firstFrame->heightChars; ++cy) {
            // A cell's first pixel is always inside the picture, so a pixel
            // beyond its edge can repeat the one read before it.
            for (int p = 0; p < CellPixelCount; ++p) {
                const int x = cx * 8 + VisitColumn(p), y = cy * 8 + VisitRow(p);
                if (x < w && y < h) {
                    const uint8_t* s = rgb + (size_t(y) * w + x) * 3;
                    colours[p] = {ChannelAtLeastMin(s[0]), ChannelAtLeastMin(s[1]), ChannelAtLeastMin(s[2])};
                } else {
                    colours[p] = colours[p - 1];
                }
            }
            QuantiseCell(colours, firstFrame->Cell(cx, cy));
        }
}
