/*
 * Copies a selected rectangle of a plane, with the attributes of its characters, into a clipboard
 * plane that starts at a character boundary, and pastes it back pixel by pixel. Attributes are
 * pasted only when the target keeps the copy's alignment inside characters.
 */
#include "edit/clipboard.h"

#include <algorithm>

#include "edit/effects.h"

PlaneRect CopyToClipboard(ClipboardState& clipboard, const CellPlane& source, const CellPlane& frame,
                          Selection& s, int planeWidth, int planeHeight, bool fromMask) {
    clipboard.clipboardFromMask = fromMask ? 1 : 0;
    const PlaneRect r = FixEffectRegion(s, planeWidth, planeHeight);
    const int cx0 = r.x0 / 8, cy0 = r.y0 / 8;
    // The copy starts at the selection's character corner so that its cells match the frame's, and
    // r.x0 % 8 and r.y0 % 8 record where inside that cell the selection begins. Example: r.x0 = 13
    // gives cx0 = 1, a copy starting at x = 8, pixel 13 at copy x 5, and 5 in loadedLayers.
    auto plane = std::make_unique<CellPlane>(r.x1 - 8 * cx0, r.y1 - 8 * cy0);
    plane->loadedLayers = r.x0 % 8;
    plane->loadedLastIndex = r.y0 % 8;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (source.Pixel(x, y)) plane->SetPixel(x - 8 * cx0, y - 8 * cy0, true);
    // Attributes always come from frame, even when the pixels come from the mask.
    for (int row = 0; row < plane->heightChars; ++row)
        for (int col = 0; col < plane->widthChars; ++col)
            plane->Cell(col, row)[CellAttributeOffset] =
                frame.Cell(cx0 + col, cy0 + row)[CellAttributeOffset];
    clipboard.clipboardPlane = std::move(plane);
    clipboard.clipboardValid = 1;
    return r;
}

PlaneRect PasteClipboard(const ClipboardState& clipboard, CellPlane& edited, CellPlane& frame, int x, int y,
                         int planeWidth, int planeHeight, bool attributesAllowed) {
    const CellPlane& c = *clipboard.clipboardPlane;
    const int ox = clipboard.clipboardOffsetX(), oy = clipboard.clipboardOffsetY();
    const int w = std::min(c.width - ox, planeWidth - x);
    const int h = std::min(c.height - oy, planeHeight - y);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) edited.SetPixel(x + i, y + j, c.Pixel(ox + i, oy + j));
    const int cx = x / 8, cy = y / 8;
    // Attribute cells line up only when the target's offset inside its character equals the
    // copy's; a copy taken from the mask never writes attributes.
    if (attributesAllowed && x % 8 == ox && y % 8 == oy && clipboard.clipboardFromMask == 0) {
        const int cols = std::min(c.widthChars, CharsFor(planeWidth) - cx);
        const int rows = std::min(c.heightChars, CharsFor(planeHeight) - cy);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                frame.Cell(cx + j, cy + i)[CellAttributeOffset] = c.Cell(j, i)[CellAttributeOffset];
    }
    // The pasted pixel rectangle, clipped to the plane, is widened by CharacterRange.
    return CharacterRange({x, y, x + w, y + h});
}
