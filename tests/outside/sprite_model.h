#pragma once
// What a user's actions must leave in a graphic, kept apart from the
// program's own code: frames of 9-byte cells (eight pixel rows, bit 7 the
// leftmost pixel, then the attribute), and the native file bytes they give.
#include <cstddef>
#include <cstdint>
#include <vector>

struct ModelFrame {
    int width = 0, height = 0, widthChars = 0, heightChars = 0;
    std::vector<uint8_t> cells;

    ModelFrame(int w, int h);
    bool Get(int x, int y) const;
    void Put(int x, int y, bool ink);
    uint8_t& Attr(int col, int row) { return cells[AttrIndex(col, row)]; }
    uint8_t Attr(int col, int row) const { return cells[AttrIndex(col, row)]; }
    size_t AttrIndex(int col, int row) const {
        return (size_t(row) * size_t(widthChars) + size_t(col)) * 9 + 8;
    }

    // Every paper pixel 4-connected to (x, y) becomes ink; nothing when it is ink.
    void Fill(int x, int y);
    // Pixels of the rectangle inverted, ink and paper swapped in every cell it touches.
    void Invert(int x0, int y0, int x1, int y1);
};

// The program's clipboard as a user sees it: the rectangle widened left and
// up to the character grid, with the attributes of every cell it touches.
struct ModelClip {
    ModelFrame plane{1, 1};
    int offsetX = 0, offsetY = 0;
};
ModelClip ModelCopy(const ModelFrame& source, int x0, int y0, int x1, int y1);
// Opaque paste with the first copied pixel at (x, y), cut at the plane's
// edges; attributes only when the click has the copy's offset in its cell.
void ModelPaste(ModelFrame& target, const ModelClip& clip, int x, int y);

// The .brx bytes: 14-byte header, then each frame's cells (no masks).
std::vector<uint8_t> NativeBytes(const std::vector<ModelFrame>& frames);
