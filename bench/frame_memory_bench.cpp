// Peak resident memory of the program with the largest graphic the reader
// accepts (32 frames of 2048 × 2048 with masks), opened from the command
// line and paged through frame by frame the way the frame commands do it
// (current frame set, rendered whole, canvas redrawn). Needs a display: run
// under xvfb-run.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "canvas/canvas.h"
#include "frame/the_frame.h"
#include "graphic/graphic.h"
#include "tests/support/random_fill.h"
#include "tests/support/test_graphic.h"
#include "window_bench_support.h"

namespace {

constexpr int Frames = 32;

// The peak resident set size of this process so far, in MB.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Starts the peak over from what is resident now (Linux clear_refs 5).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string WriteLargestGraphic(const std::string& folder) {
    Graphic g(MaxPlaneSize, MaxPlaneSize, true, 0);
    AddBlankFrames(g, Frames);
    FillRandom(g, 7);
    const std::string path = folder + "/largest.brx";
    if (!g.SaveToFile(path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartWindowBench(argc, argv)) return 1;
    const std::string folder = SettingsFolder("; bench\nZoom=0;\nAutoZoom=0;\n");
    const std::string path = WriteLargestGraphic(folder);
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::printf("file: %d frames of %d x %d with masks, %.1f MB\n", Frames, MaxPlaneSize, MaxPlaneSize,
                    double(in.tellg()) / 1e6);
    }
    const double bitmapsPerFrame = 2.0 * 14 * MaxPlaneSize * MaxPlaneSize * 3 / 1e9;
    std::printf("cached bitmaps of one frame with its mask: %.2f GB (%.1f GB for all %d frames)\n",
                bitmapsPerFrame, bitmapsPerFrame * Frames, Frames);
    ResetPeak();
    const double before = PeakResidentMb();

    std::string program = ProgramIn(folder);
    char* args[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
    auto* frame = new TheFrame(0, 0, 1000, 800, 2, args);
    frame->Show();
    PumpBenchEvents();
    if (frame->graphicCount != 1 || frame->currentGraphic->frameCount != Frames) {
        std::fprintf(stderr, "the file did not open\n");
        return 1;
    }
    std::printf("peak resident after opening: %8.0f MB (%.0f MB before)\n", PeakResidentMb(), before);

    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= Frames; ++n) {
        frame->currentPlane = frame->currentGraphic->Frame(n);
        frame->currentFrameNumber = n;
        frame->RenderCells(0, 0, frame->planeWidthChars, frame->planeHeightChars);
        wxClientDC dc(frame->canvas);
        frame->RedrawCanvas(dc, true);
        PumpBenchEvents();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("peak resident after showing all %d frames: %8.0f MB (%.0f ms a frame)\n", Frames,
                PeakResidentMb(), ms / Frames);
    frame->Destroy();
    PumpBenchEvents();
    std::remove(path.c_str());
    RemoveSettingsFolder(folder);
    wxEntryCleanup();
    return 0;
}
