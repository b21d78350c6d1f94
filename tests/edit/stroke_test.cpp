/*
 * Drives StepStroke with scripted mouse events on a 16 by 16 plane shown at zoom 4. It checks what
 * each step reports: whether the event is on the plane, whether an undo step is pushed, what
 * action runs at a pixel or along a line, and which button is held afterwards. A Canvas holds the
 * cursor modes, the stroke state and the mask view, and its Step hands them to StepStroke, which
 * moves the stroke state on. An optional performer sees that state before it changes. Play writes
 * steps out as text so a whole sequence compares as one string, and PixelsRun expands line steps
 * with LinePixels to check that a drag covers its path.
 */
#include "edit/stroke.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "edit/line_walk.h"
#include "edit/mouse_actions.h"

namespace {

// Canvas pixels per plane pixel, so At maps plane pixel x to canvas x * 4 + 2.
constexpr int Zoom = 4;
// 16 pixels gives the plane 2 by 2 character cells in the geometry below.
constexpr int PlaneSide = 16;

// One entry of an event sequence: a mouse event, or what happens between
// two of them (a change of cursor mode, a file dialog marking the last
// position as unknown).
struct Input {
    // event is read only for Mouse entries and mode only for ModeChange entries; FileDialog
    // entries use neither.
    enum Kind { Mouse, ModeChange, FileDialog } kind = Mouse;
    StrokeEvent event;
    int mode = 0;
};

// The canvas position in the middle of plane pixel (x, y).
StrokeEvent At(int x, int y) {
    StrokeEvent e;
    // Taking the middle of the pixel keeps the division by the zoom away from a pixel boundary:
    // pixel (2, 5) becomes canvas (10, 22).
    e.x = x * Zoom + Zoom / 2;
    e.y = y * Zoom + Zoom / 2;
    return e;
}
// held: the buttons the event's state has down, "L", "R", "LR" or "".
StrokeEvent Holding(StrokeEvent e, const std::string& held) {
    e.leftDown = held.find('L') != std::string::npos;
    e.rightDown = held.find('R') != std::string::npos;
    return e;
}
Input Mouse(const StrokeEvent& e) { return {Input::Mouse, e, 0}; }
// A press holds only its own button unless held names the buttons down, as "LR" does when both are
// pressed.
Input Press(char button, int x, int y, const std::string& held = "") {
    StrokeEvent e = Holding(At(x, y), held.empty() ? std::string(1, button) : held);
    (button == 'L' ? e.leftPress : e.rightPress) = true;
    return Mouse(e);
}
Input Drag(const std::string& held, int x, int y) { return Mouse(Holding(At(x, y), held)); }
// A motion with no button down.
Input Move(int x, int y) { return Drag("", x, y); }
// A release as wxGTK reports it: without the released button in the state.
Input Release(char button, int x, int y, const std::string& held = "") {
    // held defaults to no button, so Release('R', 4, 1, "L") is a right release with the left
    // button still down.
    StrokeEvent e = Holding(At(x, y), held);
    (button == 'L' ? e.leftUp : e.rightUp) = true;
    return Mouse(e);
}
// Takes canvas coordinates directly, for positions that At cannot make, such as -1 or the first
// canvas pixel past the plane.
Input Raw(int canvasX, int canvasY, const std::string& held) {
    StrokeEvent e = Holding({}, held);
    e.x = canvasX;
    e.y = canvasY;
    return Mouse(e);
}
Input OverFrameBackground(const std::string& held) {
    StrokeEvent e = Holding({}, held);
    // x lies off the plane; the flag marks the event as over the frame's background, which the
    // cases show ending the stroke with "off h0".
    e.x = -30;
    e.overFrameBackground = true;
    return Mouse(e);
}
Input Mode(int mode) { return {Input::ModeChange, {}, mode}; }
Input FileDialog() { return {Input::FileDialog, {}, 0}; }

// The records OnMouse hands to the step; the steps are only reported, not
// performed.
struct Canvas {
    CursorModes modes;
    StrokeState stroke;
    MaskView view;
    PlaneGeometry plane{PlaneSide, PlaneSide, PlaneSide / 8, PlaneSide / 8};

    explicit Canvas(int mode, bool maskView = false) {
        SetMode(mode);
        view = maskView ? MaskView{1, 1} : MaskView{0, 0};
    }
    // Both button actions are replaced from ModeActions, so a Mode input during a stroke makes the
    // next drag run the new mode's action.
    void SetMode(int mode) {
        modes.cursorMode = mode;
        const ActionPair pair = ModeActions(mode);
        modes.leftAction = pair.leftAction;
        modes.rightAction = pair.rightAction;
    }
    // perform defaults to null. One test passes a performer to look at the stroke state while the
    // step is carried out.
    StrokeStep Step(const StrokeEvent& e, const StrokePerformer& perform = nullptr) {
        return StepStroke(e, stroke, modes, view, plane, Zoom, perform);
    }
};

// One step written out: "off" when nothing is shown; otherwise "undo " when
// an undo step is pushed, then "-" (no action), "1@2,5" (action 1 at (2, 5))
// or "1:2,5>5,5" (action 1 along the line from (2, 5) to (5, 5)); then the
// held button afterwards.
std::string Written(const StrokeStep& s) {
    auto point = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    std::string text;
    if (!s.onPlane) {
        text = "off";
    } else {
        if (s.saveUndo) text = "undo ";
        switch (s.run) {
            case StrokeRun::Nothing:
                text += "-";
                break;
            case StrokeRun::AtPixel:
                text += std::to_string(s.action) + "@" + point(s.px, s.py);
                break;
            case StrokeRun::AlongLine:
                text += std::to_string(s.action) + ":" + point(s.lineX0, s.lineY0) + ">" + point(s.px, s.py);
                break;
        }
    }
    // The held button is added even off the plane: a drag past the edge with left held writes "off
    // h1", where 1 is left and 2 is right in these cases.
    return text + " h" + std::to_string(s.heldButton);
}

// Plays a sequence from a canvas with no stroke and the last position at
// (0, 0); the steps written out, joined by " | ".
std::string Play(Canvas& canvas, const std::vector<Input>& inputs) {
    std::string trace;
    for (const Input& in : inputs) {
        if (in.kind == Input::ModeChange) {
            canvas.SetMode(in.mode);
            continue;
        }
        if (in.kind == Input::FileDialog) {
            // Only lastMouseX takes the marker and lastMouseY keeps its value, which the
            // last-position test expects to still be 0.
            canvas.stroke.lastMouseX = NoLastPosition;
            continue;
        }
        if (!trace.empty()) trace += " | ";
        trace += Written(canvas.Step(in.event));
    }
    return trace;
}

// want is the Written text of each mouse input joined by " | "; mode changes and file dialogs add
// nothing to it.
struct SequenceCase {
    const char* name;
    int mode;
    bool maskView;
    std::vector<Input> inputs;
    const char* want;
};

TEST(StepStroke, EventSequences) {
    // In the first case the press pushes the undo step and acts at (2, 5) with left held (h1).
    // Each drag runs along a line from the last pixel to its own pixel, and a repeated drag at the
    // same pixel runs nothing. The release still draws to its pixel before the held button drops
    // to h0.
    const SequenceCase cases[] = {
        // Presses, drags and releases.
        {"a left stroke joins its points and ends at the release's pixel",
         PixelMode,
         false,
         {Press('L', 2, 5), Drag("L", 5, 5), Drag("L", 5, 5), Drag("L", 5, 8), Release('L', 9, 5),
          Move(12, 5)},
         "undo 1@2,5 h1 | 1:2,5>5,5 h1 | - h1 | 1:5,5>5,8 h1 | 1:5,8>9,5 h0 | - h0"},
        {"a right stroke resets along its path",
         PixelMode,
         false,
         {Press('R', 3, 3), Drag("R", 6, 1), Drag("R", 0, 0), Release('R', 0, 0)},
         "undo 2@3,3 h2 | 2:3,3>6,1 h2 | 2:6,1>0,0 h2 | - h0"},
        {"a release at the last pixel ends the stroke without acting",
         PixelMode,
         false,
         {Press('L', 4, 4), Release('L', 4, 4), Drag("L", 7, 4)},
         "undo 1@4,4 h1 | - h0 | 1@7,4 h1"},
        {"the other button's release with the stroke's still held continues the stroke",
         PixelMode,
         false,
         {Press('L', 1, 1), Release('R', 4, 1, "L"), Release('L', 6, 1)},
         "undo 1@1,1 h1 | 1:1,1>4,1 h1 | 1:4,1>6,1 h0"},
        {"the other button's release with no button held ends the stroke without a line",
         PixelMode,
         false,
         {Press('L', 1, 1), Release('R', 4, 1), Drag("L", 6, 1)},
         "undo 1@1,1 h1 | - h0 | 1@6,1 h1"},
        {"a release without a stroke draws nothing",
         PixelMode,
         false,
         {Move(3, 3), Release('L', 8, 3), Release('R', 9, 3)},
         "- h0 | - h0 | - h0"},
        {"the left button wins when both are down",
         PixelMode,
         false,
         {Press('L', 1, 1), Press('R', 3, 1, "LR"), Drag("LR", 5, 1), Press('L', 7, 1, "LR")},
         "undo 1@1,1 h1 | 1:1,1>3,1 h1 | 1:3,1>5,1 h1 | undo 1@7,1 h1"},
        {"a right press during a right stroke starts a new one with its undo step",
         PixelMode,
         false,
         {Press('R', 1, 1), Drag("R", 2, 1), Press('R', 2, 1)},
         "undo 2@1,1 h2 | 2:1,1>2,1 h2 | undo 2@2,1 h2"},
        {"a double click is two presses, each with its undo step",
         PixelMode,
         false,
         {Press('L', 2, 2), Release('L', 2, 2), Press('L', 2, 2), Release('L', 2, 2)},
         "undo 1@2,2 h1 | - h0 | undo 1@2,2 h1 | - h0"},
        // Entering the canvas and leaving it.
        {"a drag entering with the left button held acts without an undo step",
         PixelMode,
         false,
         {Move(0, 0), Drag("L", 4, 4), Drag("L", 6, 4)},
         "- h0 | 1@4,4 h1 | 1:4,4>6,4 h1"},
        {"a drag entering with the right button held acts without an undo step",
         PixelMode,
         false,
         {Drag("R", 4, 4), Drag("R", 4, 6)},
         "2@4,4 h2 | 2:4,4>4,6 h2"},
        {"a drag over the frame's background ends the stroke; coming back starts a new one there",
         PixelMode,
         false,
         {Press('L', 2, 2), Drag("L", 5, 2), OverFrameBackground("L"), Drag("L", 8, 2), Drag("L", 9, 2)},
         "undo 1@2,2 h1 | 1:2,2>5,2 h1 | off h0 | 1@8,2 h1 | 1:8,2>9,2 h1"},
        {"positions off the plane are ignored and keep the stroke",
         PixelMode,
         false,
         {Press('L', 2, 2), Drag("L", PlaneSide, 2), Raw(-1, 8, "L"), Raw(8, PlaneSide * Zoom, "L"),
          Drag("L", 4, 2)},
         "undo 1@2,2 h1 | off h1 | off h1 | off h1 | 1:2,2>4,2 h1"},
        // The modes.
        {"select mode toggles along left drags and has no right drags",
         SelectMode,
         false,
         {Press('L', 1, 1), Drag("L", 3, 1), Release('L', 3, 1), Press('R', 1, 1), Drag("R", 6, 6),
          Release('R', 7, 7), Press('R', 7, 7)},
         "undo 3@1,1 h1 | 3:1,1>3,1 h1 | - h0 | 4@1,1 h2 | - h2 | - h0 | 4@7,7 h2"},
        {"attribute mode: get attributes pushes no undo step outside mask view",
         AttributeMode,
         false,
         {Press('L', 1, 1), Drag("L", 2, 2), Press('R', 5, 5), Drag("R", 6, 5)},
         "undo 5@1,1 h1 | 5:1,1>2,2 h1 | 6@5,5 h2 | 6:5,5>6,5 h2"},
        {"attribute mode: the right button edits in mask view, with an undo step",
         AttributeMode,
         true,
         {Press('R', 5, 5), Drag("R", 7, 5)},
         "undo 6@5,5 h2 | 6:5,5>7,5 h2"},
        {"fill mode: a press fills with an undo step, drags do nothing, the right button cancels",
         FillMode,
         false,
         {Press('L', 3, 3), Drag("L", 6, 3), Release('L', 6, 3), Press('R', 6, 3), Drag("R", 8, 3)},
         "undo 7@3,3 h1 | - h1 | - h0 | 10@6,3 h2 | - h2"},
        {"paste mode: a left drag pastes nothing beyond the press",
         PasteMode,
         false,
         {Press('L', 3, 3), Drag("L", 6, 3), Release('L', 8, 3)},
         "undo 9@3,3 h1 | - h1 | - h0"},
        {"pattern fill mode: no left drags, no undo step for the cancel",
         PatternFillMode,
         false,
         {Press('L', 3, 3), Drag("L", 4, 4), Press('R', 4, 4)},
         "undo 8@3,3 h1 | - h1 | 10@4,4 h2"},
        {"a mode change during a stroke: the drag runs the new mode's action",
         PixelMode,
         false,
         {Press('L', 1, 1), Mode(SelectMode), Drag("L", 3, 1), Mode(FillMode), Drag("L", 5, 1),
          Release('L', 5, 1)},
         "undo 1@1,1 h1 | 3:1,1>3,1 h1 | - h1 | - h0"},
        // The marker a file dialog leaves.
        {"after a file dialog the first left motion only records the position, the next one acts",
         PixelMode,
         false,
         {FileDialog(), Drag("L", 4, 4), Drag("L", 5, 4), Drag("L", 7, 4)},
         "- h0 | 1@5,4 h1 | 1:5,4>7,4 h1"},
        {"after a file dialog a right drag acts at once",
         PixelMode,
         false,
         {FileDialog(), Drag("R", 4, 4)},
         "2@4,4 h2"},
    };
    for (const SequenceCase& c : cases) {
        // Each case starts from a fresh Canvas, so no stroke or last position carries over from
        // the case before.
        Canvas canvas(c.mode, c.maskView);
        EXPECT_EQ(Play(canvas, c.inputs), c.want) << c.name;
    }
}

// The pixels a stroke runs its action on, in order, as OnMouse runs them.
std::vector<PixelPoint> PixelsRun(Canvas& canvas, const std::vector<Input>& inputs, int& undoSteps) {
    std::vector<PixelPoint> run;
    undoSteps = 0;
    for (const Input& in : inputs) {
        const StrokeStep s = canvas.Step(in.event);
        // Each step adds 1 when it pushes an undo step and 0 otherwise.
        undoSteps += s.saveUndo;
        if (s.run == StrokeRun::AtPixel) run.push_back({s.px, s.py});
        // Pixels are appended in step order. The test below needs each line to carry on from the
        // previous step's end pixel without listing it again.
        if (s.run == StrokeRun::AlongLine)
            for (const PixelPoint& p : LinePixels(s.lineX0, s.lineY0, s.px, s.py)) run.push_back(p);
    }
    return run;
}

TEST(StepStroke, AFastDragRunsOnEveryPixelOfItsPathOnceWithOneUndoStep) {
    Canvas canvas(PixelMode);
    int undoSteps = 0;
    // The drags jump several pixels per event, and the repeated drag to (9, 4) adds nothing. Only
    // the lines fill the gaps between events, and only the press may push an undo step.
    const std::vector<PixelPoint> run =
        PixelsRun(canvas,
                  {Press('L', 1, 1), Drag("L", 9, 4), Drag("L", 9, 4), Drag("L", 2, 12), Drag("L", 14, 14),
                   Drag("L", 14, 0), Release('L', 11, 0), Move(3, 3)},
                  undoSteps);
    EXPECT_EQ(undoSteps, 1);
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run.front(), (PixelPoint{1, 1}));
    EXPECT_EQ(run.back(), (PixelPoint{11, 0}));
    // Neighbouring entries differ by at most 1 on each axis and are never the same pixel, so the
    // lines leave no gaps between events.
    for (size_t i = 1; i < run.size(); ++i) {
        const int dx = std::abs(run[i].x - run[i - 1].x), dy = std::abs(run[i].y - run[i - 1].y);
        EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0)
            << "gap or repeat between (" << run[i - 1].x << ", " << run[i - 1].y << ") and (" << run[i].x
            << ", " << run[i].y << ")";
    }
    // The path crosses itself nowhere, so no pixel may be run twice.
    std::map<std::pair<int, int>, int> times;
    for (const PixelPoint& p : run) ++times[{p.x, p.y}];
    for (const auto& [pixel, count] : times)
        EXPECT_EQ(count, 1) << "(" << pixel.first << ", " << pixel.second << ")";
    // The release ended the stroke, and the Move after it, with no button down, does not start
    // another.
    EXPECT_EQ(canvas.stroke.heldButton, NoHeldButton);
}

TEST(StepStroke, TheLastPositionAndItsMarker) {
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        int32_t wantX, wantY;
    };
    // A Move after a file dialog performs nothing, yet it sets lastMouseX to 7 and leaves
    // lastMouseY at 0. Events off the plane leave the marker in place.
    const Case cases[] = {
        {"a press and a drag leave the drag's pixel", {Press('R', 2, 3), Drag("R", 7, 9)}, 7, 9},
        {"a motion without buttons keeps the stroke's last pixel", {Press('L', 2, 3), Move(7, 9)}, 2, 3},
        {"an event that performs no action replaces the marker by its x only",
         {FileDialog(), Move(7, 9)},
         7,
         0},
        {"an event off the plane keeps the marker",
         {FileDialog(), Drag("", PlaneSide, 2), OverFrameBackground("")},
         NoLastPosition,
         0},
        {"the frame's background keeps the last pixel", {Press('L', 2, 3), OverFrameBackground("L")}, 2, 3},
    };
    for (const Case& c : cases) {
        Canvas canvas(PixelMode);
        Play(canvas, c.inputs);
        EXPECT_EQ(canvas.stroke.lastMouseX, c.wantX) << c.name;
        EXPECT_EQ(canvas.stroke.lastMouseY, c.wantY) << c.name;
    }
}

// The window performs a step while the stroke still holds its old state, as
// ApplyActionAlongLine starts the line at lastMouseX and lastMouseY; only
// then does the stroke take the step's state. Off the plane nothing is
// performed.
TEST(StepStroke, PerformsOnThePlaneBeforeTheStrokeMovesOn) {
    Canvas canvas(PixelMode);
    const std::vector<Input> inputs = {
        Press('L', 2, 5), Drag("L", 6, 5),    Raw(-1, 8, "L"), Drag("L", 6, 9), OverFrameBackground("L"),
        Drag("R", 3, 3),  Release('R', 1, 3), FileDialog(),    Move(4, 4)};
    for (const Input& in : inputs) {
        if (in.kind == Input::FileDialog) {
            canvas.stroke.lastMouseX = NoLastPosition;
            continue;
        }
        // before is copied ahead of the step because Step moves canvas.stroke on; during records
        // what the performer saw.
        const StrokeState before = canvas.stroke;
        int performed = 0;
        StrokeState during;
        const StrokeStep s = canvas.Step(in.event, [&](const StrokeStep&) {
            ++performed;
            during = canvas.stroke;
        });
        const std::string step = Written(s);
        // The performer runs once for each step on the plane, even one that runs nothing, and
        // never for the -1 position or the frame's background.
        EXPECT_EQ(performed, s.onPlane ? 1 : 0) << step;
        if (performed) {
            EXPECT_EQ(during.heldButton, before.heldButton) << step;
            EXPECT_EQ(during.lastMouseX, before.lastMouseX) << step;
            EXPECT_EQ(during.lastMouseY, before.lastMouseY) << step;
        }
        if (s.run == StrokeRun::AlongLine) {
            // A line starts where the stroke stood before this event, not at the step's own pixel.
            EXPECT_EQ(s.lineX0, before.lastMouseX) << step;
            EXPECT_EQ(s.lineY0, before.lastMouseY) << step;
        }
        // Afterwards the stroke holds exactly the held button and last position that the step
        // reports.
        EXPECT_EQ(canvas.stroke.heldButton, s.heldButton) << step;
        EXPECT_EQ(canvas.stroke.lastMouseX, s.lastMouseX) << step;
        EXPECT_EQ(canvas.stroke.lastMouseY, s.lastMouseY) << step;
    }
}

TEST(StepStroke, PixelsAreTheCanvasPositionDividedByTheZoom) {
    Canvas canvas(PixelMode);
    // Each call uses zoom 8 and a fresh stroke state and presses left at canvas (x, y). (17, 9)
    // gives pixel (2, 1), since 17 / 8 = 2 and 9 / 8 = 1.
    auto stepAt = [&canvas](int x, int y) {
        StrokeEvent e;
        e.x = x;
        e.y = y;
        e.leftPress = e.leftDown = true;
        StrokeState noStroke;
        return StepStroke(e, noStroke, canvas.modes, canvas.view, canvas.plane, 8, nullptr);
    };
    const StrokeStep s = stepAt(17, 9);
    EXPECT_TRUE(s.onPlane);
    EXPECT_EQ(s.px, 2);
    EXPECT_EQ(s.py, 1);
    // Canvas x 127 is pixel 15, the last one on the plane; x 128 is pixel 16, past the 16-pixel
    // side.
    EXPECT_TRUE(stepAt(PlaneSide * 8 - 1, 9).onPlane);
    EXPECT_FALSE(stepAt(PlaneSide * 8, 9).onPlane);
}

}  // namespace
