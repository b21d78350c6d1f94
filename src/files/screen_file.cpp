// Spectrum screen files: the display file in the machine's interleaved line
// order, then one attribute byte per cell.
#include <algorithm>
#include <cstring>

#include "files/file_names.h"
#include "graphic/graphic.h"
#include "graphic/screen_size.h"
#include "graphic/translate.h"
#include "storage/regular_file.h"
#include "storage/replace_file.h"
#include "storage/report.h"

namespace {
constexpr int ScreenFileBytes = 6912;
constexpr int ThirdRows = 8;
constexpr int ThirdCells = ThirdRows * ScreenColumns;
constexpr int ThirdBytes = 8 * ThirdCells;  // each cell's eight pixel lines
constexpr int DisplayBytes = 3 * ThirdBytes;
constexpr int LineStride = ThirdCells;    // from one pixel line of a third to the next
constexpr int RowStride = ScreenColumns;  // from one character row of a third to the next
static_assert(ScreenFileBytes == DisplayBytes + ScreenColumns * ScreenRows, "display file, then attributes");

// File offset of pixel row l of the cell in character row r, column c.
int PixelOffset(int row, int line, int col) {
    return (row / ThirdRows) * ThirdBytes + line * LineStride + (row % ThirdRows) * RowStride + col;
}

struct ScreenLayout {
    int thirds;
    int attributes;
};

// What a file of this many bytes holds.
ScreenLayout LayoutFor(size_t size) {
    switch (size) {
        case ThirdBytes:
            return {1, 0};
        case ThirdBytes + ThirdCells:
            return {1, ThirdCells};
        case 2 * ThirdBytes:
            return {2, 0};
        case 2 * (ThirdBytes + ThirdCells):
            return {2, 2 * ThirdCells};
        case 3 * ThirdBytes:
            return {3, 0};
        default:
            return {3, ScreenColumns * ScreenRows};
    }
}
}  // namespace

void Graphic::ReadScreenFile(RegularFileStream& in) {
    uint8_t data[ScreenFileBytes + 1];
    in.read(reinterpret_cast<char*>(data), sizeof data);
    const size_t size = size_t(in.gcount());
    in.close();
    if (size > size_t(ScreenFileBytes)) {
        Report(path + Tr(" is an invalid screen file!\n\nPerhaps a Windows screensaver?"), Tr("Warning!"));
        firstFrame->loadedLayers = 0;
        return;
    }
    modified = 0;
    const ScreenLayout layout = LayoutFor(size);

    auto* frame = new CellPlane(ScreenWidth, ScreenHeight);
    frame->CreateZoomBitmaps();
    // A file of an unlisted size gives only the bytes it holds; the rest of
    // the screen stays as new cells.
    for (int row = 0; row < layout.thirds * ThirdRows; ++row)
        for (int line = 0; line < 8; ++line)
            for (int col = 0; col < ScreenColumns; ++col) {
                const size_t at = size_t(PixelOffset(row, line, col));
                if (at < size) frame->Cell(col, row)[line] = data[at];
            }
    const size_t attributesAt = size_t(layout.thirds) * ThirdBytes;
    for (int i = 0; i < layout.attributes && attributesAt + i < size; ++i)
        frame->cells[size_t(i) * CellBytes + CellAttributeOffset] = data[attributesAt + i];

    delete firstFrame;
    firstFrame = frame;
    layers = firstFrame->loadedLayers;
    frameCount = firstFrame->loadedLastIndex + 1;
}

bool Graphic::WriteScreenFile(const std::string& savePath) {
    // Cells the first frame lacks (a frame other than 32 × 24 cells) go out
    // as new cells rather than being read from past its end.
    uint8_t data[ScreenFileBytes];
    std::memset(data, 0, DisplayBytes);
    std::memset(data + DisplayBytes, NewCellAttribute, ScreenFileBytes - DisplayBytes);
    const CellPlane* frame = firstFrame;
    if (frame) {
        const int cols = std::min(frame->widthChars, ScreenColumns);
        const int rows = std::min(frame->heightChars, ScreenRows);
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col) {
                const uint8_t* cell = frame->Cell(col, row);
                for (int line = 0; line < 8; ++line) data[PixelOffset(row, line, col)] = cell[line];
                data[DisplayBytes + row * ScreenColumns + col] = cell[CellAttributeOffset];
            }
    }

    const SaveResult saved = ReplaceFile(savePath, data, sizeof data);
    if (!saved) {
        ReportSaveFailure(savePath, saved.keptCopy);
        return false;
    }
    modified = 0;
    return true;
}
