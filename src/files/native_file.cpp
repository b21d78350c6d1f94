// The native graphic file: a 14-byte header and every frame's cells, each
// followed by its mask plane's pixel rows when the graphic has masks.
#include <algorithm>
#include <cstring>
#include <vector>

#include "files/file_names.h"
#include "graphic/frame_limits.h"
#include "graphic/graphic.h"
#include "graphic/screen_size.h"
#include "graphic/translate.h"
#include "storage/regular_file.h"
#include "storage/replace_file.h"
#include "storage/report.h"

namespace {
constexpr size_t NativeHeaderBytes = 14;
constexpr char Signature[4] = {'B', 'r', 'x', '\0'};
constexpr uint8_t WrittenMinor = 8;
constexpr int MaskCellBytes = 8;  // a mask plane's attribute bytes are not stored

constexpr int V00MaxWidth = ScreenWidth, V00MaxHeight = ScreenHeight;  // version 0.0 held a screen at most
constexpr int MaxLayers = 2;

bool FrameCountReadable(int lastIndex, int width, int height) {
    return FramesReadable(lastIndex + 1, CharsFor(width) * CharsFor(height));
}

int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }
void PutWord(uint8_t* p, int v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}

// Bytes left in the stream from where it stands; -1 when it cannot tell.
long long BytesLeft(std::istream& in) {
    const std::streampos here = in.tellg();
    if (here < 0) return -1;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return end < 0 ? -1 : static_cast<long long>(end - here);
}

// Reads up to count bytes; returns how many the stream gave.
size_t ReadUpTo(std::istream& in, uint8_t* dest, size_t count) {
    in.read(reinterpret_cast<char*>(dest), std::streamsize(count));
    return size_t(in.gcount());
}
}  // namespace

void Graphic::ReadNativeFile(RegularFileStream& in) {
    uint8_t header[NativeHeaderBytes];
    const size_t got = ReadUpTo(in, header, NativeHeaderBytes);
    auto fail = [&](const std::string& text, const char* caption) {
        in.close();
        Report(text, Tr(caption));
        firstFrame->loadedLayers = 0;
    };
    if (got < NativeHeaderBytes) return fail(InvalidFileText(path), "Warning!");
    if (std::memcmp(header, Signature, sizeof Signature) != 0)
        return fail(InvalidFileText(path), "Wrong signature Warning!");
    const int major = header[4], minor = header[5];
    if (major != 0 || (minor != 0 && minor != 6 && minor != 8))
        return fail(path + Tr(" has an invalid version!"), "Warning!");

    const int fileLayers = Word(header + 6), lastIndex = Word(header + 8);
    const int width = Word(header + 10), height = Word(header + 12);
    // No layers or an empty frame would build a graphic with nothing in it.
    if (minor == 0) {
        if (fileLayers != 1 || lastIndex != 0 || width > V00MaxWidth || height > V00MaxHeight || width == 0 ||
            height == 0)
            return fail(InvalidFileText(path), "Brx v0.0 Open Warning!");
    } else if (fileLayers < 1 || fileLayers > MaxLayers || width > MaxPlaneSize || height > MaxPlaneSize ||
               width == 0 || height == 0 || !FrameCountReadable(lastIndex, width, height)) {
        return fail(InvalidFileText(path), "Brx v0.6/v0.8 Open Warning!");
    }

    const size_t cellCount = size_t(CharsFor(width)) * CharsFor(height);
    const size_t frameBytes = cellCount * (CellBytes + (fileLayers == 2 ? MaskCellBytes : 0));
    const size_t bodyBytes = frameBytes * size_t(lastIndex + 1);
    // A file that stops short of its body is refused before anything of the
    // body is allocated, so a forged header cannot claim a huge buffer.
    const long long left = BytesLeft(in);
    if (left >= 0 && static_cast<unsigned long long>(left) < bodyBytes)
        return fail(InvalidFileText(path), "Warning!");
    std::vector<uint8_t> body(bodyBytes);
    if (ReadUpTo(in, body.data(), bodyBytes) < bodyBytes) return fail(InvalidFileText(path), "Warning!");
    in.close();

    CellPlane* first = nullptr;
    CellPlane** link = &first;
    const uint8_t* src = body.data();
    for (int f = 0; f <= lastIndex; ++f) {
        auto* frame = new CellPlane(width, height);
        frame->CreateZoomBitmaps();
        frame->loadedLayers = fileLayers;
        frame->loadedLastIndex = lastIndex;
        std::memcpy(frame->cells.data(), src, cellCount * CellBytes);
        src += cellCount * CellBytes;
        if (fileLayers == 2) {
            auto* mask = new CellPlane(width, height);
            mask->CreateZoomBitmaps();
            for (size_t c = 0; c < cellCount; ++c, src += MaskCellBytes)
                std::memcpy(mask->cells.data() + c * CellBytes, src, MaskCellBytes);
            frame->mask = mask;
        }
        *link = frame;
        link = &frame->next;
    }

    delete firstFrame;
    firstFrame = first;
    modified = 0;
    layers = firstFrame->loadedLayers;
    frameCount = firstFrame->loadedLastIndex + 1;
}

bool Graphic::WriteNativeFile(const std::string& savePath) {
    // Frames actually in the chain, so that a count out of step with it
    // cannot make the writer read past the last frame.
    int frames = 0;
    for (const CellPlane* f = firstFrame; f && frames < frameCount; f = f->next) ++frames;
    if (frames == 0) {
        ReportSaveFailure(savePath);
        return false;
    }
    firstFrame->loadedLayers = layers;
    firstFrame->loadedLastIndex = frames - 1;

    const bool withMasks = layers == 2;
    const size_t cellCount = size_t(firstFrame->CellCount());
    const size_t frameBytes = cellCount * (CellBytes + (withMasks ? MaskCellBytes : 0));
    // Sized to the graphic, so every graphic the editor holds is written whole.
    std::vector<uint8_t> buffer(NativeHeaderBytes + frameBytes * size_t(frames), 0);
    std::memcpy(buffer.data(), Signature, sizeof Signature);
    buffer[4] = 0;
    buffer[5] = WrittenMinor;
    PutWord(&buffer[6], layers);
    PutWord(&buffer[8], frames - 1);
    PutWord(&buffer[10], firstFrame->width);
    PutWord(&buffer[12], firstFrame->height);

    uint8_t* dst = buffer.data() + NativeHeaderBytes;
    const CellPlane* frame = firstFrame;
    for (int f = 0; f < frames; ++f, frame = frame->next) {
        // A frame without cells (width or height 0) has no data to copy from.
        const size_t own = std::min(cellCount, size_t(frame->CellCount()));
        if (own > 0) std::memcpy(dst, frame->cells.data(), own * CellBytes);
        dst += cellCount * CellBytes;
        if (!withMasks) continue;
        if (frame->mask) {
            const size_t maskCells = std::min(cellCount, size_t(frame->mask->CellCount()));
            for (size_t c = 0; c < maskCells; ++c)
                std::memcpy(dst + c * MaskCellBytes, frame->mask->cells.data() + c * CellBytes,
                            MaskCellBytes);
        }
        dst += cellCount * MaskCellBytes;
    }

    const SaveResult saved = ReplaceFile(savePath, buffer.data(), buffer.size());
    if (!saved) {
        ReportSaveFailure(savePath, saved.keptCopy);
        return false;
    }
    name = WriterName(savePath);
    modified = 0;
    return true;
}
