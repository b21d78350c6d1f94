// Writes the seed corpora of the fuzz targets with the editor's own
// writers: small valid files, and option headers in the targets' layout.
// Usage: make_seeds FOLDER (the corpus folder, one sub-folder per target).
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graphic/graphic.h"

namespace {
using fuzz::WriteFile;

std::string root;

std::string Seed(const std::string& target, const std::string& name) {
    std::filesystem::create_directories(root + "/" + target);
    return root + "/" + target + "/" + name;
}

// A graphic with a recognisable pattern in every plane.
std::unique_ptr<Graphic> Sample(int w, int h, int frames, bool withMask) {
    std::vector<uint8_t> pattern(251);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 37 + 11);
    fuzz::Input in(pattern.data(), pattern.size());
    return std::unique_ptr<Graphic>(fuzz::GraphicFrom(in, w, h, frames, withMask));
}

// The option header of the binary-import and writer targets, then cells.
std::vector<uint8_t> Options(std::vector<uint8_t> shape, std::vector<uint8_t> options) {
    shape.insert(shape.end(), options.begin(), options.end());
    for (int i = 0; i < 40; ++i) shape.push_back(uint8_t(i * 29 + 3));
    return shape;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    root = argv[1];
    wxInitializer library;
    wxInitAllImageHandlers();
    fuzz::QuietReports();

    Sample(16, 16, 3, true)->SaveToFile(Seed("native", "masked-frames.brx"));
    Sample(12, 5, 1, false)->SaveToFile(Seed("native", "small.brx"));
    // More than 32 frames, which only a small plane may hold.
    Sample(8, 8, 40, true)->SaveToFile(Seed("native", "long-animation.brx"));
    Sample(256, 192, 1, false)->SaveToFile(Seed("screen", "whole.scr"));
    Sample(256, 64, 1, false)->SaveToFile(Seed("screen", "third.scr"));
    std::filesystem::resize_file(Seed("screen", "third.scr"), 2304);  // a third with its attributes

    for (const char* kind : {"png", "bmp", "pcx", "tif", "xpm", "jpg"})
        Sample(20, 10, 1, false)->ExportImage(Seed("picture", std::string("small.") + kind), 1);

    // w, h, frames, shape; dataOutputted, five priorities, maskFirst, zigZag,
    // attrMask, attrMaskByte, interleave, z88dkSize; then cells.
    WriteFile(Seed("binary_import", "plain"), Options({15, 7, 0, 2}, {0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
    WriteFile(Seed("binary_import", "masked-frames"),
              Options({7, 7, 2, 3}, {1, 4, 3, 2, 1, 0, 1, 1, 1, 7, 5, 1}));
    WriteFile(Seed("binary_import", "attributes"),
              Options({23, 15, 1, 3}, {3, 0, 1, 2, 3, 4, 0, 0, 1, 0, 2, 0}));

    // w and h (two bytes each), frames, shape, writer; dataOutputted, five
    // priorities, maskFirst, asmType, zigZag, attrMask, attrMaskByte,
    // interleave, z88dkSize, noLabel; then cells.
    const std::vector<uint8_t> opts = {0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int writer = 0; writer < 12; ++writer)
        WriteFile(Seed("writers", "writer-" + std::to_string(writer)),
                  Options({20, 0, 12, 0, 1, 1, uint8_t(writer)}, opts));
    // A frame of width 0: the native writer has no cells to copy.
    WriteFile(Seed("writers", "zero-width-native"), Options({0, 0, 8, 0, 1, 0, 3}, opts));
    WriteFile(Seed("writers", "zero-height-masked"), Options({16, 0, 0, 0, 2, 1, 3}, opts));

    std::ofstream(Seed("settings", "some.ini"), std::ios::binary)
        << "; Brixelo settings\nZoom=3;\nSize_wx=640;\nPriorities=43210;\nInterleave=4;\n"
           "OpenFilePath=/home/user/gfx/;\nWarn_closefile=0;\nAsmType=7;\n";
    return 0;
}
