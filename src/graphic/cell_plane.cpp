/*
 * Builds and tears down cell planes and hands the cached zoom rasters from one plane to another.
 * The static holder pointers name the plane of each kind that holds rasters now. TakeZoomBitmaps
 * moves the holder's rasters to this plane and reuses those already the right size. The destructor
 * clears any holder pointer that names the plane, so those pointers never outlive it.
 */
#include "graphic/cell_plane.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "graphic/raster.h"

int CellPlane::liveCount = 0;
CellPlane* CellPlane::frameBitmapHolder = nullptr;
CellPlane* CellPlane::maskBitmapHolder = nullptr;

CellPlane::CellPlane(int w, int h)
    : width(std::clamp(w, 0, MaxPlaneSize)), height(std::clamp(h, 0, MaxPlaneSize)) {
    widthChars = CharsFor(width);
    heightChars = CharsFor(height);
    // All cells start zeroed. A 17 × 9 plane gives 3 × 2 cells of 9 bytes, so 54 bytes.
    cells.assign(size_t(widthChars) * heightChars * CellBytes, 0);
    // Byte 8 of each 9-byte cell is its attribute, so every ninth byte from offset 8 is set.
    for (size_t i = CellAttributeOffset; i < cells.size(); i += CellBytes) cells[i] = NewCellAttribute;
    ++liveCount;
}

CellPlane::~CellPlane() {
    delete mask;
    // The chain is destroyed iteratively so that a long frame list cannot
    // exhaust the stack.
    CellPlane* rest = next;
    while (rest) {
        CellPlane* after = rest->next;
        rest->next = nullptr;
        delete rest;
        rest = after;
    }
    for (Raster*& b : bitmaps) {
        delete b;
        b = nullptr;
    }
    // The bitmaps were freed above; a holder pointer left naming this plane would let Take or
    // Release reach a deleted plane.
    if (frameBitmapHolder == this) frameBitmapHolder = nullptr;
    if (maskBitmapHolder == this) maskBitmapHolder = nullptr;
    --liveCount;
}

void CellPlane::CreateZoomBitmaps() { wantsZoomBitmaps = true; }

bool CellPlane::TakeZoomBitmaps(CellPlane*& holder) {
    // A holder that has lost its rasters (holder == this but none held) goes on and makes them
    // again.
    if (!wantsZoomBitmaps || (holder == this && HoldsZoomBitmaps())) return false;
    std::unique_ptr<Raster> taken[ZoomBitmapCount];
    // The previous holder is stripped first, and its rasters go into owning pointers so any that
    // cannot be reused are freed.
    if (holder && holder != this)
        for (int k = 0; k < ZoomBitmapCount; ++k) taken[k].reset(std::exchange(holder->bitmaps[k], nullptr));
    holder = this;
    try {
        for (int k = 0; k < ZoomBitmapCount; ++k) {
            // Bitmap k shows the plane at factor k + 1, so a 100 × 50 plane needs 300 × 150 at k =
            // 2.
            const int w = width * (k + 1), h = height * (k + 1);
            const auto fits = [w, h](const Raster* b) { return b && b->width == w && b->height == h; };
            if (!fits(bitmaps[k])) {
                delete std::exchange(bitmaps[k], nullptr);
                if (!fits(taken[k].get())) {
                    taken[k].reset();  // freed before the new one is made
                    taken[k] = std::make_unique<Raster>(w, h);
                }
                bitmaps[k] = taken[k].release();
            }
            // Frees a taken raster that this plane did not need.
            taken[k].reset();
        }
    } catch (...) {
        // Out of memory for a raster: nobody holds any, rather than this
        // plane some that were never rendered; the next take tries again.
        ReleaseZoomBitmaps(holder);
        throw;
    }
    return true;
}

void CellPlane::ReleaseZoomBitmaps(CellPlane*& holder) {
    // A null holder means no plane has rasters, so there is nothing to free.
    if (!holder) return;
    for (Raster*& b : holder->bitmaps) {
        delete b;
        b = nullptr;
    }
    holder = nullptr;
}
