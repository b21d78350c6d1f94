// The second yardstick of the start-up benchmark: a frame that holds the
// editor's kinds and numbers of widgets, with none of the editor's code. The
// window has a status bar with two fields, the menu bar (nine menus, the
// same counts of items, separators, check items and key labels, and a
// submenu), a tool bar of 16 tools with 16 × 16 pictures and 7 separators, a
// scrolled window with a child, and two rows of labels and 24 picture
// buttons. What the editor takes beyond this frame is its own; what this
// frame takes beyond the empty one is what the toolkit takes for the widgets.
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {
struct MenuShape {
    const char* title;
    int items, separators, checks;
};

// The editor's menus: items, separators and check items of each.
const MenuShape menuShapes[] = {
    {"&File", 13, 6, 0},   {"&Edit", 4, 1, 0},  {"Fi&ll", 2, 0, 0},   {"Effe&cts", 10, 4, 0}, {"&Mask", 3, 1, 2},
    {"&Sprite", 7, 1, 0}, {"&Grid", 2, 0, 2},  {"&Zoom", 14, 1, 14}, {"&Info", 1, 0, 0},
};
const MenuShape submenuShape{"Assembler output", 8, 1, 8};

// A 16 × 16 picture of one colour with a black diagonal, made from pixels.
wxBitmap Picture(int n) {
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), (n * 37) % 256, (n * 91) % 256, (n * 53) % 256);
    for (int i = 0; i < 16; ++i) image.SetRGB(i, i, 0, 0, 0);
    return wxBitmap(image);
}

int nextId = 3000;

wxMenu* Filled(const MenuShape& shape, wxMenu* submenu) {
    auto* menu = new wxMenu;
    const int spacing = shape.items / (shape.separators + 1) + 1;
    for (int i = 0, seps = 0; i < shape.items; ++i) {
        const wxString label = wxString::Format("Item &%d\tCTRL-%c", i, 'A' + (nextId % 26));
        if (submenu && i == 1)
            menu->Append(nextId++, "Submenu", submenu, "Help text of the submenu");
        else
            menu->Append(nextId++, label, "Help text of the item", i < shape.checks ? wxITEM_CHECK : wxITEM_NORMAL);
        if (seps < shape.separators && (i + 1) % spacing == 0) {
            menu->AppendSeparator();
            ++seps;
        }
    }
    return menu;
}

class WidgetFrame : public wxFrame {
public:
    WidgetFrame() : wxFrame(nullptr, wxID_ANY, "Widget frame") {
        CreateStatusBar(2);
        SetStatusText("Status text", 0);

        auto* bar = new wxMenuBar;
        wxMenu* submenu = Filled(submenuShape, nullptr);
        for (const MenuShape& shape : menuShapes)
            bar->Append(Filled(shape, &shape == &menuShapes[0] ? submenu : nullptr), shape.title);
        SetMenuBar(bar);

        wxToolBar* tools = CreateToolBar();
        tools->SetToolBitmapSize(wxSize(16, 16));
        for (int i = 0; i < 16; ++i) {
            tools->AddTool(nextId++, wxEmptyString, Picture(i), wxNullBitmap, wxITEM_NORMAL, "Tool tip",
                           "Long help of the tool");
            if (i % 2 == 1 && i < 15) tools->AddSeparator();
        }
        tools->Realize();

        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* scroller = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
        new wxWindow(scroller, wxID_ANY, wxPoint(0, 0), wxSize(1, 1));
        scroller->SetScrollbars(1, 1, 1, 1);
        sizer->Add(scroller, 1, wxEXPAND | wxALL, 2);
        for (int row = 0; row < 2; ++row) {
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            for (int group = 0; group < 2; ++group) {
                line->Add(new wxStaticText(this, wxID_ANY, group ? " LABEL: " : "LABEL:  "), 0,
                          wxALIGN_CENTER | wxALL, 2);
                for (int i = 0; i < (group ? 3 : 9); ++i)
                    line->Add(new wxBitmapButton(this, nextId++, Picture(i)), 0, wxALIGN_CENTER, 2);
            }
            sizer->Add(line, 0, wxALIGN_CENTER);
        }
        SetSizer(sizer);
        sizer->Fit(this);
    }
};

class WidgetFrameApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new WidgetFrame;
        frame->Show(true);
        SetTopWindow(frame);
        return true;
    }
};
}  // namespace

wxIMPLEMENT_APP(WidgetFrameApp);
