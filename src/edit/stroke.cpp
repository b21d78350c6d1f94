/*
 * NextStep works out, from one mouse event and the stroke's held button and last position, what
 * the event shows and runs and what the stroke's state becomes, without changing the stroke
 * itself. StepStroke hands that step to the performer while the old state is still in place, and
 * only afterwards copies the new held button and last position back. A line drawn by the performer
 * can therefore still start at the previous position.
 */
#include "edit/stroke.h"

#include "edit/mouse_actions.h"

namespace {

// The step starts as a copy of the old state, so an event that returns early leaves the stroke as
// it was. Example: at zoom 3 an event at (10, 7) lands on pixel (3, 2).
StrokeStep NextStep(const StrokeEvent& event, const StrokeState& stroke, const CursorModes& modes,
                    const MaskView& view, const PlaneGeometry& plane, int zoom) {
    const int32_t heldButton = stroke.heldButton;
    StrokeStep step;
    step.heldButton = heldButton;
    step.lastMouseX = stroke.lastMouseX;
    step.lastMouseY = stroke.lastMouseY;
    // Over the frame's background the stroke ends but its last position is kept. onPlane stays
    // false, so nothing is performed.
    if (event.overFrameBackground) {
        step.heldButton = NoHeldButton;
        return step;
    }
    // This test comes before the division because integer division truncates toward zero. At zoom
    // 3, x = -2 would otherwise become pixel 0 and land on the plane.
    if (event.x < 0 || event.y < 0) return step;
    const int px = event.x / zoom, py = event.y / zoom;
    if (px >= plane.planeWidth || py >= plane.planeHeight) return step;
    step.onPlane = true;
    step.px = px;
    step.py = py;

    // GTK hands over the last motion of a drag only after the release, and
    // without the button: the release's own position ends the stroke.
    const bool leftRelease = event.leftUp && heldButton == LeftHeld;
    const bool rightRelease = event.rightUp && heldButton == RightHeld;
    // A drag that stays on the last pixel runs nothing, so an action is not repeated on the pixel
    // it has just changed.
    const bool samePixel = px == stroke.lastMouseX && py == stroke.lastMouseY;
    // Starts or restarts a stroke at this pixel and records which button holds it.
    auto act = [&](int action, int32_t button) {
        step.run = StrokeRun::AtPixel;
        step.action = action;
        step.lastMouseX = px;
        step.lastMouseY = py;
        step.heldButton = button;
    };
    // Runs from the last position to this pixel; the held button is left as it was.
    auto continueStroke = [&](int action) {
        step.run = StrokeRun::AlongLine;
        step.action = action;
        step.lineX0 = stroke.lastMouseX;
        step.lineY0 = stroke.lastMouseY;
        step.lastMouseX = px;
        step.lastMouseY = py;
    };

    // The left button is tested first. While both buttons are down, the right branch is never
    // reached.
    if (event.leftPress || event.leftDown || leftRelease) {
        if (event.leftPress) {
            step.saveUndo = true;  // every press, even one that changes nothing
            act(modes.leftAction, LeftHeld);
        } else if (samePixel || modes.rightAction == ActionCancel) {
            // nothing: the temporary modes have no left drags
        } else if (heldButton == LeftHeld) {
            // The first event after a dialog only records x, so the next one no longer counts as
            // coming straight after a dialog.
            continueStroke(modes.leftAction);
        } else if (stroke.lastMouseX == NoLastPosition) {
            step.lastMouseX = px;
        } else {
            act(modes.leftAction, LeftHeld);  // entering with the button held: no undo step
        }
    } else if (event.rightPress || event.rightDown || rightRelease) {
        const int action = modes.rightAction;
        if (event.rightPress) {
            // Reading attributes changes something only when view.viewMask is 1.
            const bool changesNothing = action == ActionCancel || action == ActionSelectZone ||
                                        (action == ActionGetAttributes && view.viewMask != 1);
            step.saveUndo = !changesNothing;
            act(action, RightHeld);
        } else if (samePixel || action == ActionSelectZone || action == ActionCancel) {
            // nothing: no right drags in select mode and the temporary modes
        } else if (heldButton == RightHeld) {
            continueStroke(action);
        } else {
            act(action, RightHeld);
        }
    } else {
        // No button takes part in this event, so the stroke ends; the last position is kept.
        step.heldButton = NoHeldButton;
    }
    // The release ends the stroke only after its last pixel or line has been set to run.
    if (leftRelease || rightRelease) step.heldButton = NoHeldButton;
    // An on-plane event that did not act, such as a motion with no button or a cancelled mode,
    // still fills in x.
    if (step.lastMouseX == NoLastPosition) step.lastMouseX = px;
    return step;
}

}  // namespace

StrokeStep StepStroke(const StrokeEvent& event, StrokeState& stroke, const CursorModes& modes,
                      const MaskView& view, const PlaneGeometry& plane, int zoom,
                      const StrokePerformer& perform) {
    const StrokeStep step = NextStep(event, stroke, modes, view, plane, zoom);
    // The state is copied back even when nothing was performed, so leaving over the background
    // still clears the held button.
    if (step.onPlane && perform) perform(step);
    stroke.heldButton = step.heldButton;
    stroke.lastMouseX = step.lastMouseX;
    stroke.lastMouseY = step.lastMouseY;
    return step;
}
