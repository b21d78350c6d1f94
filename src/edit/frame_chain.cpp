#include "edit/frame_chain.h"

namespace {
// The link that points at frame number position.
CellPlane** LinkTo(Graphic& graphic, int position) {
    CellPlane** link = &graphic.firstFrame;
    for (int n = 1; n < position && *link; ++n) link = &(*link)->next;
    return link;
}
}  // namespace

CellPlane* NewBlankFrame(const Graphic& graphic) {
    auto* frame = new CellPlane(graphic.firstFrame->width, graphic.firstFrame->height);
    frame->CreateZoomBitmaps();
    if (graphic.layers == 2) AddBlankMask(*frame);
    return frame;
}

bool AddBlankMask(CellPlane& frame) {
    if (frame.mask) return false;
    frame.mask = new CellPlane(frame.width, frame.height);
    frame.mask->CreateZoomBitmaps();
    return true;
}

void LinkFrame(Graphic& graphic, CellPlane* frame, int position) {
    CellPlane** link = LinkTo(graphic, position);
    frame->next = *link;
    *link = frame;
}

CellPlane* UnlinkFrame(Graphic& graphic, int position) {
    CellPlane** link = LinkTo(graphic, position);
    CellPlane* frame = *link;
    if (!frame) return nullptr;
    *link = frame->next;
    frame->next = nullptr;
    return frame;
}
