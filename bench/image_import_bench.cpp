// Import of a 640 × 480 photograph-like picture: decoding, fitting to
// 256 × 192 and reducing its 768 cells.
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "decoder/picture_decoder.h"
#include "decoder/picture_fit.h"
#include "files/colour_reduction.h"
#include "graphic/graphic.h"

namespace {
using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Smooth gradients with noise, so that most cells are dithered.
void WritePicture(const char* path) {
    wxImage image(640, 480, false);
    std::mt19937 gen(1);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Noise from -20 to 20 (gen() % 41 gives 0 to 40), the same for all three channels of
            // a pixel.
            const int noise = int(gen() % 41) - 20;
            // Clamped to a byte: at x = 639 red is 255, and a noise of +20 would give 275, which
            // is stored as 255.
            auto level = [&](double v) { return (unsigned char)std::clamp(int(v) + noise, 0, 255); };
            // Red ramps across, green ramps down, and blue follows a sine of x + y, swinging
            // between 0 and 255 about every 251 pixels (2π · 40).
            image.SetRGB(x, y, level(255.0 * x / 639), level(255.0 * y / 479),
                         level(127.5 + 127.5 * std::sin((x + y) / 40.0)));
        }
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}
}  // namespace

int main() {
    RunPictureDecoderIfAsked();
    wxInitializer library;
    wxInitAllImageHandlers();
    const char* path = "/tmp/brixelo_import_bench.png";
    WritePicture(path);

    constexpr int Runs = 20;
    double best = 1e30;
    int cells = 0;
    // Each run builds a fresh Graphic and loads the picture; the clock is read before g goes out
    // of scope, so its destruction is not timed.
    for (int run = 0; run < Runs; ++run) {
        const auto start = Clock::now();
        Graphic g;
        g.LoadFromFile(path);
        best = std::min(best, Millis(Clock::now() - start));
        // Taken from the last run for the per-cell figure, best × 1000 / cells: 3.84 ms over 768
        // cells is 5.00 µs a cell.
        cells = g.firstFrame->CellCount();
    }
    std::printf("image import 640x480 -> 256x192 (%d cells): best of %d runs %.3f ms, %.2f us per cell\n",
                cells, Runs, best, best * 1000.0 / cells);

    // The decoding and fitting alone: in this process, and through the
    // decoder server's child that the import uses; the difference is what
    // the isolation costs per picture. Then the first picture after the
    // server has gone, which starts it again.
    double bestHere = 1e30, bestChild = 1e30, bestRestart = 1e30;
    for (int run = 0; run < Runs; ++run) {
        auto start = Clock::now();
        wxImage here(path, wxBITMAP_TYPE_ANY);
        FitPictureInto(here, 256, 192);
        bestHere = std::min(bestHere, Millis(Clock::now() - start));
        start = Clock::now();
        wxImage child;
        // The child's picture must match the in-process one in size, or the benchmark stops with
        // status 1.
        if (!DecodePictureFile(path, child, 256, 192) || child.GetSize() != here.GetSize()) {
            std::printf("decoder child failed\n");
            return 1;
        }
        bestChild = std::min(bestChild, Millis(Clock::now() - start));
    }
    std::printf(
        "decoding and fitting 640x480 PNG: in process %.3f ms, in the decoder server's child %.3f ms, "
        "child adds %.3f ms\n",
        bestHere, bestChild, bestChild - bestHere);
    for (int run = 0; run < 5; ++run) {
        // Stopping the server before each decode makes every one of these runs include its start.
        StopPictureDecoderServer();
        const auto start = Clock::now();
        wxImage child;
        if (!DecodePictureFile(path, child, 256, 192)) {
            std::printf("decoder server did not start again\n");
            return 1;
        }
        bestRestart = std::min(bestRestart, Millis(Clock::now() - start));
    }
    std::printf("first picture with the server's start: best of 5 runs %.3f ms\n", bestRestart);

    // The reduction alone, over the cells of the fitted picture.
    wxImage fitted = wxImage(path).Scale(256, 192, wxIMAGE_QUALITY_NORMAL);
    const unsigned char* rgb = fitted.GetData();
    double bestReduce = 1e30;
    uint8_t cell[CellBytes];
    // Sums QuantiseCell's results and is printed as a checksum, so the reduction's output is used.
    unsigned sink = 0;
    for (int run = 0; run < Runs; ++run) {
        const auto start = Clock::now();
        for (int cy = 0; cy < 24; ++cy)
            for (int cx = 0; cx < 32; ++cx) {
                CellColours colours;
                for (int p = 0; p < CellPixelCount; ++p) {
                    // Three bytes per pixel and 256 pixels a row, at row cy * 8 + VisitRow(p) and
                    // column cx * 8 + VisitColumn(p); for cx = 2, cy = 1 and VisitRow and
                    // VisitColumn both 0, the offset is (8 · 256 + 16) · 3 = 6192.
                    const unsigned char* s =
                        rgb + ((cy * 8 + VisitRow(p)) * 256 + cx * 8 + VisitColumn(p)) * 3;
                    // Every channel is raised to at least MinChannelLevel before the cell is
                    // reduced.
                    colours[p] = {std::max(s[0], uint8_t(MinChannelLevel)),
                                  std::max(s[1], uint8_t(MinChannelLevel)),
                                  std::max(s[2], uint8_t(MinChannelLevel))};
                }
                sink += QuantiseCell(colours, cell);
            }
        bestReduce = std::min(bestReduce, Millis(Clock::now() - start));
    }
    std::printf("cell reduction alone (768 cells): best of %d runs %.3f ms, %.2f us per cell (checksum %u)\n",
                Runs, bestReduce, bestReduce * 1000.0 / 768, sink);
    std::remove(path);
    return 0;
}
