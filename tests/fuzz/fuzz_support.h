#pragma once
// Shared pieces of the fuzz targets: reading options out of the input,
// scratch files, graphics built from input bytes, and checks that abort
// (so that the fuzzer records the input) when a property does not hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphic/graphic.h"
#include "storage/report.h"
#include "support/test_graphic.h"

namespace fuzz {

// Takes values off the front of the input; past its end every value is 0.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int Word() { return Byte() | (Byte() << 8); }
    // A small signed value, so that out-of-range options are tried too.
    int Option() { return int(int8_t(Byte())); }
    const uint8_t* Rest() const { return data_ + at_; }
    size_t RestSize() const { return size_ - at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}
inline void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// A folder of this process's own for the files a target writes.
inline std::string ScratchFile(const std::string& name) {
    static const std::string folder = [] {
        const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string f = std::string(base) + "/brixelo-fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder + "/" + name;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, bytes.data(), bytes.size());
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Messages go nowhere: failures are the normal outcome of most inputs.
inline void QuietReports() {
    SetReportHandler([](const std::string&, const std::string&) {});
}

// The input written to a scratch file of that name and loaded from it; a
// graphic always keeps a first frame, whatever happened.
inline void LoadInput(const uint8_t* data, size_t size, const std::string& name, Graphic& g) {
    QuietReports();
    const std::string path = ScratchFile(name);
    WriteFile(path, data, size);
    g.LoadFromFile(path);
    Check(g.firstFrame != nullptr, "a graphic always has a first frame");
}

// A graphic of frames × (w × h), with masks when asked, its cells filled
// from the rest of the input (repeated; zeros when there is none).
inline Graphic* GraphicFrom(Input& in, int w, int h, int frames, bool withMask) {
    Graphic* g = MakeGraphic(w, h, frames, withMask, "NEW00").release();
    const uint8_t* bytes = in.Rest();
    const size_t n = in.RestSize();
    size_t k = 0;
    for (CellPlane* f = g->firstFrame; f; f = f->next)
        for (CellPlane* p : {f, f->mask})
            if (p && n)
                for (uint8_t& b : p->cells) b = bytes[k++ % n];
    return g;
}

// The pixel rows of a plane, without the attribute bytes.
inline std::vector<uint8_t> PixelRows(const CellPlane& p) {
    std::vector<uint8_t> rows;
    for (size_t i = 0; i < p.cells.size(); ++i)
        if (i % CellBytes != CellAttributeOffset) rows.push_back(p.cells[i]);
    return rows;
}

// Same frames: sizes, cells and, with masks, the masks' pixel rows.
inline bool SameGraphic(const Graphic& a, const Graphic& b) {
    if (a.layers != b.layers || a.frameCount != b.frameCount) return false;
    const CellPlane *p = a.firstFrame, *q = b.firstFrame;
    for (int f = 0; f < a.frameCount; ++f, p = p->next, q = q->next) {
        if (!p || !q || p->width != q->width || p->height != q->height || p->cells != q->cells) return false;
        if (a.layers == 2 && (!p->mask || !q->mask || PixelRows(*p->mask) != PixelRows(*q->mask)))
            return false;
    }
    return true;
}

}  // namespace fuzz
