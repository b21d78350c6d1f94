#pragma once
// One open graphic: its name, file path, mask flag and chain of frames.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "graphic/cell_plane.h"

class RegularFileStream;

struct Graphic {
    std::string name;
    std::string path;
    int32_t layers = 1;  // 1: no mask; 2: every frame has a mask plane
    int32_t frameCount = 0;
    int32_t modified = 0;
    CellPlane* firstFrame = nullptr;  // owned; further frames through next

    // An empty record for the loader, which sets every field itself.
    Graphic() = default;
    // A new graphic of one blank frame named "NEW" and two digits of counter.
    Graphic(int width, int height, bool withMask, int counter);
    ~Graphic();
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    // Frame number n, counted from 1; null past the end of the chain.
    CellPlane* Frame(int n) const;

    // --- Files (src/files) ---------------------------------------------
    // Fills this graphic from a native, screen or picture file. On failure
    // the user has been told and firstFrame->loadedLayers is 0.
    void LoadFromFile(const std::string& path);
    // Native file, or screen file when the path ends in "SCR" (any case).
    // Returns false, reported, and leaves name and modified when the file
    // could not be written.
    bool SaveToFile(const std::string& path);
    // The first frame as a 6912-byte screen; cells a frame other than 32 × 24
    // lacks are written blank. Clears modified on success; name stays.
    bool WriteScreenFile(const std::string& path);
    // Saves frame frameNumber (from 1) as a picture chosen by the extension,
    // in screen colours without the selection; reports and returns false on
    // failure.
    bool ExportImage(const std::string& path, int frameNumber) const;

    // Data export: the writer is chosen by the path's last three letters.
    bool ExportData(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2, int sort3,
                    int sort4, int maskFirst, int asmType, int appendFile, int zigZag, int attrMask,
                    int attrMaskByte, int interleave, int z88dkSize, int noLabel) const;
    bool ExportBinary(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2, int sort3,
                      int sort4, int maskFirst, int appendFile, int zigZag, int attrMask, int attrMaskByte,
                      int interleave, int z88dkSize) const;
    bool ExportCSource(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2, int sort3,
                       int sort4, int maskFirst, int appendFile, int zigZag, int attrMask, int attrMaskByte,
                       int interleave, int z88dkSize) const;
    bool ExportAsmSource(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2,
                         int sort3, int sort4, int maskFirst, int asmType, int appendFile, int zigZag,
                         int attrMask, int attrMaskByte, int interleave, int z88dkSize, int noLabel) const;
    // Reads a raw binary back through the export order; returns false (and
    // shows the size message) when the file's size is not the expected one.
    bool ImportBinary(const std::string& path, int dataOutputted, int sort0, int sort1, int sort2, int sort3,
                      int sort4, int maskFirst, int zigZag, int attrMask, int attrMaskByte, int interleave,
                      int z88dkSize);

private:
    // The readers close the stream that LoadFromFile opened once they are
    // done with it; each validates all it reads before it replaces the
    // placeholder frame.
    void ReadNativeFile(RegularFileStream& in);
    bool WriteNativeFile(const std::string& path);
    void ReadScreenFile(RegularFileStream& in);
    void ImportImage(RegularFileStream& in, const std::string& givenPath);
};
