/*
 * Frames form a singly linked list through next, headed by firstFrame. LinkTo returns the pointer
 * that must change for a position, so inserting and removing work the same way at the head as
 * further in. New planes get their zoom bitmaps when they are made.
 */
#include "edit/frame_chain.h"

#include <memory>
#include <vector>

namespace {
// The link that points at frame number position.
CellPlane** LinkTo(Graphic& graphic, int position) {
    CellPlane** link = &graphic.firstFrame;
    // The walk stops early at the end of the chain. A position past the end yields the last
    // frame's null next, and position 1 or less yields firstFrame itself.
    for (int n = 1; n < position && *link; ++n) link = &(*link)->next;
    return link;
}
}  // namespace

CellPlane* NewBlankFrame(const Graphic& graphic) {
    auto frame = std::make_unique<CellPlane>(graphic.firstFrame->width, graphic.firstFrame->height);
    frame->CreateZoomBitmaps();
    if (graphic.layers == 2) AddBlankMask(*frame);
    // Until here the unique pointer frees the frame if a later step throws; after the release the
    // caller owns it.
    return frame.release();
}

bool AddBlankMask(CellPlane& frame) {
    if (frame.mask) return false;
    frame.mask = new CellPlane(frame.width, frame.height);
    frame.mask->CreateZoomBitmaps();
    return true;
}

void AddBlankMasks(Graphic& graphic) {
    // All are made before any is given: out of memory half-way leaves every
    // frame as it was.
    std::vector<std::unique_ptr<CellPlane>> masks;
    for (const CellPlane* frame = graphic.firstFrame; frame; frame = frame->next)
        if (!frame->mask) masks.push_back(std::make_unique<CellPlane>(frame->width, frame->height));
    auto mask = masks.begin();
    for (CellPlane* frame = graphic.firstFrame; frame; frame = frame->next)
        if (!frame->mask) {
            // The second walk meets the frames without a mask in the same order as the first, so
            // each takes the next plane made for it.
            frame->mask = (mask++)->release();
            frame->mask->CreateZoomBitmaps();
        }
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
    // Cleared so that the taken frame no longer reaches into the chain.
    frame->next = nullptr;
    return frame;
}
