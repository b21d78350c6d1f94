#include "graphic/cell_plane.h"

#include <algorithm>

#include "graphic/raster.h"

int CellPlane::liveCount = 0;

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
    --liveCount;
}

void CellPlane::CreateZoomBitmaps() {
    for (int k = 0; k < ZoomBitmapCount; ++k) {
        delete bitmaps[k];
        bitmaps[k] = new Raster(width * (k + 1), height * (k + 1));
    }
}
