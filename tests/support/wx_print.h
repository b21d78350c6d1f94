#pragma once
// Readable failure messages for wx's sizes and points.
#include <wx/gdicmn.h>

#include <ostream>

inline void PrintTo(const wxSize& s, std::ostream* os) { *os << s.x << " x " << s.y; }
inline void PrintTo(const wxPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
