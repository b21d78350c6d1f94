// File > Output options: the dialog that edits every export option but the
// assembler, and the Assembler output submenu that sets that one.
#include "frame/output_options_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <array>
#include <string>
#include <utility>

#include "files/export_stream.h"
#include "frame/command_ids.h"
#include "frame/dialog_keys.h"
#include "frame/display_text.h"
#include "frame/natural_size.h"
#include "frame/the_frame.h"
#include "graphic/translate.h"

// Each entry is a sort key index, and its position is that key's rank; SwapRows reorders it and
// ShowOutputOptions reloads it from the stored priorities on every opening.
int32_t editedSortPriorities[SortKeyCount] = {0, 1, 2, 3, 4};

namespace {
// Pixels of border on all sides of every sizer item in the dialog.
constexpr int ItemBorder = 5;
// The list's requested size; AtLeastNatural may enlarge it.
const wxSize SortListSize(80, 75);

// Keeps the names' order, so a radio position equals the index of the name in the array.
template <size_t N>
wxArrayString Choices(const std::array<std::string, N>& names) {
    wxArrayString choices;
    for (const std::string& name : names) choices.Add(wxString::FromUTF8(name));
    return choices;
}

// Both overloads add with proportion 0, centred, bordered on every side; one takes a window, the
// other a nested sizer.
wxSizerItem* AddItem(wxSizer* sizer, wxWindow* window) {
    return sizer->Add(window, 0, wxALL | wxALIGN_CENTER, ItemBorder);
}
wxSizerItem* AddItem(wxSizer* sizer, wxSizer* inner) {
    return sizer->Add(inner, 0, wxALL | wxALIGN_CENTER, ItemBorder);
}

// The status text of each assembler, by asmType.
const char* const asmStatusTexts[] = {
    "Generic assembler, dec",
    "TASM, dec",
    "The E-Z80 Way",
    "tniASM, dec",
    "Generic assembler, hex using $",
    "Generic assembler, hex using 0x",
    "TASM, hex",
    "tniASM, hex",
};

// The ten flags, each a check box of the window and its field, in the order
// the boxes are made (and so reached with Tab).
struct FlagControl {
    // Member pointers let one table create, load, read back and clear each check box together with
    // its option field.
    wxCheckBox* TheFrame::*box;
    int id;
    const char* label;
    int32_t OutputOptions::*field;
};
const FlagControl flagControls[] = {
    {&TheFrame::maskFirstCheck, IdMaskFirstCheck, "Mask Before Graph", &OutputOptions::maskFirst},
    {&TheFrame::appendFileCheck, IdAppendFileCheck, "Append Data", &OutputOptions::appendFile},
    {&TheFrame::zigZagCheck, IdZigZagCheck, "Horizontal Zig Zag", &OutputOptions::zigZag},
    {&TheFrame::attrMaskCheck, IdAttrMaskCheck, "Attribute Mask", &OutputOptions::attrMask},
    {&TheFrame::attrMaskInkCheck, IdAttrMaskInkCheck, "   Ink", &OutputOptions::attrMaskInk},
    {&TheFrame::attrMaskPaperCheck, IdAttrMaskPaperCheck, "   Paper", &OutputOptions::attrMaskPaper},
    {&TheFrame::attrMaskBrightCheck, IdAttrMaskBrightCheck, "   Bright", &OutputOptions::attrMaskBright},
    {&TheFrame::attrMaskFlashCheck, IdAttrMaskFlashCheck, "   Flash", &OutputOptions::attrMaskFlash},
    {&TheFrame::z88dkSizeCheck, IdZ88dkSizeCheck, "Add z88dk extra info", &OutputOptions::z88dkSize},
    {&TheFrame::noLabelCheck, IdNoLabelCheck, "No ASM Label", &OutputOptions::noLabel},
};

// Exchanges two rows of the list and of the working priorities and moves
// the selection from the first to the second.
void SwapRows(wxListBox& list, int from, int to) {
    // Strings and priorities are swapped in step, so list row i always shows the name of key
    // editedSortPriorities[i].
    const wxString text = list.GetString(from);
    list.SetString(from, list.GetString(to));
    list.SetString(to, text);
    std::swap(editedSortPriorities[from], editedSortPriorities[to]);
    // The selection follows the moved row, so repeated Move up or Move Down clicks keep carrying
    // the same key.
    list.Deselect(from);
    list.SetSelection(to);
}
}  // namespace

void TheFrame::OnOutputOptions(wxCommandEvent&) { ShowOutputOptions(); }

void TheFrame::ShowOutputOptions() {
    // Row i shows the name of key o.sortPriorities[i]; for example, priorities {2,0,1,3,4} put the
    // name of key 2 in the top row.
    OutputOptions& o = outputOptions;
    wxArrayString sortTexts;
    for (int i = 0; i < SortKeyCount; ++i) {
        editedSortPriorities[i] = o.sortPriorities[i];
        sortTexts.Add(wxString::FromUTF8(sortKeyNames()[size_t(o.sortPriorities[i])]));
    }

    wxDialog dialog(this, wxID_ANY, Text("Set Output Options"));
    // Kept in frame fields so that the Move handlers, which are reached through the frame's event
    // table, can find the list; all of them are nulled after the dialog closes.
    dataOutputtedRadio =
        new wxRadioBox(&dialog, IdDataOutputtedRadio, Text("Data Outputted"), wxDefaultPosition,
                       wxDefaultSize, Choices(dataOutputtedNames()), 1, wxRA_SPECIFY_COLS);
    interleaveRadio = new wxRadioBox(&dialog, IdInterleaveRadio, Text("Interleave"), wxDefaultPosition,
                                     wxDefaultSize, Choices(interleaveNames()), 1, wxRA_SPECIFY_COLS);
    auto* ok = new wxButton(&dialog, wxID_OK, Text("OK"));
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, Text("Cancel"));
    auto* sortGroup = new wxStaticBoxSizer(wxVERTICAL, &dialog, Text("Byte sort priority"));
    // Parented to the group's static box, as wxStaticBoxSizer expects of the controls it holds.
    sortList = new wxListBox(sortGroup->GetStaticBox(), IdSortList, wxDefaultPosition, SortListSize,
                             sortTexts, wxLB_SINGLE);
    // On GTK 80 × 75 pixels show only some of the five rows; the group is
    // made wide enough for its whole label.
    AtLeastNatural(*sortList, SortListSize);
    sortGroup->SetMinSize(wxSize(NaturalSize(*sortGroup->GetStaticBox()).x, -1));
    auto* moveUp = new wxButton(&dialog, IdSortMoveUp, Text("Move up"));
    auto* moveDown = new wxButton(&dialog, IdSortMoveDown, Text("Move Down"));
    // Creation in table order is what sets the Tab order; the sizers below place the boxes in a
    // different order.
    for (const FlagControl& flag : flagControls)
        this->*flag.box = new wxCheckBox(&dialog, flag.id, Text(flag.label));

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* outputRow = new wxBoxSizer(wxHORIZONTAL);
    AddItem(outputRow, dataOutputtedRadio);
    auto* maskColumn = new wxBoxSizer(wxVERTICAL);
    // The mask-related boxes form a column beside Data Outputted; the other four boxes go below
    // the sort row.
    for (wxCheckBox* box : {maskFirstCheck, attrMaskCheck, attrMaskInkCheck, attrMaskPaperCheck,
                            attrMaskBrightCheck, attrMaskFlashCheck})
        AddItem(maskColumn, box);
    AddItem(outputRow, maskColumn);
    AddItem(top, outputRow);

    auto* sortRow = new wxBoxSizer(wxHORIZONTAL);
    AddItem(sortGroup, sortList);
    AddItem(sortRow, sortGroup);
    auto* moveColumn = new wxBoxSizer(wxVERTICAL);
    AddItem(moveColumn, moveUp);
    AddItem(moveColumn, moveDown);
    AddItem(sortRow, moveColumn);
    AddItem(sortRow, interleaveRadio);
    AddItem(top, sortRow);

    for (wxCheckBox* box : {appendFileCheck, zigZagCheck, z88dkSizeCheck, noLabelCheck}) AddItem(top, box);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    AddItem(buttonRow, ok);
    AddItem(buttonRow, cancel);
    AddItem(top, buttonRow);

    dataOutputtedRadio->SetSelection(o.dataOutputted);
    // Unlike the exports, the dialog takes the stored value as it is: a 3
    // shows as Frames (neither the settings reader nor the dialog stores one).
    interleaveRadio->SetSelection(InterleavePosition(o.interleave));
    // Any nonzero field shows as checked.
    for (const FlagControl& flag : flagControls) (this->*flag.box)->SetValue(o.*flag.field != 0);
    ok->SetDefault();

    dialog.SetSizer(top);
    top->Fit(&dialog);
    // Runs after the fit, so the title can widen the dialog beyond the width its controls need.
    WideEnoughForTitle(dialog);
    // Without the blocking of events at the dialog, the Move up and Move
    // Down clicks travel on to this window's event table.
    dialog.SetExtraStyle(0);
    dialog.Centre(wxBOTH);
    FocusWhenShown(dialog, *dataOutputtedRadio);
    PressOkOnEnter(dialog);
    // Only OK writes back; after Cancel, outputOptions keeps its old values and the edited order
    // is dropped at the next opening.
    if (dialog.ShowModal() == wxID_OK) {
        o.dataOutputted = dataOutputtedRadio->GetSelection();
        o.interleave = InterleaveFromPosition(interleaveRadio->GetSelection());
        for (int i = 0; i < SortKeyCount; ++i) o.sortPriorities[i] = editedSortPriorities[i];
        // Stored as 1 or 0, whatever nonzero value the field held before.
        for (const FlagControl& flag : flagControls) o.*flag.field = (this->*flag.box)->GetValue() ? 1 : 0;
    }
    // The dialog and its controls are destroyed when the dialog goes out of scope; with these
    // fields null, the Move handlers return at their null checks.
    dataOutputtedRadio = interleaveRadio = nullptr;
    sortList = nullptr;
    for (const FlagControl& flag : flagControls) this->*flag.box = nullptr;
}

// Moves the selected key one rank up; nothing happens with no selection or on the top row. For
// example, with row 2 selected, rows 2 and 1 swap and row 1 becomes selected.
void TheFrame::OnSortMoveUp(wxCommandEvent&) {
    if (!sortList) return;
    const int sel = sortList->GetSelection();
    if (sel != wxNOT_FOUND && sel >= 1) SwapRows(*sortList, sel, sel - 1);
}

void TheFrame::OnSortMoveDown(wxCommandEvent&) {
    if (!sortList) return;
    const int sel = sortList->GetSelection();
    // The bound keeps the last row in place; with five keys, a selection of 4 does nothing.
    if (sel != wxNOT_FOUND && sel < SortKeyCount - 1) SwapRows(*sortList, sel, sel + 1);
}

// type indexes both asmStatusTexts and the menu ids from IdAsmFirst, so it must lie within that
// range. Every other item is unchecked first, so exactly one assembler stays checked, and the
// status text goes to field 0.
void TheFrame::ChooseAssembler(int type) {
    for (int id = IdAsmFirst; id <= IdAsmLast; ++id)
        if (id != IdAsmFirst + type) asmMenu->Check(id, false);
    outputOptions.asmType = type;
    asmMenu->Check(IdAsmFirst + type, true);
    SetStatusText(Text(asmStatusTexts[type]), 0);
}

// Each handler passes the same constant that the event table adds to IdAsmFirst for its menu item.
void TheFrame::OnAsmGeneric(wxCommandEvent&) { ChooseAssembler(AsmGeneric); }
void TheFrame::OnAsmTasm(wxCommandEvent&) { ChooseAssembler(AsmTasm); }
void TheFrame::OnAsmEz80Way(wxCommandEvent&) { ChooseAssembler(AsmEz80Way); }
void TheFrame::OnAsmTniAsm(wxCommandEvent&) { ChooseAssembler(AsmTniAsm); }
void TheFrame::OnAsmGenericHexDollar(wxCommandEvent&) { ChooseAssembler(AsmGenericHexDollar); }
void TheFrame::OnAsmGenericHex0x(wxCommandEvent&) { ChooseAssembler(AsmGenericHex0x); }
void TheFrame::OnAsmTasmHex(wxCommandEvent&) { ChooseAssembler(AsmTasmHex); }
void TheFrame::OnAsmTniAsmHex(wxCommandEvent&) { ChooseAssembler(AsmTniAsmHex); }
