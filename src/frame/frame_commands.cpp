// The Sprite menu's frame commands and the Mask menu's Use mask. None of
// them marks the graphic modified.
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>

#include <algorithm>

#include "canvas/canvas.h"
#include "edit/frame_chain.h"
#include "edit/mask_view.h"
#include "frame/command_ids.h"
#include "frame/dialog_keys.h"
#include "frame/display_text.h"
#include "frame/the_frame.h"
#include "graphic/frame_limits.h"
#include "graphic/translate.h"
#include "storage/report.h"

namespace {

bool HasFrames(const TheFrame& f, int atLeast) {
    return f.graphicCount > 0 && f.currentGraphic && f.currentPlane && f.frameCount >= atLeast;
}

// A frame number from 1 to frameCount, or -1 when the dialog was cancelled
// (what wxGetNumberFromUser answers).
long AskFrameNumber(TheFrame& f, const char* prompt, const char* caption) {
    wxNumberEntryDialog dialog(&f, wxEmptyString, Text(prompt), Text(caption), 1, 1, f.frameCount);
    PressOkOnEnter(dialog);
    return dialog.ShowModal() == wxID_OK ? dialog.GetValue() : -1;
}
}  // namespace

void TheFrame::ShowFrameNumber(int number) {
    currentFrameNumber = number;
    currentPlane = currentGraphic->Frame(number);
    SwitchToCurrentFrame();
}

void TheFrame::SwitchToCurrentFrame() {
    UpdateTitle();
    ClearUndoRedo();
    RenderCells(0, 0, planeWidthChars, planeHeightChars);
    wxClientDC dc(canvas);
    RedrawCanvas(dc, true);
}

void TheFrame::OnUseMask(wxCommandEvent&) {
    if (!HasFrames(*this, 1)) {
        ResetMaskView(*this, nullptr);
        ShowMaskState();
        return;
    }
    const bool turnedOn = useMask == 0;
    ToggleUseMask(*this, *currentGraphic);
    ShowMaskState();
    // Only the frame shown holds cached bitmaps; the others are rendered
    // whole, new mask included, when they are shown. A mask plane kept from
    // before was last drawn with older frame pixels, so the frame shown is
    // rendered either way.
    if (turnedOn) RenderCells(0, 0, planeWidthChars, planeHeightChars);
    wxClientDC dc(canvas);
    RedrawCanvas(dc, true);
}

void TheFrame::InsertBlankFrame(bool afterCurrent) {
    if (!HasFrames(*this, 1)) return;
    if (!FramesFit(frameCount + 1, planeWidthChars * planeHeightChars)) {
        Report(Tr("Max number of frames reached"), Tr("Brixelo_QX"));
        return;
    }
    CellPlane* frame = NewBlankFrame(*currentGraphic);
    // Before the current frame the new one takes its position, so the
    // number stays.
    if (afterCurrent) ++currentFrameNumber;
    LinkFrame(*currentGraphic, frame, currentFrameNumber);
    currentPlane = frame;
    frameCount = ++currentGraphic->frameCount;
    SwitchToCurrentFrame();
}

void TheFrame::OnInsertNextFrame(wxCommandEvent&) { InsertBlankFrame(true); }
void TheFrame::OnInsertPrevFrame(wxCommandEvent&) { InsertBlankFrame(false); }

void TheFrame::OnMoveFrame(wxCommandEvent&) {
    if (!HasFrames(*this, 2)) return;
    const long position = AskFrameNumber(*this, "New frame position:", "Move frame");
    if (position < 1 || position > frameCount) return;
    CellPlane* frame = UnlinkFrame(*currentGraphic, currentFrameNumber);
    LinkFrame(*currentGraphic, frame, int(position));
    currentFrameNumber = int(position);
    // The same plane stays current: nothing to render, and its undo steps still apply.
    UpdateTitle();
}

void TheFrame::OnRemoveFrame(wxCommandEvent&) {
    if (!HasFrames(*this, 2)) return;
    if (warnSpriteRemove == 1) {
        wxMessageDialog question(this, Text("This action can't be reversed\nAre you sure?"), Text("Warning"),
                                 wxOK | wxCANCEL | wxCENTRE);
        if (question.ShowModal() != wxID_OK) return;
    }
    CellPlane* removed = UnlinkFrame(*currentGraphic, currentFrameNumber);
    frameCount = --currentGraphic->frameCount;
    ShowFrameNumber(std::min(currentFrameNumber, frameCount));
    delete removed;
}

void TheFrame::OnPrevFrame(wxCommandEvent&) {
    if (!HasFrames(*this, 1)) return;
    ShowFrameNumber(currentFrameNumber > 1 ? currentFrameNumber - 1 : frameCount);
}

void TheFrame::OnNextFrame(wxCommandEvent&) {
    if (!HasFrames(*this, 1)) return;
    ShowFrameNumber(currentFrameNumber < frameCount ? currentFrameNumber + 1 : 1);
}

void TheFrame::OnGoToFrame(wxCommandEvent&) {
    if (!HasFrames(*this, 2)) return;
    const long number = AskFrameNumber(*this, "Go to frame:", "Select frame");
    if (number >= 1 && number <= frameCount) ShowFrameNumber(int(number));
}
