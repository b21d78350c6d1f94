#include "graphic/cell_plane.h"

#include <algorithm>

#include "graphic/raster.h"

int CellPlane::liveCount = 0;
CellPlane* CellPlane::frameBitmapHolder = nullptr;
CellPlane* CellPlane::maskBitmapHolder = nullptr;

CellPlane::CellPlane(int w, int h)
    : width(std::clamp(w, 0, MaxPlaneSize)), height(std::clamp(h, 0, MaxPlaneSize)) {
    widthChars = CharsFor(width);
    heightChars = CharsFor(height);
    cells.assign(size_t(widthChars) * heightChars * CellBytes, 0);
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
    if (frameBitmapHolder == this) frameBitmapHolder = nullptr;
    if (maskBitmapHolder == this) maskBitmapHolder = nullptr;
    --liveCount;
}

void CellPlane::CreateZoomBitmaps() { wantsZoomBitmaps = true; }

bool CellPlane::TakeZoomBitmaps(CellPlane*& holder) {
    if (!wantsZoomBitmaps || (holder == this && HoldsZoomBitmaps())) return false;
    Raster* taken[ZoomBitmapCount] = {nullptr, nullptr, nullptr};
    if (holder && holder != this)
        for (int k = 0; k < ZoomBitmapCount; ++k) std::swap(taken[k], holder->bitmaps[k]);
    for (int k = 0; k < ZoomBitmapCount; ++k) {
        const int w = width * (k + 1), h = height * (k + 1);
        if (bitmaps[k] && bitmaps[k]->width == w && bitmaps[k]->height == h) {
            delete taken[k];
            continue;
        }
        delete bitmaps[k];
        if (taken[k] && taken[k]->width == w && taken[k]->height == h) {
            bitmaps[k] = taken[k];
        } else {
            delete taken[k];
            bitmaps[k] = new Raster(w, h);
        }
    }
    holder = this;
    return true;
}

void CellPlane::ReleaseZoomBitmaps(CellPlane*& holder) {
    if (!holder) return;
    for (Raster*& b : holder->bitmaps) {
        delete b;
        b = nullptr;
    }
    holder = nullptr;
}
