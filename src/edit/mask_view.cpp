#include "edit/mask_view.h"

#include "edit/frame_chain.h"
#include "graphic/graphic.h"

void ResetMaskView(MaskView& view, const Graphic* shown) {
    view.viewMask = 0;
    view.useMask = shown ? shown->layers - 1 : 0;
}

bool ToggleViewMask(MaskView& view, bool graphicOpen) {
    if (!graphicOpen || view.useMask == 0) {
        if (!graphicOpen) view.useMask = 0;
        view.viewMask = 0;
        return false;
    }
    view.viewMask = view.viewMask == 0 ? 1 : 0;
    return true;
}

void ToggleUseMask(MaskView& view, Graphic& graphic) {
    if (view.useMask == 0) {
        // Every mask is made before any state changes, so a failure on the
        // way leaves the graphic and the view as they were.
        AddBlankMasks(graphic);
        view.useMask = 1;
        graphic.layers = 2;
    } else {
        view.viewMask = 0;
        view.useMask = 0;
        graphic.layers = 1;
    }
}
