#pragma once
// The canvas: the child window of the main window's scroller that shows the
// current frame (or its mask plane) and is edited with the mouse. The view
// globals below are shared by every redraw routine.
#include <wx/window.h>

#include <cstdint>

#include "graphic/dirty_rect.h"

class TheFrame;

// The scroller's view start and client size, refreshed by every redraw.
extern int32_t viewX, viewY, clientWidth, clientHeight;
// The same four values as they were at the last copy to the canvas.
extern int32_t lastViewX, lastViewY, lastClientWidth, lastClientHeight;
// Set around programmatic canvas resizes: the paint handler draws nothing.
extern int32_t resizingCanvas;
// Set on window activation: the next paint after a scroll redraws it all.
extern int32_t forceFullRedraw;

class MyWindow : public wxWindow {
public:
    MyWindow(wxWindow* parent, const wxPoint& position, const wxSize& size, long style);
    ~MyWindow() override;

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    TheFrame* owner = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
