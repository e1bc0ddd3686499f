// The face every screen of the program is laid out on.
#pragma once

#include <QFont>
#include <cmath>

namespace morvik {

// "MS Sans Serif" at 11 pixels (8.25 points at 96 dpi), the face and height
// the screens' positions were designed for, wherever the screen's dots per
// inch. Where the face is missing the metric-compatible Liberation Sans (or
// Arial) stands in.
QFont ScreenFont();

// Screen positions are designed in twips, 15 to the pixel.
constexpr int kTwipsPerPixel = 15;

// A length in twips as whole pixels, halves away from zero.
inline int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

}  // namespace morvik
