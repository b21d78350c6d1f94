// Data export of the largest graphic the editor holds: 32 frames of
// 2048 x 2048 with masks, as BIN, C and assembler source.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "files/export_stream.h"
#include "graphic/graphic.h"
#include "tests/support/random_fill.h"
#include "tests/support/test_graphic.h"

namespace {

constexpr int Frames = 32;
constexpr int Size = 2048;

// MakeGraphic's unique_ptr is released, so the caller owns the graphic and deletes it at the end
// of main; seed 1 gives the same content on every run.
Graphic* LargestGraphic() {
    Graphic* g = MakeGraphic(Size, Size, Frames, true, "BIG").release();
    FillRandom(*g, 1);
    return g;
}

// Times a single call with no warm-up run, unlike Time in bench_support.
template <typename F>
double Millis(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    Graphic* g = LargestGraphic();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "brixelo-export-bench";
    std::filesystem::create_directories(dir);
    std::printf("graphic: %d frames of %d x %d with masks\n", Frames, Size, Size);

    StreamOptions o;
    o.dataOutputted = GfxAttr;
    o.interleave = InterleaveCharacter;
    o.attrMask = 1;
    o.zigZag = 1;
    size_t bytes = 0;
    // bytes keeps the size of this first stream; the second build's result is discarded.
    std::printf("stream (X char fastest): %8.1f ms\n",
                Millis([&] { bytes = BuildExportStream(*g, o).size(); }));
    StreamOptions byColumn = o;
    const int order[5] = {KeyYChar, KeyCharLine, KeyMask, KeyXChar, KeyFrameNumber};
    // Only the first five sort priorities are overwritten, with the Y character key first, so
    // these options differ from o only in those priorities.
    std::copy(order, order + 5, byColumn.sortPriorities);
    std::printf("stream (Y char fastest): %8.1f ms\n", Millis([&] { BuildExportStream(*g, byColumn); }));
    std::printf("data bytes: %zu\n", bytes);

    struct Writer {
        const char* name;
        const char* file;
        int asmType;
    };
    // The three assembler variants share big.asm; each file is removed after it is measured, so
    // every writer starts without the previous output.
    for (const Writer& w :
         {Writer{"BIN", "big.bin", 0}, Writer{"C source", "big.c", 0},
          Writer{"ASM decimal", "big.asm", AsmGeneric}, Writer{"ASM hex", "big.asm", AsmTasmHex},
          Writer{"ASM E-Z80 Way", "big.asm", AsmEz80Way}}) {
        const std::string path = (dir / w.file).string();
        bool ok = false;
        const double ms = Millis([&] {
            // A false ok is shown as FAILED next to the file's size.
            ok = g->ExportData(path, o.dataOutputted, 0, 1, 2, 3, 4, 0, w.asmType, 0, o.zigZag, o.attrMask,
                               0x47, o.interleave, 1, 0);
        });
        std::printf("%-14s %8.1f ms  %12ju bytes%s\n", w.name, ms,
                    uintmax_t(std::filesystem::file_size(path)), ok ? "" : "  FAILED");
        std::filesystem::remove(path);
    }

    Graphic* back = LargestGraphic();
    const std::string bin = (dir / "big.bin").string();
    // Written again, untimed, because the loop removed big.bin; only the import into the second
    // graphic is measured.
    g->ExportBinary(bin, GfxAttr, 0, 1, 2, 3, 4, 0, 0, 1, 1, 0x47, InterleaveCharacter, 1);
    std::printf("binary import  %8.1f ms\n", Millis([&] {
                    back->ImportBinary(bin, GfxAttr, 0, 1, 2, 3, 4, 0, 1, 1, 0x47, InterleaveCharacter, 1);
                }));
    // Removes the folder with the binary file still in it.
    std::filesystem::remove_all(dir);
    delete back;
    delete g;
    return 0;
}
