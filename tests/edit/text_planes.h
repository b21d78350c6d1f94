/*
 * Row y of the text maps to pixel row y and character x to column x, and RowsOf reads only the w
 * by h corner it is given.
 */
#pragma once
// Planes written and read as rows of text: '#' ink, '.' paper.
#include <string>
#include <vector>

#include "graphic/cell_plane.h"

inline void DrawRows(CellPlane& p, const std::vector<std::string>& rows) {
    // Characters other than '#' clear their pixel, and a short row leaves the rest of its pixel
    // row alone.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) p.SetPixel(int(x), int(y), rows[y][x] == '#');
}

inline std::vector<std::string> RowsOf(const CellPlane& p, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += p.Pixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}
