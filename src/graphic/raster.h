#pragma once
// An RGB raster: width × height pixels, 3 bytes a pixel (red, green, blue),
// rows contiguous and unpadded. The cached zoom bitmaps of a plane and the
// canvas back buffer are rasters; the window layer converts only the part it
// shows to a native bitmap.
#include <cstddef>
#include <cstdint>
#include <memory>

struct Raster {
    static constexpr int BytesPerPixel = 3;

    int width = 0;
    int height = 0;
    std::unique_ptr<uint8_t[]> pixels;

    // The contents are left uninitialised: a raster is rendered before it is
    // shown, and untouched pages of a large raster cost no memory.
    Raster(int w, int h);
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    size_t Stride() const { return size_t(width) * BytesPerPixel; }
    uint8_t* Row(int y) { return pixels.get() + size_t(y) * Stride(); }
    const uint8_t* Row(int y) const { return pixels.get() + size_t(y) * Stride(); }
    uint8_t* At(int x, int y) { return Row(y) + size_t(x) * BytesPerPixel; }
    const uint8_t* At(int x, int y) const { return Row(y) + size_t(x) * BytesPerPixel; }

    // Number of rasters alive; lets tests see that owners destroy theirs.
    static int liveCount;
};
