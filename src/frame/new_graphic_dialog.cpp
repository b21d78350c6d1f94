// The New dialog's controls and layout.
#include "frame/new_graphic_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "frame/command_ids.h"
#include "frame/dialog_keys.h"
#include "frame/display_text.h"
#include "frame/natural_size.h"
#include "frame/the_frame.h"
#include "graphic/translate.h"

namespace {
// A minimum width only: AtLeastNatural raises it to the control's natural width.
constexpr int SpinWidth = 100;
constexpr int Border = 5;
// The border width is given per Add call, so some items get no border at all.
constexpr int ItemFlags = wxALIGN_CENTER | wxALL;

// The spin control accepts values from NewSizeMin to NewSizeMax, and value sets both its initial
// text and its number.
wxSpinCtrl* SizeSpin(wxDialog& dialog, int id, int value) {
    auto* spin = new wxSpinCtrl(&dialog, id, wxString::Format("%d", value), wxDefaultPosition,
                                wxSize(SpinWidth, -1), 0, NewSizeMin, NewSizeMax, value);
    // GTK's field with its two buttons needs more than the 100 pixels.
    AtLeastNatural(*spin, wxSize(SpinWidth, -1));
    return spin;
}
}  // namespace

// Steps run in order: build the controls, lay them out, fit, widen for the title, then centre.
void BuildNewGraphicDialog(TheFrame& frame, wxDialog& dialog) {
    auto* xLabel = new wxStaticText(&dialog, IdLabel, Text("Size X:"));
    frame.newSizeXSpin = SizeSpin(dialog, IdNewSizeX, frame.newSizeX);
    auto* yLabel = new wxStaticText(&dialog, IdLabel, Text("Size Y:"));
    frame.newSizeYSpin = SizeSpin(dialog, IdNewSizeY, frame.newSizeY);
    auto* ok = new wxButton(&dialog, wxID_OK, Text("OK"));
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, Text("Cancel"));

    // Two columns, so each row holds a label beside its spin control.
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->Add(xLabel, 0, ItemFlags, 0);
    grid->Add(frame.newSizeXSpin, 0, ItemFlags, Border);
    grid->Add(yLabel, 0, ItemFlags, Border);
    grid->Add(frame.newSizeYSpin, 0, ItemFlags, 0);
    frame.newButtonSizer = new wxBoxSizer(wxHORIZONTAL);
    frame.newButtonSizer->Add(ok, 0, ItemFlags, Border);
    frame.newButtonSizer->Add(cancel, 0, ItemFlags, Border);
    frame.newTopSizer = new wxBoxSizer(wxVERTICAL);
    frame.newTopSizer->Add(grid, 0, 0, Border);
    frame.newTopSizer->Add(frame.newButtonSizer, 0, ItemFlags, Border);

    dialog.SetAutoLayout(true);
    dialog.SetSizer(frame.newTopSizer);
    frame.newTopSizer->Fit(&dialog);
    // Must follow SetSizer and Fit, because it returns early without a sizer and compares the
    // fitted client width.
    WideEnoughForTitle(dialog);
    // Centring comes after any widening, so it uses the dialog's final size.
    dialog.Centre(wxBOTH);

    ok->SetDefault();
    // GTK's spin fields do not pass Enter on to the default button.
    PressOkOnEnter(dialog);
    frame.newSizeXSpin->SetFocus();
    // The whole X value starts selected, so typed digits replace it.
    frame.newSizeXSpin->SetSelection(-1, -1);
}
