// The effect commands of the Effects menu and the tool bar: each runs the
// steps all effects share around one edit of src/edit.
#include <wx/dcclient.h>

#include "canvas/canvas.h"
#include "edit/effects.h"
#include "edit/mouse_actions.h"
#include "edit/moves.h"
#include "edit/rotations.h"
#include "frame/the_frame.h"

template <typename Effect>
void TheFrame::RunEffect(Effect effect) {
    if (graphicCount == 0 || !currentPlane) return;
    // The undo step and modified come first: an effect that then changes
    // nothing still counts as an edit. A step that cannot be made leaves
    // the graphic unmarked.
    SaveUndo(true);
    currentGraphic->modified = 1;
    const EffectTarget target = ChooseEffectTarget(*currentPlane, *this, *this);
    const PlaneRect region = FixEffectRegion(*this, planeWidth, planeHeight);
    const PlaneRect range = CharacterRange(region);
    dirtyRect = {range.x0, range.y0, range.x1, range.y1};
    wxClientDC dc(canvas);
    const PlaneRect changed = effect(target, region);
    if (changed.Empty()) return;
    dirtyRect = {changed.x0, changed.y0, changed.x1, changed.y1};
    RenderCells(changed.x0, changed.y0, changed.x1, changed.y1);
    RedrawAfterEffect(dc);
}

void TheFrame::OnInvert(wxCommandEvent&) { RunEffect(Invert); }
void TheFrame::OnXFlip(wxCommandEvent&) { RunEffect(XFlip); }
void TheFrame::OnYFlip(wxCommandEvent&) { RunEffect(YFlip); }

namespace {
auto Mover(MoveDirection direction, const EffectOptions& options) {
    return [direction, &options](const EffectTarget& target, const PlaneRect& region) {
        return MoveRegion(target, region, direction, options);
    };
}
auto Turner(bool clockwise) {
    return [clockwise](const EffectTarget& target, const PlaneRect& region) {
        return TurnRegion(target, region, clockwise);
    };
}
}  // namespace

void TheFrame::OnMoveLeft(wxCommandEvent&) { RunEffect(Mover(MoveDirection::Left, *this)); }
void TheFrame::OnMoveRight(wxCommandEvent&) { RunEffect(Mover(MoveDirection::Right, *this)); }
void TheFrame::OnMoveUp(wxCommandEvent&) { RunEffect(Mover(MoveDirection::Up, *this)); }
void TheFrame::OnMoveDown(wxCommandEvent&) { RunEffect(Mover(MoveDirection::Down, *this)); }
void TheFrame::OnRotateClockwise(wxCommandEvent&) { RunEffect(Turner(true)); }
void TheFrame::OnRotateAnticlockwise(wxCommandEvent&) { RunEffect(Turner(false)); }

void TheFrame::OnErase(wxCommandEvent&) {
    // Select mode without a closed selection shows the help for a plane
    // that has none, as the region then becomes the whole plane.
    const bool showSelectHelp = graphicCount > 0 && !Closed() && cursorMode == SelectMode;
    RunEffect(Erase);
    if (showSelectHelp) ShowModeHelp();
}

void TheFrame::OnEffectsOptions(wxCommandEvent&) { ShowEffectsOptions(); }
