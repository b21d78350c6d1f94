// Every writer on graphics whose size, frames, masks and export options come
// from the input, zero sizes included: BIN is the export stream, native and
// screen files read back as written, pictures have the frame's size.
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <memory>

#include "files/export_stream.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer library;
    wxInitAllImageHandlers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    QuietReports();
    Input in(data, size);
    // Any size up to 2048 × 2048, within a budget of pixels that keeps one
    // run well inside a second under the sanitizers.
    constexpr long PixelBudget = 256 * 256 * 4;
    const int w = in.Word() % (MaxPlaneSize + 1);
    int h = in.Word() % (MaxPlaneSize + 1);
    const int frames = 1 + in.Byte() % 4;
    if (long(w) * h * frames > PixelBudget) h = int(PixelBudget / (long(w) * frames));
    const uint8_t shape = in.Byte();
    const bool withMask = shape & 1;
    const int writer = in.Byte() % 12;
    const int dataOutputted = in.Option();
    int sort[SortKeyCount];
    for (int& s : sort) s = in.Option();
    const int maskFirst = in.Option(), asmType = in.Option(), zigZag = in.Option(), attrMask = in.Option(),
              attrMaskByte = in.Byte(), interleave = in.Option(), z88dkSize = in.Option(),
              noLabel = in.Option();
    std::unique_ptr<Graphic> g(GraphicFrom(in, w, h, frames, withMask));

    static const char* const dataKinds[] = {".bin", ".asm", ".c"};
    static const char* const pictureKinds[] = {".png", ".bmp", ".jpg", ".pcx", ".tif", ".xpm", ".iff"};
    if (writer < 3) {
        const std::string path = ScratchFile(std::string("out") + dataKinds[writer]);
        std::remove(path.c_str());
        const bool done =
            g->ExportData(path, dataOutputted, sort[0], sort[1], sort[2], sort[3], sort[4], maskFirst,
                          asmType, 0, zigZag, attrMask, attrMaskByte, interleave, z88dkSize, noLabel);
        if (writer == 0 && done) {
            const StreamOptions so =
                MakeStreamOptions(dataOutputted, sort[0], sort[1], sort[2], sort[3], sort[4], maskFirst,
                                  zigZag, attrMask, attrMaskByte, interleave);
            std::vector<uint8_t> expected;
            if (z88dkSize == 1) expected = {uint8_t(h), uint8_t(w)};
            const std::vector<uint8_t> stream = BuildExportStream(*g, so);
            expected.insert(expected.end(), stream.begin(), stream.end());
            Check(ReadFile(path) == expected, "BIN holds the export stream");
        }
    } else if (writer < 5) {
        const std::string path = ScratchFile(writer == 3 ? "out.brx" : "out.scr");
        Check(g->SaveToFile(path), "a graphic saves");
        Graphic back;
        back.LoadFromFile(path);
        if (writer == 3 && w > 0 && h > 0) {
            Check(back.firstFrame->loadedLayers != 0 && SameGraphic(*g, back), "native save reads back");
        } else if (writer == 4) {
            Check(ReadFile(path).size() == 6912 && back.firstFrame->loadedLayers != 0, "a screen is written");
            // The cells the frame and the screen share are the same.
            const CellPlane& f = *g->firstFrame;
            for (int r = 0; r < std::min(f.heightChars, 24); ++r)
                for (int c = 0; c < std::min(f.widthChars, 32); ++c)
                    Check(std::equal(f.Cell(c, r), f.Cell(c, r) + CellBytes, back.firstFrame->Cell(c, r)),
                          "screen cells read back");
        }
    } else {
        const std::string path = ScratchFile(std::string("out") + pictureKinds[writer - 5]);
        const int frameNumber = 1 + shape / 2 % (frames + 1);  // one past the last too
        const bool saved = g->ExportImage(path, frameNumber);
        if (saved) {
            Check(frameNumber <= frames && w > 0 && h > 0, "only frames that exist are exported");
            if (writer - 5 == 5) {
                // The framework's XPM reader copies overlapping memory, so
                // the picture is not read back here.
                const std::vector<uint8_t> text = ReadFile(path);
                Check(std::string(text.begin(), text.end()).rfind("/* XPM */", 0) == 0, "an XPM file");
            } else {
                wxImage picture;
                wxLogNull quiet;
                Check(picture.LoadFile(wxString(path), wxBITMAP_TYPE_ANY), "an exported picture loads");
                Check(picture.GetWidth() == w && picture.GetHeight() == h,
                      "the picture has the frame's size");
            }
        }
    }
    return 0;
}
