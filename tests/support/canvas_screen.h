#pragma once
// What reaches the screen of the canvas, read back the way each display
// allows: under X11 the canvas window's contents, under Wayland a
// screenshot of the compositor's output (weston-screenshooter, which needs
// weston started with --debug).
//
// Tests that read the screen this way belong in a test suite whose name
// ends in "OnScreen": that pass runs under Xvfb and, through
// scripts/wayland-tests.sh, under a headless weston as well.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <string>

#include "graphic/palette.h"

class TheFrame;

// The test process talks to a Wayland compositor.
bool OnWayland();

// Makes the window's place on the screen known: under Wayland it is shown
// full screen, at the output's corner (a client cannot learn where the
// compositor put it otherwise). Call after Show; the view may change size.
void PrepareScreenReading(TheFrame& frame);

// The visible part of the canvas as it is on the screen, read after every
// pending paint of the canvas has been done.
class CanvasScreen {
public:
    explicit CanvasScreen(TheFrame& frame);

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    // Canvas pixels shown: the view of the scroller, cut to the canvas.
    const wxRect& Visible() const { return visible_; }
    // The colour on the screen at canvas pixel (x, y), which must be visible.
    Rgb At(int x, int y) const;

private:
    std::string error_;
    wxRect visible_;
    wxImage image_;
    wxPoint origin_;  // where canvas pixel (visible_.x, visible_.y) lies in image_
};

// The colour the model says canvas pixel (x, y) shows: the cached picture at
// factors 1 to 3 (the mask-view picture in mask view), the enlarged pixel
// with its grid lines from factor 4.
Rgb ExpectedCanvasColour(const TheFrame& frame, int x, int y);

// Every visible canvas pixel on the screen is the colour the model gives.
::testing::AssertionResult ScreenShowsCanvas(TheFrame& frame);
