/*
 * Builds a graphic of one blank frame, frees its whole frame chain, and finds frames by number.
 */
#include "graphic/graphic.h"

#include "graphic/translate.h"

Graphic::Graphic(int width, int height, bool withMask, int counter) {
    frameCount = 1;
    firstFrame = new CellPlane(width, height);
    firstFrame->CreateZoomBitmaps();
    name = Tr("NEW");
    // Two digits follow the translated name, so counter 7 gives "07".
    name += char('0' + counter / 10);
    name += char('0' + counter % 10);
    modified = 0;
    layers = 1;
    if (withMask) {
        firstFrame->mask = new CellPlane(width, height);
        firstFrame->mask->CreateZoomBitmaps();
        layers = 2;
    }
}

Graphic::~Graphic() { delete firstFrame; }

CellPlane* Graphic::Frame(int n) const {
    CellPlane* frame = firstFrame;
    for (int i = 1; frame && i < n; ++i) frame = frame->next;
    // When n is 0 or less the result is null. When n is past the end, the walk has already reached
    // null.
    return n >= 1 ? frame : nullptr;
}
