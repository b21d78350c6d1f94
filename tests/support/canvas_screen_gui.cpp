/*
 * Reads back what the canvas shows on the screen and compares it, pixel by pixel, with the colour
 * the model gives. Under X11 the canvas window's visible part is blitted into a bitmap. Under
 * Wayland, PrepareScreenReading must first have made the window full screen, so that its corner is
 * the output's corner. weston-screenshooter then writes a PNG into a temporary folder, and that
 * file is loaded. CanvasScreen captures once, after flushing pending paints, and At maps canvas
 * pixels into the image through origin_. ScreenShowsCanvas builds a new CanvasScreen on each try
 * until every pixel matches or WaitLimitMs runs out.
 */
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/display.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

#include "canvas/canvas.h"
#include "canvas/canvas_redraw.h"
#include "frame/the_frame.h"
#include "graphic/render.h"
#include "support/canvas_screen.h"
#include "support/child_wait.h"
#include "support/gui_harness.h"
#include "support/temp_dir.h"

namespace {

// Runs weston-screenshooter in folder and loads the picture it leaves there.
bool TakeScreenshot(const std::string& folder, wxImage& image, std::string& error) {
    const pid_t child = fork();
    if (child < 0) {
        error = "cannot start weston-screenshooter";
        return false;
    }
    // In the child, a failed chdir or exec ends it with _exit(127), so the forked copy never
    // returns into the tests.
    if (child == 0) {
        if (chdir(folder.c_str()) == 0)
            execlp("weston-screenshooter", "weston-screenshooter", (char*)nullptr);
        _exit(127);
    }
    // A compositor that stops repainting never answers: give up after 10 s.
    int status = 0;
    if (!ReapChild(child, std::chrono::seconds(10), &status)) {
        error = "weston-screenshooter took no picture within 10 s";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "weston-screenshooter failed (is weston running with --debug?)";
        return false;
    }
    wxString name;
    wxDir dir(folder);
    // The first *.png the folder lists is taken as the screenshot.
    if (!dir.IsOpened() || !dir.GetFirst(&name, "*.png", wxDIR_FILES)) {
        error = "weston-screenshooter wrote no picture";
        return false;
    }
    // The PNG handler is added only on first need, so repeated calls do not register it twice.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!image.LoadFile(wxString(folder) + "/" + name, wxBITMAP_TYPE_PNG)) {
        error = "cannot read the screenshot";
        return false;
    }
    return true;
}

}  // namespace

bool OnWayland() { return wxGetDisplayInfo().type == wxDisplayWayland; }

void PrepareScreenReading(TheFrame& frame) {
    if (!OnWayland()) return;
    frame.ShowFullScreen(true);
    GdkWindow* window = gtk_widget_get_window(frame.GetHandle());
    const wxRect screen = wxDisplay(&frame).GetGeometry();
    // The window's corner equals the output's corner only once GDK reports the fullscreen state
    // and the frame has the display's size.
    WaitUntil("the window full screen", [&] {
        return (gdk_window_get_state(window) & GDK_WINDOW_STATE_FULLSCREEN) &&
               frame.GetSize() == screen.GetSize();
    });
    AwaitPaintsDone(frame);
}

CanvasScreen::CanvasScreen(TheFrame& frame) {
    // Whatever the redraw routines left for the paint reaches the screen
    // first (the compositor takes its picture at its next repaint).
    frame.canvas->Update();
    AwaitPaintsDone(*frame.canvas);
    RefreshViewValues(frame);
    // viewX, viewY, clientWidth and clientHeight are set by RefreshViewValues. For example, viewX
    // 100, clientWidth 400 and canvasWidth 300 give a width of min(400, 200) = 200.
    visible_ = wxRect(viewX, viewY, std::min(clientWidth, frame.canvasWidth - viewX),
                      std::min(clientHeight, frame.canvasHeight - viewY));
    if (visible_.IsEmpty()) {
        error_ = "nothing of the canvas is visible";
        return;
    }
    // Here image_ holds exactly the visible part, so its pixel (0, 0) is canvas pixel (visible_.x,
    // visible_.y).
    if (!OnWayland()) {
        wxBitmap shot(visible_.width, visible_.height, 24);
        {
            wxMemoryDC mem(shot);
            wxClientDC canvasDc(frame.canvas);
            mem.Blit(0, 0, visible_.width, visible_.height, &canvasDc, visible_.x, visible_.y);
        }
        image_ = shot.ConvertToImage();
        origin_ = wxPoint(0, 0);
        return;
    }
    TempDir folder;
    if (!TakeScreenshot(folder.Path(), image_, error_)) return;
    // Full screen, the window's corner is the output's corner; the canvas's
    // visible part starts at the scroller's client corner.
    origin_ = frame.scroller->GetScreenPosition() - frame.GetScreenPosition();
    if (origin_.x + visible_.width > image_.GetWidth() || origin_.y + visible_.height > image_.GetHeight())
        error_ = "the canvas lies outside the screenshot";
}

Rgb CanvasScreen::At(int x, int y) const {
    // For example, with origin_ (0, 40), visible_.x 100 and x 105, the image column is 5.
    const int ix = origin_.x + x - visible_.x, iy = origin_.y + y - visible_.y;
    return {image_.GetRed(ix, iy), image_.GetGreen(ix, iy), image_.GetBlue(ix, iy)};
}

Rgb ExpectedCanvasColour(const TheFrame& frame, int x, int y) {
    const int z = zoomTable[frame.zoomIndex];
    const RenderView view = RenderViewOf(frame);
    const CellPlane& plane = *frame.currentPlane;
    // Below the back-buffer factors, each canvas pixel shows cell (x/z, y/z) directly.
    if (frame.zoomIndex < FirstBackBufferZoomIndex)
        return PixelColour(plane, view, x / z, y / z, view.ShowsMask());
    const ZoomedSquare s = ZoomedSquareColours(plane, view, x / z, y / z);
    // From factor 4, the last column and row of each z-by-z square are grid lines. With z = 4, x =
    // 7 gives 7 % 4 = 3 and is a right edge, while x = 6 is fill.
    const bool lastColumn = x % z == z - 1, lastRow = y % z == z - 1;
    return PaletteColour(lastRow ? (lastColumn ? s.corner : s.bottom) : (lastColumn ? s.right : s.fill));
}

namespace {
::testing::AssertionResult ScreenShowsCanvasNow(TheFrame& frame) {
    const CanvasScreen screen(frame);
    if (!screen.Ok()) return ::testing::AssertionFailure() << screen.Error();
    const wxRect& v = screen.Visible();
    // GetBottom is y + height - 1, so the last row is included.
    for (int y = v.y; y < v.GetBottom() + 1; ++y)
        for (int x = v.x; x < v.GetRight() + 1; ++x) {
            const Rgb want = ExpectedCanvasColour(frame, x, y), got = screen.At(x, y);
            if (!(got == want))
                return ::testing::AssertionFailure()
                       << "canvas pixel (" << x << ", " << y << ") shows " << int(got.r) << "," << int(got.g)
                       << "," << int(got.b) << " instead of " << int(want.r) << "," << int(want.g) << ","
                       << int(want.b);
        }
    return ::testing::AssertionSuccess();
}
}  // namespace

::testing::AssertionResult ScreenShowsCanvas(TheFrame& frame) {
    // A paint the toolkit holds back (a scroll, a size still being applied)
    // shows at a later drawing cycle: the screen is read until it matches.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs);
    // No explicit pumping is needed here, because each try's CanvasScreen runs the event loop
    // while it waits for paints.
    for (;;) {
        ::testing::AssertionResult shown = ScreenShowsCanvasNow(frame);
        if (shown) return shown;
        if (std::chrono::steady_clock::now() >= end)
            return shown << " (the screen read again for " << WaitLimitMs / 1000 << " s)";
    }
}
