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
// Both planes have the same cell layout.
void CopyInside(CellPlane& dst, const CellPlane& src, int width, int height, bool attributes) {
    width = std::min({width, dst.width, src.width});
    height = std::min({height, dst.height, src.height});
    if (width <= 0 || height <= 0 || dst.widthChars != src.widthChars) return;
    const int cols = CharsFor(width), rows = CharsFor(height);
    const int fullCols = width / 8;
    const size_t rowBytes = size_t(dst.widthChars) * CellBytes;
    for (int r = 0; r < rows; ++r) {
        const int linesInside = std::min(8, height - r * 8);
        uint8_t* d = dst.cells.data() + r * rowBytes;
        const uint8_t* s = src.cells.data() + r * rowBytes;
        int c = 0;
        if (linesInside == 8) {
            if (attributes) {
                std::memcpy(d, s, size_t(fullCols) * CellBytes);
            } else {
                for (; c < fullCols; ++c) std::memcpy(d + c * CellBytes, s + c * CellBytes, 8);
            }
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
    auto* snapshot = new CellPlane(width, height);
    CopyInside(*snapshot, frame, width, height, true);
    if (withMask) {
        snapshot->mask = new CellPlane(width, height);
        if (frame.mask) CopyInside(*snapshot->mask, *frame.mask, width, height, false);
    }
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
