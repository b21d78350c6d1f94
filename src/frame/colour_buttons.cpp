// The two rows of colour buttons under the canvas. In each group the button
// of the current choice is disabled: its own disabled bitmap is the mark.
#include <gtk/gtk.h>

#include "frame/command_ids.h"
#include "frame/disabled_picture.h"
#include "frame/resources.h"
#include "frame/the_frame.h"
#include "graphic/translate.h"

namespace {
constexpr int RowBorder = 2;
static_assert(IdInkLast - IdInkFirst + 1 == ColourChoices && IdPaperLast - IdPaperFirst + 1 == ColourChoices);
static_assert(IdBrightLast - IdBrightFirst + 1 == LevelChoices &&
              IdFlashLast - IdFlashFirst + 1 == LevelChoices);

// The bitmaps of one group's buttons, normal and disabled, by index.
struct GroupBitmaps {
    wxBitmap normal[ColourChoices];
    wxBitmap disabled[ColourChoices];
};

// Moves a group's mark from its current button to button n.
void Select(wxBitmapButton* const* buttons, int count, int32_t& value, int n) {
    if (n < 0 || n >= count) return;
    buttons[value]->Enable(true);
    value = n;
    buttons[n]->Enable(false);
}
}  // namespace

void TheFrame::BuildColourButtons() {
    // Each picture is loaded once and shared by every button showing it.
    GroupBitmaps colours, brights;
    for (int i = 0; i < SpectrumColours; ++i) {
        const std::string name = "color" + std::to_string(i);
        colours.normal[i] = ResourceBitmap(name.c_str());
        colours.disabled[i] = ResourceBitmap((name + "d").c_str());
    }
    const wxBitmap transp = ResourceBitmap("transp"), transpDisabled = ResourceBitmap("transpd");
    colours.normal[TransparentColour] = transp;
    colours.disabled[TransparentColour] = transpDisabled;
    for (int i = 0; i < SpectrumLevels; ++i) {
        const std::string name = "bright" + std::to_string(i);
        brights.normal[i] = ResourceBitmap(name.c_str());
        brights.disabled[i] = ResourceBitmap((name + "d").c_str());
    }
    brights.normal[TransparentLevel] = transp;
    brights.disabled[TransparentLevel] = transpDisabled;

    auto label = [this](const char* text) {
        return new wxStaticText(this, IdLabel, wxString::FromUTF8(Tr(text)), wxDefaultPosition, wxDefaultSize,
                                0, "staticText");
    };
    // Only the labels and the last button of a group carry the border.
    // Every button holds a 16 × 16 picture, so all take the first one's size;
    // wx then asks GTK for one best size instead of twenty-four.
    wxSize buttonSize = wxDefaultSize;
    auto addGroup = [this, &buttonSize](wxBoxSizer* row, wxBitmapButton** buttons, int count, int firstId,
                                        const GroupBitmaps& bitmaps) {
        for (int i = 0; i < count; ++i) {
            buttons[i] = new wxBitmapButton(this, firstId + i, bitmaps.normal[i], wxDefaultPosition,
                                            buttonSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
            if (buttonSize == wxDefaultSize) buttonSize = buttons[i]->GetBestSize();
        }
        for (int i = 0; i < count; ++i) {
            buttons[i]->SetBitmapDisabled(bitmaps.disabled[i]);
            ShowDisabledPictureAsIs(buttons[i]);
            // A click picks a colour for the canvas, whose keys must go on
            // working; Tab still reaches the button.
            gtk_widget_set_focus_on_click(buttons[i]->GetHandle(), FALSE);
        }
        for (int i = 0; i < count; ++i)
            row->Add(buttons[i], 0, i == count - 1 ? wxALIGN_CENTER | wxALL : wxALIGN_CENTER, RowBorder);
    };

    inkRow = new wxBoxSizer(wxHORIZONTAL);
    inkLabel = label("INK:    ");
    inkRow->Add(inkLabel, 0, wxALIGN_CENTER | wxALL, RowBorder);
    addGroup(inkRow, inkButtons, ColourChoices, IdInkFirst, colours);
    brightLabel = label(" BRIGHT: ");
    inkRow->Add(brightLabel, 0, wxALIGN_CENTER | wxALL, RowBorder);
    addGroup(inkRow, brightButtons, LevelChoices, IdBrightFirst, brights);

    paperRow = new wxBoxSizer(wxHORIZONTAL);
    paperLabel = label("PAPER:");
    paperRow->Add(paperLabel, 0, wxALIGN_CENTER | wxALL, RowBorder);
    addGroup(paperRow, paperButtons, ColourChoices, IdPaperFirst, colours);
    flashLabel = label("  FLASH:");
    paperRow->Add(flashLabel, 0, wxALIGN_CENTER | wxALL, RowBorder);
    addGroup(paperRow, flashButtons, LevelChoices, IdFlashFirst, brights);
}

void TheFrame::SelectInk(int n) { Select(inkButtons, ColourChoices, ink, n); }
void TheFrame::SelectPaper(int n) { Select(paperButtons, ColourChoices, paper, n); }
void TheFrame::SelectBright(int n) { Select(brightButtons, LevelChoices, bright, n); }
void TheFrame::SelectFlash(int n) { Select(flashButtons, LevelChoices, flash, n); }

void TheFrame::OnInkButton(wxCommandEvent& event) { SelectInk(event.GetId() - IdInkFirst); }
void TheFrame::OnPaperButton(wxCommandEvent& event) { SelectPaper(event.GetId() - IdPaperFirst); }
void TheFrame::OnBrightButton(wxCommandEvent& event) { SelectBright(event.GetId() - IdBrightFirst); }
void TheFrame::OnFlashButton(wxCommandEvent& event) { SelectFlash(event.GetId() - IdFlashFirst); }
