// Export of one frame as an ordinary picture in the editor's screen colours.
#include <wx/image.h>
#include <wx/log.h>

#include "files/loader.h"
#include "graphic/graphic.h"
#include "graphic/palette.h"

namespace {
// The frame's own picture at one pixel per frame pixel. It is drawn afresh
// from the cells, not taken from the cached bitmap, so a selection shown on
// the canvas leaves no trace in the file.
wxImage FramePicture(const CellPlane& frame) {
    wxImage picture(frame.width, frame.height, false);
    uint8_t* out = picture.GetData();
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Rgb& c = normalPalette[PixelColourIndex(frame.AttributeAt(x, y), frame.Pixel(x, y))];
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    return picture;
}
}  // namespace

bool Graphic::ExportImage(const std::string& savePath, int frameNumber) const {
    const CellPlane* frame = Frame(frameNumber);
    bool saved = false;
    if (frame && frame->width > 0 && frame->height > 0) {
        // The failure is reported below; the framework's own log would open a window.
        wxLogNull quiet;
        saved = FramePicture(*frame).SaveFile(wxString(savePath.c_str(), *wxConvFileName));
    }
    if (!saved) ReportSaveFailure(savePath);
    return saved;
}
