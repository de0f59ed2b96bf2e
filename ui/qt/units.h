// Layout units to screen pixels. Windows, controls and DataWindow columns are placed in the layout
// units their declarations use; one factor turns them into pixels everywhere (positions, widths,
// heights), so a dialog keeps its proportions. The factor is 4 units to the pixel: the layouts were
// drawn for a narrow Song face whose Latin glyphs are half a Chinese one, and the CJK fonts on a
// Linux desktop are wider, so the classic 96-dpi figure of 4.57 would cut 18-digit ID numbers and
// long code names. At 4 the largest dialog (3566 x 1904 units) is 892 x 476 pixels and still fits
// a 1366 x 768 screen.
#pragma once

#include <cmath>

namespace qf::ui {

inline constexpr double kUnitsPerPixel = 4.0;

//! Pixels for a length in layout units (rounded to the nearest pixel; never negative).
inline int px(double units) { return units <= 0 ? 0 : static_cast<int>(std::lround(units / kUnitsPerPixel)); }

//! Layout units for a length in pixels (the inverse of px, for event coordinates).
inline int units(int pixels) { return static_cast<int>(std::lround(pixels * kUnitsPerPixel)); }

}  // namespace qf::ui
