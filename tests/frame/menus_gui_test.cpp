/*
 * Checks a freshly built main window's menu bar, assembler submenu, tool bar and keyboard
 * accelerators against literal tables of ids, labels, help texts and kinds. ExpectItems compares
 * one wxMenu item by item, matching separators by kind only, and CheckedIds lists the ticked
 * items. Command ids are checked in two layers: CommandIdsApart is tried on hand-built ranges, and
 * then every id that the live window, its menus, its tools and three of its dialogs use must fall
 * in exactly one range of commandIdRanges.
 */
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "frame/command_ids.h"
#include "frame/frame_fixture.h"
#include "frame/modal_answer.h"
#include "frame/resources.h"

namespace {
using Menus = FrameTest;

// One expected menu entry. For a separator only the kind is compared, so its id, label and help
// stay empty.
struct Item {
    int id;  // 0: separator
    const char* label;
    const char* help;
    wxItemKind kind;
};
constexpr Item Sep{0, "", "", wxITEM_SEPARATOR};
// Short names that keep the tables below readable.
constexpr wxItemKind Normal = wxITEM_NORMAL, Check = wxITEM_CHECK;

// A menu's title as the menu bar shows it, with its items in display order.
struct MenuExpectation {
    const char* title;
    std::vector<Item> items;
};

// Menus in menu-bar order, which must match the frame's menu fields listed in the first test.
// Labels keep their & mnemonic and the tab before the accelerator, as GetItemLabel returns them.
// Ids do not follow display order: Fast Save 2009 comes after Save 2010, and Close 2007 comes
// later still.
const MenuExpectation expectedMenus[] = {
    {"&File",
     {{2001, "&New\tA", "New file", Normal},
      {2002, "&Load\tL", "Load file", Normal},
      {2003, "&Image Import\tI", "Import image", Normal},
      {2004, "&Binary Import", "Import from binary", Normal},
      Sep,
      {2010, "&Save\tS", "Save file", Normal},
      {2009, "Fast Save\tCTRL-S", "Fast save", Normal},
      {2005, "Export &Data\tD", "Export to binary or source", Normal},
      {2006, "&Export Image\tE", "Export to image", Normal},
      Sep,
      {2007, "Close\tCTRL-W", "Close file", Normal},
      Sep,
      {2008, "Rename\tF2", "Rename file", Normal},
      Sep,
      {2011, "&Output options\tALT-O", "Select save output format", Normal},
      {2012, "Assembler output", "Select target assembler for ASM code", Normal},
      Sep,
      {2021, "&Quit\tCTRL-Q", "Quit program", Normal},
      Sep}},
    {"&Edit",
     {{2034, "Undo\tCtrl-Z", "Undo last action", Normal},
      {2035, "Redo\tCtrl-X", "Redo last undoed action", Normal},
      Sep,
      {2036, "Copy\tCtrl-C", "Copy selected zone", Normal},
      {2037, "Paste\tCtrl-V", "Paste selected zone", Normal}}},
    {"Fi&ll",
     {{2038, "Fill\tF", "Solid Fill", Normal},
      {2039, "Textured Fill\tT", "Fill with a copied pattern", Normal}}},
    {"Effe&cts",
     {{2049, "Effects &Options\tALT-E", "Set options for effects", Normal},
      Sep,
      {2040, "&Invert\tR", "Toggle ink & paper", Normal},
      Sep,
      {2041, "&X Flip\tX", "Flip graphic horizontally", Normal},
      {2042, "&Y Flip\tY", "Flip graphic vertically", Normal},
      Sep,
      {2047, "Clock Rotation\tB", "Clockwise 90 degrees rotation", Normal},
      {2048, "Anticlock Rotation\tV", "Anticlockwise 90 degrees rotation", Normal},
      Sep,
      {2043, "Left", "Rotate/shift left", Normal},
      {2044, "Right", "Rotate/shift right", Normal},
      {2045, "Up", "Rotate/shift up", Normal},
      {2046, "Down", "Rotate/shift down", Normal}}},
    {"&Mask",
     {{2050, "Use mask\tCTRL-M", "Toggle use/don't use mask", Check},
      {2051, "View mask\tM", "Toggle graphic/mask view", Check},
      Sep,
      {2052, "Auto mask", "Creates a mask around the graphic", Normal}}},
    {"&Sprite",
     {{2053, "Insert next frame\tN", "Insert next sprite frame", Normal},
      {2054, "Insert previous frame\tP", "Insert previous sprite frame", Normal},
      {2055, "Move frame", "Move current frame to another position", Normal},
      {2056, "Remove frame", "Remove current frame from sprite", Normal},
      Sep,
      {2057, "Select previous frame\tLEFT", "Select previous sprite frame", Normal},
      {2058, "Select next frame\tRIGHT", "Select next sprite frame", Normal},
      {2059, "Select frame number...", "Select frame", Normal}}},
    {"&Grid",
     {{2060, "&Pixel Grid\tG", "Toggle pixel grid", Check},
      {2061, "&Char Grid\tCTRL-G", "Toggle character grid", Check}}},
    {"&Zoom",
     {{2062, "x1", "Sets 1x1 zoom", Check},
      {2063, "x2", "Sets 2x2 zoom", Check},
      {2064, "x3", "Sets 3x3 zoom", Check},
      {2065, "x4", "Sets 4x4 zoom", Check},
      {2066, "x6", "Sets 6x6 zoom", Check},
      {2067, "x8", "Sets 8x8 zoom", Check},
      {2068, "x12", "Sets 12x12 zoom", Check},
      {2069, "x16", "Sets 16x16 zoom", Check},
      {2070, "x20", "Sets 20x20 zoom", Check},
      {2071, "x25", "Sets 25x25 zoom", Check},
      {2072, "x32", "Sets 32x32 zoom", Check},
      {2073, "x40", "Sets 40x40 zoom", Check},
      {2074, "x48", "Sets 48x48 zoom", Check},
      Sep,
      {2077, "AutoZoom", "Toggle Autozoom", Check}}},
    {"&Info", {{2078, "&About\tCTRL-A", "Info about program", Normal}}},
};

// The checkable entries of the Assembler output submenu under File item 2012. A settings AsmType
// ticks one of them.
const std::vector<Item> expectedAsmItems = {
    {2013, "Generic", "Several assemblers, decimal data", Check},
    {2014, "TASM", "TASM, decimal data", Check},
    {2015, "The E-Z80 Way", "The E-Z80 Way", Check},
    {2016, "tniASM", "tniASM, decimal data", Check},
    Sep,
    {2017, "Generic hex (with $)", "AS80, ZMAC & Z80ASM, hex data", Check},
    {2018, "Generic hex (with 0x)", "AS80, Z80v4 & Z80-ASM, hex data", Check},
    {2019, "TASM hex", "TASM, hex data", Check},
    {2020, "tniASM hex", "tniASM, hex data", Check},
};

void ExpectItems(const wxMenu* menu, const std::vector<Item>& expected) {
    const wxMenuItemList& items = menu->GetMenuItems();
    // A count mismatch returns from this helper only, skipping the per-item checks, while the
    // calling test goes on to the next menu.
    ASSERT_EQ(items.size(), expected.size());
    size_t i = 0;
    for (const wxMenuItem* item : items) {
        const Item& e = expected[i++];
        // i has already been incremented here, so the trace numbers items from 1.
        SCOPED_TRACE(testing::Message() << "item " << i << " " << e.label);
        if (e.kind == wxITEM_SEPARATOR) {
            EXPECT_TRUE(item->IsSeparator());
            continue;
        }
        EXPECT_EQ(item->GetId(), e.id);
        // wxGTK drops from a label an accelerator GTK cannot take (LEFT,
        // RIGHT); the frame's accelerator table still holds those keys.
        const std::string label = e.label;
        // Requiring a length above 5 keeps both substr calls in range: a label of 6 or more
        // characters is long enough for the six-character "\tRIGHT" as well as "\tLEFT".
        const bool arrowKey = label.size() > 5 && (label.substr(label.size() - 5) == "\tLEFT" ||
                                                   label.substr(label.size() - 6) == "\tRIGHT");
        // For an arrow-key entry only the text before the tab is expected, so "Select previous
        // frame\tLEFT" must read "Select previous frame".
        EXPECT_EQ(item->GetItemLabel().utf8_string(), arrowKey ? label.substr(0, label.find('\t')) : label);
        EXPECT_EQ(item->GetHelp().utf8_string(), e.help);
        EXPECT_EQ(item->GetKind(), e.kind);
        // Only item 2012, Assembler output, may carry a submenu; every other entry is checked to
        // have none.
        EXPECT_EQ(item->IsSubMenu(), e.id == 2012);
    }
}

// The check state of each checkable item, by id.
std::vector<int> CheckedIds(TheFrame& f) {
    std::vector<int> ids;
    // Scanning ids upward over the command range 2001 to 2080 yields them sorted, ready to compare
    // with the sorted case lists. The menu bar's FindItem also searches submenus, which is how the
    // assembler choices are reached.
    for (int id = 2001; id <= 2080; ++id) {
        wxMenuItem* item = f.menuBar->FindItem(id);
        if (item && item->IsCheckable() && item->IsChecked()) ids.push_back(id);
    }
    return ids;
}

TEST_F(Menus, MenuBarHoldsTheNineMenusAndTheAssemblerSubmenu) {
    TheFrame& f = Start("\n");
    ASSERT_EQ(f.GetMenuBar(), f.menuBar);
    ASSERT_EQ(f.menuBar->GetMenuCount(), std::size(expectedMenus));
    // Listed in menu-bar order, since each menu is compared by position.
    wxMenu* const fields[] = {f.fileMenu,   f.editMenu, f.fillMenu, f.effectsMenu, f.maskMenu,
                              f.spriteMenu, f.gridMenu, f.zoomMenu, f.infoMenu};
    for (size_t m = 0; m < std::size(expectedMenus); ++m) {
        SCOPED_TRACE(expectedMenus[m].title);
        EXPECT_EQ(f.menuBar->GetMenu(m), fields[m]);
        EXPECT_EQ(f.menuBar->GetMenuLabel(m), expectedMenus[m].title);
        ExpectItems(f.menuBar->GetMenu(m), expectedMenus[m].items);
    }
    // The submenu has to be the frame's asmMenu object itself, not just a menu with the same
    // items.
    wxMenuItem* submenuItem = f.fileMenu->FindItem(2012);
    ASSERT_NE(submenuItem, nullptr);
    EXPECT_EQ(submenuItem->GetSubMenu(), f.asmMenu);
    SCOPED_TRACE("Assembler output");
    ExpectItems(f.asmMenu, expectedAsmItems);
}

TEST_F(Menus, StartUpCheckMarksFollowTheSettings) {
    struct Case {
        const char* settings;
        std::vector<int> checked;
    };
    // AsmType n ticks id 2013+n, skipping the separator, so 4 gives 2017 and 7 gives 2020. Zoom n
    // ticks 2062+n, so 0 gives 2062, 12 gives 2074, and the unset default of 5 gives 2067. A 0 for
    // either grid clears its tick, and AutoZoom=1 adds 2077.
    const Case cases[] = {
        {"\n", {2013, 2060, 2061, 2067}},  // Generic, both grids, x8
        {"\nAsmType=7;\nZoom=0;\nPixel_grid=0;\nCharacter_grid=0;\nAutoZoom=1;\n", {2020, 2062, 2077}},
        {"\nAsmType=4;\nZoom=12;\nCharacter_grid=0;\n", {2017, 2060, 2074}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        TheFrame& f = Start(c.settings);
        EXPECT_EQ(CheckedIds(f), c.checked);
        // The constructor leaves both zoom tools enabled whatever the zoom.
        EXPECT_TRUE(f.toolBar->GetToolEnabled(2075));
        EXPECT_TRUE(f.toolBar->GetToolEnabled(2076));
        DestroyFrame();
    }
}

TEST_F(Menus, ToolBarHoldsTheSixteenToolsInOrder) {
    struct Tool {
        int id;  // 0: separator
        const char* bitmap;
        const char* shortHelp;
        const char* longHelp;
    };
    // A row with id 0 stands for a separator. Ids 2075, 2076, 2079 and 2080 exist only as tools,
    // which is why the zoom and other menu tables skip them. The cursor tool is the one tool with
    // an empty long help.
    const Tool expected[] = {
        {2010, "save", "Save as", "Save graphic"},
        {0, "", "", ""},
        {2075, "zoomin", "Zoom in", "Increase Zoom"},
        {2076, "zoomout", "Zoom out", "Decrease Zoom"},
        {0, "", "", ""},
        {2080, "cursor", "Change cursor mode", ""},
        {0, "", "", ""},
        {2040, "inv_bits", "Invert", "Invert"},
        {0, "", "", ""},
        {2041, "flip_x", "X Flip", "Flip horizontally"},
        {2042, "flip_y", "Y Flip", "Flip vertically"},
        {0, "", "", ""},
        {2047, "rotation_clockwise", "Clock", "Rotate 90 degrees clockwise"},
        {2048, "rotation_anticlockwise", "Anticlock", "Rotate 90 degrees anticlockwise"},
        {0, "", "", ""},
        {2043, "rotation_left", "Left", "Rotate/shift left"},
        {2044, "rotation_right", "Right", "Rotate/shift right"},
        {2045, "rotation_up", "Up", "Rotate/shift up"},
        {2046, "rotation_down", "Down", "Rotate/shift down"},
        {0, "", "", ""},
        {2057, "fra_prev", "Prev. Frame", "Select previous sprite frame"},
        {2058, "fra_next", "Next Frame", "Select next sprite frame"},
        {0, "", "", ""},
        {2079, "erase", "Erase", "Erase"},
    };
    TheFrame& f = Start("\n");
    ASSERT_EQ(f.GetToolBar(), f.toolBar);
    EXPECT_EQ(f.toolBar->GetName(), "toolbar");
    EXPECT_EQ(f.toolBar->GetMargins(), wxSize(5, 5));
    EXPECT_EQ(f.toolBar->GetToolBitmapSize(), wxSize(16, 16));
    // The count includes separators: 16 tools plus 8 separators make the 24 rows.
    ASSERT_EQ(f.toolBar->GetToolsCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Tool& e = expected[i];
        SCOPED_TRACE(testing::Message() << "tool " << i << " " << e.bitmap);
        const wxToolBarToolBase* tool = f.toolBar->GetToolByPos(int(i));
        ASSERT_NE(tool, nullptr);
        if (e.id == 0) {
            EXPECT_TRUE(tool->IsSeparator());
            continue;
        }
        EXPECT_EQ(tool->GetId(), e.id);
        EXPECT_EQ(tool->GetShortHelp(), e.shortHelp);
        EXPECT_EQ(tool->GetLongHelp(), e.longHelp);
        // Every tool is enabled even though no graphic is open yet.
        EXPECT_TRUE(tool->IsEnabled());
        // Bitmaps are compared by size and pixels through SamePicture, not by object, against the
        // named resource.
        EXPECT_TRUE(SamePicture(tool->GetNormalBitmap(), ResourceBitmap(e.bitmap)));
    }
}

// Keys pressed over the focused canvas reach the frame as the commands of
// the labels' accelerators (plain letters included, which wxGTK's menu
// accelerators alone would lose there).
TEST_F(Menus, LabelAcceleratorsWorkOverTheFocusedCanvas) {
    struct Key {
        int keycode;
        int modifiers;
        int id;
    };
    // Each key and its modifiers paired with the one command id it must produce. The set covers
    // plain letters, a function key, both arrows, and Ctrl and Alt combinations.
    const Key keys[] = {
        {'A', wxMOD_NONE, 2001},      {'L', wxMOD_NONE, 2002},       {'D', wxMOD_NONE, 2005},
        {'M', wxMOD_NONE, 2051},      {'F', wxMOD_NONE, 2038},       {WXK_F2, wxMOD_NONE, 2008},
        {WXK_LEFT, wxMOD_NONE, 2057}, {WXK_RIGHT, wxMOD_NONE, 2058}, {'S', wxMOD_CONTROL, 2009},
        {'G', wxMOD_CONTROL, 2061},   {'O', wxMOD_ALT, 2011},        {'E', wxMOD_ALT, 2049},
        {'Z', wxMOD_CONTROL, 2034},
    };
    TheFrame& f = Start("\n");
    std::vector<int> received;
    // Bound over the whole command range so any id reaching the frame is recorded, a wrong one
    // included. The handler does not call Skip, so the frame's own handlers for these ids are not
    // reached and no dialog opens.
    f.Bind(
        wxEVT_MENU, [&received](wxCommandEvent& e) { received.push_back(e.GetId()); }, 2001, 2080);
    FocusCanvas(f);
    ASSERT_EQ(wxWindow::FindFocus(), f.canvas);

    for (const Key& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << k.keycode << " modifiers " << k.modifiers);
        received.clear();
        TypeKey(k.keycode, k.modifiers);
        // Exactly one id per key: a key that produced nothing, or a command that arrived twice,
        // fails here.
        EXPECT_EQ(received, std::vector<int>{k.id});
    }
}

// The check behind the id list's static_assert, shown to catch each kind of
// clash and to let ids that only touch pass.
TEST(CommandIds, ClashesAreCaught) {
    struct Case {
        const char* what;
        CommandIdRange ranges[2];
        bool apart;
    };
    // A lone number is written where a one-id range is expected. Adjacent ids such as 2004 and
    // 2005 must pass. Any shared id, a range running backwards, a wxWidgets standard id, a range
    // reaching wxID_LOWEST, or id 0 must fail.
    const Case cases[] = {
        {"two ids", {2001, 2002}, true},
        {"ranges that touch", {{2001, 2004}, 2005}, true},
        {"one id twice", {2001, 2001}, false},
        {"an id at a range's end", {{2001, 2010}, 2010}, false},
        {"an id at a range's start", {2013, {2013, 2020}}, false},
        {"a range inside another", {{2001, 2010}, {2005, 2006}}, false},
        {"ranges that overlap", {{2062, 2074}, {2070, 2080}}, false},
        {"a range that runs backwards", {{2010, 2001}, 2020}, false},
        {"an id of wxWidgets' own", {wxID_OK, 2001}, false},
        {"a range across wxWidgets' ids", {2001, {wxID_LOWEST - 1, wxID_LOWEST}}, false},
        {"no id", {0, 2001}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandIdsApart(c.ranges), c.apart) << c.what;
}

// Where an id was met, for the messages.
struct UsedId {
    int id;
    std::string where;
};

// Recurses through all descendants, tagging each with the given prefix and its own name. The
// window passed in is not added, only its children.
void CollectWindowIds(const wxWindow& window, const std::string& where, std::vector<UsedId>& ids) {
    for (const wxWindow* child : window.GetChildren()) {
        ids.push_back({child->GetId(), where + " " + child->GetName().utf8_string()});
        CollectWindowIds(*child, where, ids);
    }
}

void CollectMenuIds(const wxMenu& menu, std::vector<UsedId>& ids) {
    // Separators carry no command and are skipped. Submenus are recursed so that the assembler
    // items are counted.
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        ids.push_back({item->GetId(), "menu item " + item->GetItemLabelText().utf8_string()});
        if (item->IsSubMenu()) CollectMenuIds(*item->GetSubMenu(), ids);
    }
}

// Every id that the window, its menus, tools and dialogs really use lies in
// exactly one range of the checked list, so none can escape the check.
TEST_F(Menus, EveryIdInUseIsInTheCheckedList) {
    TheFrame& f = Start("\n");
    f.Show();
    AwaitShown(f);
    std::vector<UsedId> ids;
    // collect builds the handler for one modal dialog: it records that dialog's child window ids
    // under the dialog's name, then closes it with the given answer.
    auto collect = [&ids](const char* dialog, int answer) {
        return [&ids, dialog, answer](wxDialog& d) {
            CollectWindowIds(d, dialog, ids);
            d.EndModal(answer);
        };
    };
    {
        // OK in the New dialog opens a graphic, whose File menu entry is counted too.
        ModalAnswer answers({collect("New", wxID_OK), collect("Output options", wxID_CANCEL),
                             collect("Effects options", wxID_CANCEL)});
        Command(f, IdNew);
        Command(f, IdOutputOptions);
        Command(f, IdEffectsOptions);
    }
    // Stops the test if the New dialog did not really open a graphic, because then its File entry
    // would be missing from the ids.
    ASSERT_EQ(f.graphicCount, 1);
    CollectWindowIds(f, "frame", ids);
    for (size_t i = 0; i < f.menuBar->GetMenuCount(); ++i) CollectMenuIds(*f.menuBar->GetMenu(i), ids);
    for (size_t i = 0; i < f.toolBar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = f.toolBar->GetToolByPos(int(i));
        if (!tool->IsSeparator())
            ids.push_back({tool->GetId(), "tool " + tool->GetShortHelp().utf8_string()});
    }

    size_t listed = 0;
    for (const UsedId& used : ids) {
        // Windows made with wxID_ANY get negative ids; OK and Cancel are wxWidgets' own.
        if (used.id < 1 || (used.id >= wxID_LOWEST && used.id <= wxID_HIGHEST)) continue;
        size_t holders = 0;
        // Counts how many ranges hold the id, so an id in two overlapping ranges fails just as an
        // id in none does.
        for (const CommandIdRange& range : commandIdRanges) holders += range.Holds(used.id);
        EXPECT_EQ(holders, 1u) << used.where << " has id " << used.id;
        ++listed;
    }
    // The menus alone hold 70 ids; a walk that found none would prove nothing.
    EXPECT_GT(listed, 70u);
}
}  // namespace
