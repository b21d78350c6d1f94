#pragma once
// The changes of the mask state: View mask, Use mask, and the state a graphic
// is shown with. Display-free: the caller sets the menu checks from the
// state and redraws.
#include "edit/editor_state.h"

struct Graphic;

// Mask view off, and Use mask as shown has it (off with no graphic).
void ResetMaskView(MaskView& view, const Graphic* shown);

// View mask: turns mask view on or off while a mask is in use, leaves it off
// otherwise (and, with no graphic open, Use mask too). Returns whether the
// canvas now shows the other plane.
bool ToggleViewMask(MaskView& view, bool graphicOpen);

// Use mask: turning it on gives every frame of graphic a blank mask plane
// (a mask plane it still has is kept); turning it off leaves mask view too.
// The graphic's layers follow.
void ToggleUseMask(MaskView& view, Graphic& graphic);
