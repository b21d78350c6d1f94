#include "edit/undo.h"

#include <algorithm>
#include <cstring>

namespace {

// Bits of a pixel byte that lie inside the plane for cell column c.
uint8_t ColumnBits(int c, int width) {
    const int inside = std::clamp(width - c * 8, 0, 8);
    return uint8_t(0xFF00 >> inside);
}

// Copies the pixels with x < width, y < height and the attribute bytes of
// those cells from src to dst; pixels of dst outside the size are kept.
// Both planes have the same cell layout. Rows of whole cells are copied
// whole: a mask plane's attribute bytes are never read, so copying them
// with its pixels changes nothing that matters and saves a copy per cell.
void CopyInside(CellPlane& dst, const CellPlane& src, int width, int height, bool attributes) {
    width = std::min({width, dst.width, src.width});
    height = std::min({height, dst.height, src.height});
    if (width <= 0 || height <= 0 || dst.widthChars != src.widthChars) return;
    if (width % 8 == 0 && height % 8 == 0 && dst.cells.size() == src.cells.size() &&
        width == dst.widthChars * 8 && height == dst.heightChars * 8) {
        std::memcpy(dst.cells.data(), src.cells.data(), src.cells.size());  // every cell, whole
        return;
    }
    const int cols = CharsFor(width), rows = CharsFor(height);
    const int fullCols = width / 8;
    const size_t rowBytes = size_t(dst.widthChars) * CellBytes;
    for (int r = 0; r < rows; ++r) {
        const int linesInside = std::min(8, height - r * 8);
        uint8_t* d = dst.cells.data() + r * rowBytes;
        const uint8_t* s = src.cells.data() + r * rowBytes;
        int c = 0;
        if (linesInside == 8) {
            std::memcpy(d, s, size_t(fullCols) * CellBytes);
            c = fullCols;
        }
        for (; c < cols; ++c) {
            uint8_t* dc = d + c * CellBytes;
            const uint8_t* sc = s + c * CellBytes;
            const uint8_t bits = ColumnBits(c, width);
            for (int line = 0; line < linesInside; ++line)
                dc[line] = uint8_t((dc[line] & ~bits) | (sc[line] & bits));
            if (attributes) dc[CellAttributeOffset] = sc[CellAttributeOffset];
        }
    }
}

// Clears the pixels of plane that lie beyond width × height, inside its
// last partial cells.
void ClearOutside(CellPlane& plane, int width, int height) {
    const int lastCol = plane.widthChars - 1, lastRow = plane.heightChars - 1;
    if (width % 8 && lastCol >= 0) {
        const uint8_t bits = ColumnBits(lastCol, width);
        for (int r = 0; r <= lastRow; ++r)
            for (int line = 0; line < 8; ++line) plane.Cell(lastCol, r)[line] &= bits;
    }
    if (height % 8 && lastRow >= 0)
        for (int c = 0; c <= lastCol; ++c)
            for (int line = height % 8; line < 8; ++line) plane.Cell(c, lastRow)[line] = 0;
}

// A new plane of width × height holding the pixels of src inside that size
// and its attribute bytes. A plane of src's own size is copied in one pass
// rather than built blank and then filled.
CellPlane* CopyOf(const CellPlane& src, int width, int height, bool attributes) {
    if (width != src.width || height != src.height) {
        auto* copy = new CellPlane(width, height);
        CopyInside(*copy, src, width, height, attributes);
        return copy;
    }
    auto* copy = new CellPlane(0, 0);
    copy->width = src.width;
    copy->height = src.height;
    copy->widthChars = src.widthChars;
    copy->heightChars = src.heightChars;
    copy->cells = src.cells;
    ClearOutside(*copy, width, height);
    return copy;
}

void DeleteList(CellPlane*& list, int32_t& count) {
    delete list;  // a plane destroys the planes linked after it
    list = nullptr;
    count = 0;
}

void Push(CellPlane*& list, int32_t& count, CellPlane* snapshot) {
    snapshot->next = list;
    list = snapshot;
    ++count;
}

// Unlinks the newest snapshot of list, restores it into frame and deletes it.
void PopInto(CellPlane*& list, int32_t& count, CellPlane& frame, int width, int height, bool withMask) {
    CellPlane* s = list;
    RestoreSnapshot(frame, *s, width, height, withMask);
    list = s->next;
    s->next = nullptr;
    delete s;
    --count;
}

}  // namespace

CellPlane* TakeSnapshot(const CellPlane& frame, int width, int height, bool withMask) {
    CellPlane* snapshot = CopyOf(frame, width, height, true);
    if (withMask)
        snapshot->mask =
            frame.mask ? CopyOf(*frame.mask, width, height, false) : new CellPlane(width, height);
    return snapshot;
}

void RestoreSnapshot(CellPlane& frame, const CellPlane& snapshot, int width, int height, bool withMask) {
    CopyInside(frame, snapshot, width, height, true);
    if (withMask && snapshot.mask && frame.mask)
        CopyInside(*frame.mask, *snapshot.mask, width, height, false);
}

void PushUndo(UndoHistory& history, const CellPlane& frame, int width, int height, bool withMask,
              bool clearRedo) {
    if (clearRedo && history.redoCount > 0) DeleteList(history.redoList, history.redoCount);
    if (history.undoCount >= MaxUndoSteps) {
        CellPlane* keep = history.undoList;
        for (int i = 1; i < MaxUndoSteps - 1; ++i) keep = keep->next;
        delete keep->next;  // the oldest, which is the last of the list
        keep->next = nullptr;
        history.undoCount = MaxUndoSteps - 1;
    }
    history.snapshot = TakeSnapshot(frame, width, height, withMask);
    Push(history.undoList, history.undoCount, history.snapshot);
}

void PushRedo(UndoHistory& history, const CellPlane& frame, int width, int height, bool withMask) {
    history.snapshot = TakeSnapshot(frame, width, height, withMask);
    Push(history.redoList, history.redoCount, history.snapshot);
}

bool UndoStep(UndoHistory& history, CellPlane& frame, int width, int height, bool withMask) {
    if (history.undoCount <= 0 || !history.undoList) return false;
    PushRedo(history, frame, width, height, withMask);
    PopInto(history.undoList, history.undoCount, frame, width, height, withMask);
    return true;
}

bool RedoStep(UndoHistory& history, CellPlane& frame, int width, int height, bool withMask) {
    if (history.redoCount <= 0 || !history.redoList) return false;
    PushUndo(history, frame, width, height, withMask, false);
    PopInto(history.redoList, history.redoCount, frame, width, height, withMask);
    return true;
}

void ClearHistory(UndoHistory& history) {
    if (history.redoCount > 0 || history.redoList) DeleteList(history.redoList, history.redoCount);
    if (history.undoCount > 0 || history.undoList) DeleteList(history.undoList, history.undoCount);
}
