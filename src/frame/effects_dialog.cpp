// The effects options dialog: what the effects affect and how the moves
// step, stored in the effect options on OK.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>

#include <iterator>

#include "edit/effects.h"
#include "frame/command_ids.h"
#include "frame/dialog_keys.h"
#include "frame/display_text.h"
#include "frame/natural_size.h"
#include "frame/the_frame.h"
#include "graphic/translate.h"

namespace {
constexpr int ItemBorder = 5;
constexpr int ItemFlags = wxALL | wxALIGN_CENTER;
}  // namespace

// Builds a modal dialog on the stack for each call. The frame's member pointers aim at its
// controls only while it is open; the controls start from the stored options and are read back
// only on OK.
void TheFrame::ShowEffectsOptions() {
    wxDialog dialog(this, -1, Text("Set Effects Options"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE);
    // Once added, the sizers and controls belong to the dialog; the frame's members only point at
    // them.
    effectsTopSizer = new wxBoxSizer(wxVERTICAL);

    // The selection index follows this order: 0 is pixels and attributes, 1 is pixels, and 2 is
    // attributes. SetSelection and SetEffectsTarget use the same index.
    const wxString choices[] = {Text("Pixels and Attributes"), Text("Pixels"), Text("Attributes")};
    effectsTargetBox =
        new wxRadioBox(&dialog, IdEffectsTargetBox, Text("Effects affect to:"), wxDefaultPosition,
                       wxDefaultSize, int(std::size(choices)), choices, 1, wxRA_SPECIFY_COLS);
    effectsShiftBox = new wxCheckBox(&dialog, IdEffectsShiftBox, Text("Shift (instead rotation) "));
    effectsByCharBox = new wxCheckBox(&dialog, IdEffectsByCharBox, Text("Character rotation/shift"));
    effectsTopSizer->Add(effectsTargetBox, 0, ItemFlags, ItemBorder);
    effectsTopSizer->Add(effectsShiftBox, 0, ItemFlags, ItemBorder);
    effectsTopSizer->Add(effectsByCharBox, 0, ItemFlags, ItemBorder);

    auto* ok = new wxButton(&dialog, wxID_OK, Text("OK"));
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, Text("Cancel"));
    // Marks OK as the dialog's default button, the one Enter presses where GTK passes the key on.
    ok->SetDefault();
    effectsButtonSizer = new wxBoxSizer(wxHORIZONTAL);
    effectsButtonSizer->Add(ok, 0, ItemFlags, ItemBorder);
    effectsButtonSizer->Add(cancel, 0, ItemFlags, ItemBorder);
    effectsTopSizer->Add(effectsButtonSizer, 0, ItemFlags, ItemBorder);

    effectsTargetBox->SetSelection(effectsTarget);
    effectsShiftBox->SetValue(effectsShift);
    effectsByCharBox->SetValue(effectsByChar);

    dialog.SetAutoLayout(true);
    dialog.SetSizer(effectsTopSizer);
    effectsTopSizer->Fit(&dialog);
    WideEnoughForTitle(dialog);
    dialog.Centre(wxBOTH);
    // The target box takes the focus first; with PressOkOnEnter, Enter anywhere but on a button
    // accepts the dialog.
    effectsTargetBox->SetFocus();
    PressOkOnEnter(dialog);
    // Cancel, or closing the dialog, leaves the stored options unchanged.
    if (dialog.ShowModal() == wxID_OK) {
        SetEffectsTarget(*this, effectsTargetBox->GetSelection());
        effectsShift = effectsShiftBox->GetValue();
        effectsByChar = effectsByCharBox->GetValue();
    }
    // The controls go with the dialog.
    effectsTopSizer = nullptr;
    effectsTargetBox = nullptr;
    effectsShiftBox = nullptr;
    effectsByCharBox = nullptr;
    effectsButtonSizer = nullptr;
}
