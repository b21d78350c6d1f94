#pragma once
// The stroke on the canvas as a step function: one mouse event in, what to
// show, whether to push an undo step and which action to run, with the
// stroke's state moved on. Display-free: the canvas's mouse handler reads
// the event and calls StepStroke with what performs a step on the window.
#include <cstdint>
#include <functional>

#include "edit/editor_state.h"

// lastMouseX when there is no last position (set around the file dialogs, so
// that a button still held when a dialog closes does not draw).
constexpr int32_t NoLastPosition = -1;

// One mouse event on the canvas as the stroke sees it.
struct StrokeEvent {
    int32_t x = 0, y = 0;                        // the canvas position, in screen pixels
    bool leftPress = false, rightPress = false;  // button down or double click
    bool leftDown = false, rightDown = false;    // the buttons the event's state has down
    bool leftUp = false, rightUp = false;        // button released
    bool overFrameBackground = false;            // off the canvas, over the frame's own background
};

// What an event runs: nothing, the action at the event's pixel, or the
// action along the line from (lineX0, lineY0), exclusive, to it.
enum class StrokeRun { Nothing, AtPixel, AlongLine };

// What one event does, in order: show the readout and mode help of the pixel,
// push an undo step, run the action; then the stroke's state becomes
// heldButton, lastMouseX and lastMouseY.
struct StrokeStep {
    bool onPlane = false;  // the event lies on a pixel of the plane; otherwise nothing is shown or run
    int32_t px = 0, py = 0;
    bool saveUndo = false;
    StrokeRun run = StrokeRun::Nothing;
    int32_t action = 0;
    int32_t lineX0 = 0, lineY0 = 0;  // the line's start for AlongLine: the last position
    int32_t heldButton = NoHeldButton;
    int32_t lastMouseX = 0, lastMouseY = 0;
};

// Performs a step that lies on the plane: shows it, pushes its undo step and
// runs its action. It runs while the stroke still holds its old state, since
// a line starts at the last position.
using StrokePerformer = std::function<void(const StrokeStep&)>;

// The step for one event at zoom factor zoom: perform runs it, then stroke
// takes its new state. A press acts and starts a stroke (left presses always
// with an undo step, right ones unless they change nothing); a drag with its
// button held continues the stroke along a line; a drag entering with a
// button held acts without an undo step; the release of the stroke's button
// finishes the line there, since GTK sends the last motion only after it; an
// event with no button down, or over the frame's background, ends the stroke.
StrokeStep StepStroke(const StrokeEvent& event, StrokeState& stroke, const CursorModes& modes,
                      const MaskView& view, const PlaneGeometry& plane, int zoom,
                      const StrokePerformer& perform);
