#include "frame/status_readout.h"

#include <algorithm>

#include "frame/display_text.h"

namespace {
// The generic status bar draws a field's text this far inside the field.
constexpr int FieldTextMargin = 2;

const char* const ReadoutFormat = "P:(%d, %d) - C:(%d, %d) - Attr: %d (I:%d P:%d B:%d F:%d)";

// Digits need not be equally wide: the room a number takes is summed from
// the widths of its digits, so no value has to be laid out as text.
class DigitWidths {
public:
    explicit DigitWidths(const wxWindow& window) {
        for (int d = 0; d < 10; ++d) widths[d] = window.GetTextExtent(wxString(wxUniChar('0' + d))).x;
    }
    int Of(int value) const {
        int width = 0;
        do {
            width += widths[value % 10];
            value /= 10;
        } while (value > 0);
        return width;
    }

private:
    int widths[10] = {};
};

// A coordinate and its cell, the attribute and its four parts: each group
// follows from one number, whose widest value is searched.
wxString WidestReadout(const wxWindow& window) {
    const DigitWidths digits(window);
    int coordinate = 0;
    for (int c = 1; c < MaxPlaneSize; ++c)
        if (digits.Of(c) + digits.Of(c / 8) > digits.Of(coordinate) + digits.Of(coordinate / 8))
            coordinate = c;
    auto attributeWidth = [&digits](int a) {
        return digits.Of(a) + digits.Of(InkOf(a)) + digits.Of(PaperOf(a)) + digits.Of(BrightOf(a)) +
               digits.Of(FlashOf(a));
    };
    int attribute = 0;
    for (int a = 1; a < 256; ++a)
        if (attributeWidth(a) > attributeWidth(attribute)) attribute = a;
    return PixelReadout(coordinate, coordinate, Attribute(attribute));
}
}  // namespace

wxString PixelReadout(int x, int y, Attribute a) {
    return wxString::Format(Text(ReadoutFormat), x, y, x / 8, y / 8, int(a), InkOf(a), PaperOf(a),
                            BrightOf(a), FlashOf(a));
}

void KeepReadoutWhole(wxStatusBar& bar) {
    bar.Bind(wxEVT_SIZE, [&bar](wxSizeEvent& event) {
        event.Skip();
        if (bar.GetFieldsCount() != 2) return;
        // The fields' rectangles follow the new size already; together with
        // their borders they span what the fields share (the size grip apart).
        wxRect last;
        if (!bar.GetFieldRect(1, last)) return;
        const int shared = last.GetRight() + 1 + bar.GetBorderX();
        const int needed = bar.GetTextExtent(WidestReadout(bar)).x + 2 * (bar.GetBorderX() + FieldTextMargin);
        if (shared <= 0) return;
        const int width = shared / 2 >= needed ? -1 : std::min(needed, shared);
        if (bar.GetStatusWidth(1) == width && bar.GetStatusWidth(0) == -1) return;
        const int widths[2] = {-1, width};
        bar.SetStatusWidths(2, widths);
    });
}
