#pragma once
// A main window built for one test from a settings text (or none), with
// the program path inside a fresh folder; destroyed when the test ends.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <optional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "frame/the_frame.h"
#include "support/gui_harness.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

class FrameTest : public ::testing::Test {
protected:
    // settings: the contents of Brixelo.ini, or nothing for no file at all;
    // files: the command-line arguments after the program's path.
    TheFrame& Start(const std::optional<std::string>& settings, const std::vector<std::string>& files = {}) {
        if (settings) dir.Write("Brixelo.ini", *settings);
        FrameArgs args(dir.Path(), files);
        frame = new TheFrame(-1, -1, -1, -1, args.argc(), args.argv());
        return *frame;
    }

    // Shows the window and gives the canvas the keyboard focus, with the
    // pointer over it, as a user drawing there would have it.
    void FocusCanvas(TheFrame& f) {
        f.Show();
        f.Raise();
        AwaitShown(f);
        MovePointer(f.scroller->GetScreenRect().GetPosition() + wxPoint(50, 50));
        f.canvas->SetFocus();
        AwaitFocus(*f.canvas);
    }

    // A menu command as the window receives it from its menu bar.
    static void Command(TheFrame& f, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&f);
        f.ProcessWindowEvent(event);
    }
    void Command(int id) { Command(*frame, id); }

    // Lets the window go, for a test that starts another one.
    void DestroyFrame() {
        if (frame) {
            frame->Destroy();
            AwaitGone(frame);
        }
        frame = nullptr;
    }

    void TearDown() override { DestroyFrame(); }

    TempDir dir;
    ReportCapture reports;
    TheFrame* frame = nullptr;
};

// The same picture: same size and the same pixels.
inline bool SamePicture(const wxBitmap& a, const wxBitmap& b) {
    if (!a.IsOk() || !b.IsOk()) return false;
    const wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    if (ia.GetSize() != ib.GetSize()) return false;
    const size_t bytes = size_t(ia.GetWidth()) * ia.GetHeight() * 3;
    return std::equal(ia.GetData(), ia.GetData() + bytes, ib.GetData());
}
