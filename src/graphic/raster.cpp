/*
 * Counts the rasters alive and allocates pixels left uninitialised. A negative size becomes 0.
 */
#include "graphic/raster.h"

int Raster::liveCount = 0;

Raster::Raster(int w, int h)
    : width(w > 0 ? w : 0),
      height(h > 0 ? h : 0),
      pixels(new uint8_t[size_t(width) * size_t(height) * BytesPerPixel]) {
    ++liveCount;
}

Raster::~Raster() { --liveCount; }
