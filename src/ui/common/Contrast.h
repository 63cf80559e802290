// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace sweepora {

// Colour sums for keeping text readable whatever the desktop's colours,
// in the terms of the web's accessibility guidelines: relative luminance
// from 0 (black) to 1 (white), and contrast ratios from 1 (the same
// luminance) to 21 (black on white). Text wants at least 4.5.
inline constexpr double minimumTextContrast = 4.5;

// Relative luminance of `colour` (sRGB; alpha is not looked at).
double relativeLuminance(const QColor &colour);

// Contrast ratio between two colours, in either order: 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// `from` moved towards `to` by `amount` (0: `from`, 1: `to`), channel by
// channel; alpha is `from`'s.
QColor mixColours(const QColor &from, const QColor &to, double amount);

// True when `colour` is closer to black than to white by luminance, as the
// ground of a dark desktop scheme is.
bool isDarkColour(const QColor &colour);

} // namespace sweepora
