// The menu bar, the tool bar and the frame's accelerator table built from
// the menu labels.
#include <wx/accel.h>
#include <wx/log.h>

#include <map>
#include <memory>
#include <vector>

#include "frame/command_ids.h"
#include "frame/display_text.h"
#include "frame/resources.h"
#include "frame/the_frame.h"
#include "frame/tool_overflow.h"
#include "graphic/palette.h"
#include "graphic/translate.h"

// The id runs that the tables and the handlers count in.
static_assert(IdAsmFirst + AsmTniAsmHex == IdAsmLast);
// Each zoom entry's id is IdZoomFirst plus a zoom index, as BuildMenus assumes when it checks
// IdZoomFirst + zoomIndex, so the run must span exactly ZoomLevels ids.
static_assert(IdZoomFirst + ZoomLevels - 1 == IdZoomLast);
// RegisterGraphic gives slot s the id IdFirstGraphicEntry + s, so the run must hold one id for
// each of the MaxOpenGraphics slots.
static_assert(IdFirstGraphicEntry + MaxOpenGraphics - 1 == IdLastGraphicEntry);

namespace {
// Pixels passed to SetMargins for both directions.
constexpr int ToolMargin = 5;
// The tool bitmaps are set as squares of this many pixels.
constexpr int ToolBitmapSize = 16;

// One row of a menu table; after a tab, the label holds the key that CollectAccelerators turns
// into an accelerator entry.
struct MenuItemSpec {
    int id;  // 0 for a separator
    const char* label;
    const char* help;
    // wxITEM_SEPARATOR marks a separator row; Fill and TableLabels test this field, not the id.
    wxItemKind kind;
};

// Because rows are told apart by kind, this row's id 0 never reaches Append or the label map.
constexpr MenuItemSpec Separator{0, "", "", wxITEM_SEPARATOR};

// Fill hangs asmMenu on the IdAsmSubmenu row. The trailing separator sets the graphic entries,
// which RegisterGraphic appends below Quit, apart from the commands.
const MenuItemSpec fileItems[] = {
    {IdNew, "&New\tA", "New file", wxITEM_NORMAL},
    {IdLoad, "&Load\tL", "Load file", wxITEM_NORMAL},
    {IdImportImage, "&Image Import\tI", "Import image", wxITEM_NORMAL},
    {IdBinaryImport, "&Binary Import", "Import from binary", wxITEM_NORMAL},
    Separator,
    {IdSave, "&Save\tS", "Save file", wxITEM_NORMAL},
    {IdFastSave, "Fast Save\tCTRL-S", "Fast save", wxITEM_NORMAL},
    {IdExportData, "Export &Data\tD", "Export to binary or source", wxITEM_NORMAL},
    {IdExportImage, "&Export Image\tE", "Export to image", wxITEM_NORMAL},
    Separator,
    {IdCloseGraphic, "Close\tCTRL-W", "Close file", wxITEM_NORMAL},
    Separator,
    {IdRename, "Rename\tF2", "Rename file", wxITEM_NORMAL},
    Separator,
    {IdOutputOptions, "&Output options\tALT-O", "Select save output format", wxITEM_NORMAL},
    {IdAsmSubmenu, "Assembler output", "Select target assembler for ASM code", wxITEM_NORMAL},
    Separator,
    {IdQuit, "&Quit\tCTRL-Q", "Quit program", wxITEM_NORMAL},
    Separator,
};

// Row ids are IdAsmFirst plus an assembler type, so BuildMenus checks the row for
// outputOptions.asmType; the static_assert above ties the last row to IdAsmLast.
const MenuItemSpec asmItems[] = {
    {IdAsmFirst + AsmGeneric, "Generic", "Several assemblers, decimal data", wxITEM_CHECK},
    {IdAsmFirst + AsmTasm, "TASM", "TASM, decimal data", wxITEM_CHECK},
    {IdAsmFirst + AsmEz80Way, "The E-Z80 Way", "The E-Z80 Way", wxITEM_CHECK},
    {IdAsmFirst + AsmTniAsm, "tniASM", "tniASM, decimal data", wxITEM_CHECK},
    Separator,
    {IdAsmFirst + AsmGenericHexDollar, "Generic hex (with $)", "AS80, ZMAC & Z80ASM, hex data", wxITEM_CHECK},
    {IdAsmFirst + AsmGenericHex0x, "Generic hex (with 0x)", "AS80, Z80v4 & Z80-ASM, hex data", wxITEM_CHECK},
    {IdAsmFirst + AsmTasmHex, "TASM hex", "TASM, hex data", wxITEM_CHECK},
    {IdAsmFirst + AsmTniAsmHex, "tniASM hex", "tniASM, hex data", wxITEM_CHECK},
};

// Plain-letter keys elsewhere, such as A for New, are distinct from the Ctrl keys here; each
// becomes an entry in the frame's accelerator table.
const MenuItemSpec editItems[] = {
    {IdUndo, "Undo\tCtrl-Z", "Undo last action", wxITEM_NORMAL},
    {IdRedo, "Redo\tCtrl-X", "Redo last undoed action", wxITEM_NORMAL},
    Separator,
    {IdCopy, "Copy\tCtrl-C", "Copy selected zone", wxITEM_NORMAL},
    {IdPaste, "Paste\tCtrl-V", "Paste selected zone", wxITEM_NORMAL},
};

const MenuItemSpec fillItems[] = {
    {IdFill, "Fill\tF", "Solid Fill", wxITEM_NORMAL},
    {IdPatternFill, "Textured Fill\tT", "Fill with a copied pattern", wxITEM_NORMAL},
};

// The four move rows carry no key after a tab, so CollectAccelerators makes no entry for them; the
// tool bar has buttons with the same ids.
const MenuItemSpec effectsItems[] = {
    {IdEffectsOptions, "Effects &Options\tALT-E", "Set options for effects", wxITEM_NORMAL},
    Separator,
    {IdInvert, "&Invert\tR", "Toggle ink & paper", wxITEM_NORMAL},
    Separator,
    {IdXFlip, "&X Flip\tX", "Flip graphic horizontally", wxITEM_NORMAL},
    {IdYFlip, "&Y Flip\tY", "Flip graphic vertically", wxITEM_NORMAL},
    Separator,
    {IdRotateClockwise, "Clock Rotation\tB", "Clockwise 90 degrees rotation", wxITEM_NORMAL},
    {IdRotateAnticlockwise, "Anticlock Rotation\tV", "Anticlockwise 90 degrees rotation", wxITEM_NORMAL},
    Separator,
    {IdMoveLeft, "Left", "Rotate/shift left", wxITEM_NORMAL},
    {IdMoveRight, "Right", "Rotate/shift right", wxITEM_NORMAL},
    {IdMoveUp, "Up", "Rotate/shift up", wxITEM_NORMAL},
    {IdMoveDown, "Down", "Rotate/shift down", wxITEM_NORMAL},
};

// Their check marks are not set here; ShowMaskState sets them.
const MenuItemSpec maskItems[] = {
    {IdUseMask, "Use mask\tCTRL-M", "Toggle use/don't use mask", wxITEM_CHECK},
    {IdViewMask, "View mask\tM", "Toggle graphic/mask view", wxITEM_CHECK},
    Separator,
    {IdAutoMask, "Auto mask", "Creates a mask around the graphic", wxITEM_NORMAL},
};

// GTK takes neither LEFT nor RIGHT as a menu key, so these two reach the keyboard only through the
// frame's table, which is built from TableLabels.
const MenuItemSpec spriteItems[] = {
    {IdInsertNextFrame, "Insert next frame\tN", "Insert next sprite frame", wxITEM_NORMAL},
    {IdInsertPrevFrame, "Insert previous frame\tP", "Insert previous sprite frame", wxITEM_NORMAL},
    {IdMoveFrame, "Move frame", "Move current frame to another position", wxITEM_NORMAL},
    {IdRemoveFrame, "Remove frame", "Remove current frame from sprite", wxITEM_NORMAL},
    Separator,
    {IdPrevFrame, "Select previous frame\tLEFT", "Select previous sprite frame", wxITEM_NORMAL},
    {IdNextFrame, "Select next frame\tRIGHT", "Select next sprite frame", wxITEM_NORMAL},
    {IdGoToFrame, "Select frame number...", "Select frame", wxITEM_NORMAL},
};

// BuildMenus sets both check marks from pixelGrid and charGrid.
const MenuItemSpec gridItems[] = {
    {IdPixelGrid, "&Pixel Grid\tG", "Toggle pixel grid", wxITEM_CHECK},
    {IdCharGrid, "&Char Grid\tCTRL-G", "Toggle character grid", wxITEM_CHECK},
};

// Row i has the id IdZoomFirst + i. For example, zoomIndex 4 checks the x6 row, and zoomIndex 12
// checks x48.
const MenuItemSpec zoomItems[] = {
    {IdZoomFirst + 0, "x1", "Sets 1x1 zoom", wxITEM_CHECK},
    {IdZoomFirst + 1, "x2", "Sets 2x2 zoom", wxITEM_CHECK},
    {IdZoomFirst + 2, "x3", "Sets 3x3 zoom", wxITEM_CHECK},
    {IdZoomFirst + 3, "x4", "Sets 4x4 zoom", wxITEM_CHECK},
    {IdZoomFirst + 4, "x6", "Sets 6x6 zoom", wxITEM_CHECK},
    {IdZoomFirst + 5, "x8", "Sets 8x8 zoom", wxITEM_CHECK},
    {IdZoomFirst + 6, "x12", "Sets 12x12 zoom", wxITEM_CHECK},
    {IdZoomFirst + 7, "x16", "Sets 16x16 zoom", wxITEM_CHECK},
    {IdZoomFirst + 8, "x20", "Sets 20x20 zoom", wxITEM_CHECK},
    {IdZoomFirst + 9, "x25", "Sets 25x25 zoom", wxITEM_CHECK},
    {IdZoomFirst + 10, "x32", "Sets 32x32 zoom", wxITEM_CHECK},
    {IdZoomFirst + 11, "x40", "Sets 40x40 zoom", wxITEM_CHECK},
    {IdZoomFirst + 12, "x48", "Sets 48x48 zoom", wxITEM_CHECK},
    Separator,
    {IdAutoZoom, "AutoZoom", "Toggle Autozoom", wxITEM_CHECK},
};

const MenuItemSpec infoItems[] = {
    {IdAbout, "&About\tCTRL-A", "Info about program", wxITEM_NORMAL},
};

// Appends the items in order; the submenu item takes the given submenu.
template <size_t N>
void Fill(wxMenu* menu, const MenuItemSpec (&items)[N], wxMenu* submenu = nullptr) {
    // Items are appended in table order, so a table's order is its menu's order.
    for (const MenuItemSpec& item : items) {
        // The separator test comes first, because a separator row's id is 0 and carries no label.
        if (item.kind == wxITEM_SEPARATOR)
            menu->AppendSeparator();
        else if (item.id == IdAsmSubmenu)
            menu->Append(item.id, Text(item.label), submenu, Text(item.help));
        else
            menu->Append(item.id, Text(item.label), Text(item.help), item.kind);
    }
}

// The labels as written in the tables above, by id. wxGTK keeps no
// accelerator in a label that GTK cannot take as one (LEFT, RIGHT), so the
// keys are read from these texts rather than from the menu items.
std::map<int, const char*> TableLabels() {
    std::map<int, const char*> labels;
    // The parameter is generic because every table is an array of a different length.
    auto add = [&labels](const auto& items) {
        for (const MenuItemSpec& item : items)
            if (item.kind != wxITEM_SEPARATOR) labels[item.id] = item.label;
    };
    // The IdAsmSubmenu row also enters the map, but CollectAccelerators recurses into a submenu
    // item and never reads its label.
    add(fileItems);
    add(asmItems);
    add(editItems);
    add(fillItems);
    add(effectsItems);
    add(maskItems);
    add(spriteItems);
    add(gridItems);
    add(zoomItems);
    add(infoItems);
    return labels;
}

// Walks a menu depth first, recursing into submenus such as the assembler menu under File. Each
// item whose label names a key adds one entry for that item's id.
void CollectAccelerators(const wxMenu* menu, const std::map<int, const char*>& tableLabels,
                         std::vector<wxAcceleratorEntry>& entries) {
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            CollectAccelerators(item->GetSubMenu(), tableLabels, entries);
            continue;
        }
        if (item->IsSeparator()) continue;
        // The graphic entries appear in no table; for them the item's own label, which ends in
        // "\tCtrl-F<slot+1>", gives the key.
        const auto known = tableLabels.find(item->GetId());
        const wxString label = known != tableLabels.end() ? Text(known->second) : item->GetItemLabel();
        // Create returns null when the label has no key after a tab; the unique_ptr frees whatever
        // it does return.
        if (std::unique_ptr<wxAcceleratorEntry> accel{wxAcceleratorEntry::Create(label)};
            accel && accel->IsOk())
            entries.emplace_back(accel->GetFlags(), accel->GetKeyCode(), item->GetId());
    }
}

// bitmap is the resource name given to ResourceBitmap. A separator row's strings are null and are
// never read.
struct ToolSpec {
    int id;  // 0 for a separator
    const char* bitmap;
    const char* shortHelp;
    const char* longHelp;
};

// Bar order follows row order. Zoom in, zoom out, cursor mode and erase have no menu rows; the
// other ids are menu ids as well.
const ToolSpec tools[] = {
    {IdSave, "save", "Save as", "Save graphic"},
    {0, nullptr, nullptr, nullptr},
    {IdZoomIn, "zoomin", "Zoom in", "Increase Zoom"},
    {IdZoomOut, "zoomout", "Zoom out", "Decrease Zoom"},
    {0, nullptr, nullptr, nullptr},
    {IdChangeCursorMode, "cursor", "Change cursor mode", ""},
    {0, nullptr, nullptr, nullptr},
    {IdInvert, "inv_bits", "Invert", "Invert"},
    {0, nullptr, nullptr, nullptr},
    {IdXFlip, "flip_x", "X Flip", "Flip horizontally"},
    {IdYFlip, "flip_y", "Y Flip", "Flip vertically"},
    {0, nullptr, nullptr, nullptr},
    {IdRotateClockwise, "rotation_clockwise", "Clock", "Rotate 90 degrees clockwise"},
    {IdRotateAnticlockwise, "rotation_anticlockwise", "Anticlock", "Rotate 90 degrees anticlockwise"},
    {0, nullptr, nullptr, nullptr},
    {IdMoveLeft, "rotation_left", "Left", "Rotate/shift left"},
    {IdMoveRight, "rotation_right", "Right", "Rotate/shift right"},
    {IdMoveUp, "rotation_up", "Up", "Rotate/shift up"},
    {IdMoveDown, "rotation_down", "Down", "Rotate/shift down"},
    {0, nullptr, nullptr, nullptr},
    {IdPrevFrame, "fra_prev", "Prev. Frame", "Select previous sprite frame"},
    {IdNextFrame, "fra_next", "Next Frame", "Select next sprite frame"},
    {0, nullptr, nullptr, nullptr},
    {IdErase, "erase", "Erase", "Erase"},
};
}  // namespace

// Order matters. asmMenu is filled and checked before File takes it as a submenu. The menus join
// the bar before menuBar->Check looks them up by id, and the accelerators are read after
// SetMenuBar.
void TheFrame::BuildMenus() {
    // wxGTK logs a debug line for each label key it cannot give GTK (LEFT,
    // RIGHT); the frame's accelerator table takes those keys.
    wxLogNull keysGtkCannotTake;
    menuBar = new wxMenuBar;
    fileMenu = new wxMenu;
    asmMenu = new wxMenu;
    editMenu = new wxMenu;
    fillMenu = new wxMenu;
    maskMenu = new wxMenu;
    spriteMenu = new wxMenu;
    gridMenu = new wxMenu;
    effectsMenu = new wxMenu;
    zoomMenu = new wxMenu;
    infoMenu = new wxMenu;

    Fill(asmMenu, asmItems);
    // outputOptions.asmType picks the row, because asm ids are IdAsmFirst plus the type.
    asmMenu->Check(IdAsmFirst + outputOptions.asmType, true);
    Fill(fileMenu, fileItems, asmMenu);
    Fill(editMenu, editItems);
    Fill(fillMenu, fillItems);
    Fill(effectsMenu, effectsItems);
    Fill(maskMenu, maskItems);
    Fill(spriteMenu, spriteItems);
    Fill(gridMenu, gridItems);
    Fill(zoomMenu, zoomItems);
    Fill(infoMenu, infoItems);

    menuBar->Append(fileMenu, Text("&File"));
    menuBar->Append(editMenu, Text("&Edit"));
    menuBar->Append(fillMenu, Text("Fi&ll"));
    menuBar->Append(effectsMenu, Text("Effe&cts"));
    menuBar->Append(maskMenu, Text("&Mask"));
    menuBar->Append(spriteMenu, Text("&Sprite"));
    menuBar->Append(gridMenu, Text("&Grid"));
    menuBar->Append(zoomMenu, Text("&Zoom"));
    menuBar->Append(infoMenu, Text("&Info"));

    // menuBar->Check finds an item in any of the bar's menus by its id.
    menuBar->Check(IdPixelGrid, pixelGrid);
    menuBar->Check(IdCharGrid, charGrid);
    menuBar->Check(IdAutoZoom, autoZoom);
    menuBar->Check(IdZoomFirst + zoomIndex, true);
    SetMenuBar(menuBar);
    // This needs menuBar in place, because InstallMenuAccelerators walks it.
    InstallMenuAccelerators();
}

// Rebuilt in full whenever graphic entries are added, relabelled or destroyed, so that each
// entry's Ctrl-F key follows its current slot.
void TheFrame::InstallMenuAccelerators() {
    // Built on the first call only, since the tables are constant.
    static const std::map<int, const char*> tableLabels = TableLabels();
    std::vector<wxAcceleratorEntry> entries;
    for (size_t i = 0; i < menuBar->GetMenuCount(); ++i)
        CollectAccelerators(menuBar->GetMenu(i), tableLabels, entries);
    // Replaces the frame's previous table as a whole.
    SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}

// bitmaps[i] belongs to tools[i]; separator rows keep a null bitmap so that the indexes stay
// aligned.
void TheFrame::BuildToolBar() {
    std::vector<wxBitmap> bitmaps;
    for (const ToolSpec& tool : tools)
        bitmaps.push_back(tool.id ? ResourceBitmap(tool.bitmap) : wxNullBitmap);

    // A style of -1 asks for the default tool bar style.
    toolBar = CreateToolBar(-1, wxID_ANY, "toolbar");
    toolBar->SetMargins(ToolMargin, ToolMargin);
    // The bitmap size is set before any tool is added.
    toolBar->SetToolBitmapSize(wxSize(ToolBitmapSize, ToolBitmapSize));
    for (size_t i = 0; i < std::size(tools); ++i) {
        const ToolSpec& tool = tools[i];
        if (tool.id == 0)
            toolBar->AddSeparator();
        else
            toolBar->AddTool(tool.id, wxEmptyString, bitmaps[i], wxNullBitmap, wxITEM_NORMAL,
                             Text(tool.shortHelp), Text(tool.longHelp));
    }
    toolBar->Realize();
    // Runs after Realize, once every tool is on the bar.
    NameOverflowEntries(toolBar);
}
