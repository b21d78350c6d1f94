#pragma once
// For the export tests: graphics filled with distinct bytes named for
// reading, the written text line by line, and the writers' options.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/export_stream.h"
#include "graphic/graphic.h"
#include "support/random_fill.h"
#include "support/test_graphic.h"

namespace export_fixture {

// Gives every pixel row and frame attribute a distinct value and returns the
// symbolic name of each value: A0..A7 pixel rows of cell A, mA0.. its mask
// rows, aA its attribute, "F1." before names of frame 1 when there are
// several frames; t is the value attrMaskByte.
inline std::map<int, std::string> NameBytes(Graphic& g, int attrMaskByte) {
    std::map<int, std::string> names;
    names[attrMaskByte] = "t";
    int next = 0;
    auto take = [&] {
        while (next == attrMaskByte) ++next;
        return next++;
    };
    int frame = 0;
    for (CellPlane* f = g.firstFrame; f; f = f->next, ++frame) {
        const std::string fp = g.frameCount > 1 ? "F" + std::to_string(frame) + "." : "";
        for (int c = 0; c < f->CellCount(); ++c) {
            const std::string cell(1, char('A' + c));
            for (int r = 0; r < 8; ++r) {
                f->cells[size_t(c) * 9 + r] = uint8_t(take());
                names[f->cells[size_t(c) * 9 + r]] = fp + cell + char('0' + r);
            }
            f->cells[size_t(c) * 9 + 8] = uint8_t(take());
            names[f->cells[size_t(c) * 9 + 8]] = fp + "a" + cell;
            if (f->mask) {
                for (int r = 0; r < 8; ++r) {
                    f->mask->cells[size_t(c) * 9 + r] = uint8_t(take());
                    names[f->mask->cells[size_t(c) * 9 + r]] = fp + "m" + cell + char('0' + r);
                }
            }
        }
    }
    return names;
}

inline std::string Symbolic(const std::vector<uint8_t>& bytes, const std::map<int, std::string>& names) {
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        auto it = names.find(b);
        out += it == names.end() ? "?" + std::to_string(b) : it->second;
    }
    return out;
}

// The text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Block bars in a written-out sequence are only for reading; "A0 .. A7"
// style ranges are spelled out.
inline std::string Canonical(const std::string& text) {
    std::istringstream in(text);
    std::string word, out;
    while (in >> word) {
        if (word == "|") continue;
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

inline StreamOptions Options(int dataOutputted, std::vector<int> sort, int interleave, int maskFirst = 0,
                             int attrMask = 0, int zigZag = 0, int attrMaskByte = 0) {
    StreamOptions o;
    o.dataOutputted = dataOutputted;
    for (int i = 0; i < 5; ++i) o.sortPriorities[i] = sort[size_t(i)];
    o.interleave = interleave;
    o.maskFirst = maskFirst;
    o.attrMask = attrMask;
    o.zigZag = zigZag;
    o.attrMaskByte = attrMaskByte;
    return o;
}

// Export Data with stream options and the writer-only settings.
struct WriterSettings {
    int asmType = 0;
    int appendFile = 0;
    int z88dkSize = 0;
    int noLabel = 0;
};
inline bool ExportDataWith(const Graphic& g, const std::string& path, const StreamOptions& o,
                           const WriterSettings& w = {}) {
    return g.ExportData(path, o.dataOutputted, o.sortPriorities[0], o.sortPriorities[1], o.sortPriorities[2],
                        o.sortPriorities[3], o.sortPriorities[4], o.maskFirst, w.asmType, w.appendFile,
                        o.zigZag, o.attrMask, o.attrMaskByte, o.interleave, w.z88dkSize, w.noLabel);
}

}  // namespace export_fixture
