// Binary import on any file with options taken from the input: a file of
// the wrong size changes nothing; an import is undone by nothing else than
// what the BIN export of the same options writes back.
#include <cstdint>
#include <memory>

#include "files/export_stream.h"
#include "fuzz_support.h"

namespace {
struct Options {
    int dataOutputted, sort[SortKeyCount], maskFirst, zigZag, attrMask, attrMaskByte, interleave, z88dkSize;
};

bool Import(Graphic& g, const std::string& path, const Options& o) {
    return g.ImportBinary(path, o.dataOutputted, o.sort[0], o.sort[1], o.sort[2], o.sort[3], o.sort[4],
                          o.maskFirst, o.zigZag, o.attrMask, o.attrMaskByte, o.interleave, o.z88dkSize);
}
bool Export(const Graphic& g, const std::string& path, const Options& o) {
    return g.ExportBinary(path, o.dataOutputted, o.sort[0], o.sort[1], o.sort[2], o.sort[3], o.sort[4],
                          o.maskFirst, 0, o.zigZag, o.attrMask, o.attrMaskByte, o.interleave, o.z88dkSize);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    QuietReports();
    Input in(data, size);
    const int w = 1 + in.Byte() % 72, h = 1 + in.Byte() % 72, frames = 1 + in.Byte() % 4;
    const uint8_t shape = in.Byte();
    const bool withMask = shape & 1, fitSize = shape & 2;
    Options o;
    o.dataOutputted = in.Option();
    for (int& s : o.sort) s = in.Option();
    o.maskFirst = in.Option();
    o.zigZag = in.Option();
    o.attrMask = in.Option();
    o.attrMaskByte = in.Byte();
    o.interleave = in.Option();
    o.z88dkSize = in.Option();

    std::unique_ptr<Graphic> g(GraphicFrom(in, w, h, frames, withMask));
    std::unique_ptr<Graphic> before(GraphicFrom(in, w, h, frames, withMask));
    std::vector<uint8_t> file(in.Rest(), in.Rest() + in.RestSize());
    if (fitSize) {
        // Most inputs would miss the one size the import takes.
        const StreamOptions so =
            MakeStreamOptions(o.dataOutputted, o.sort[0], o.sort[1], o.sort[2], o.sort[3], o.sort[4],
                              o.maskFirst, o.zigZag, o.attrMask, o.attrMaskByte, o.interleave);
        file.resize(CountExportStreams(*g, so).dataCount + (o.z88dkSize == 1 ? 2 : 0), 0x5A);
    }
    const std::string path = ScratchFile("in.bin"), again = ScratchFile("again.bin");
    WriteFile(path, file.data(), file.size());

    if (!Import(*g, path, o)) {
        Check(SameGraphic(*g, *before), "a refused import changes nothing");
        return 0;
    }
    Check(g->modified == 0, "an import leaves modified alone");
    Check(Export(*g, again, o), "the imported graphic exports");
    const std::vector<uint8_t> exported = ReadFile(again);
    Check(exported.size() == file.size(), "the export has the size the import took");
    // Bytes the import skips (z88dk sizes, mask attribute slots) may differ;
    // reading the export back must give the same graphic.
    std::unique_ptr<Graphic> back(GraphicFrom(in, w, h, frames, withMask));
    Check(Import(*back, again, o), "the export imports");
    Check(SameGraphic(*g, *back), "import, export and import agree");
    return 0;
}
