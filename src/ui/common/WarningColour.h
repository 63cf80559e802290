// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

namespace sweepora {

// The colour of a warning shown as text in a view with `palette`: a red
// that stands out against the view's Base colour with a contrast ratio of at
// least 4.5 (as readable as body text should be), light and dark palettes
// alike.
QColor warningColour(const QPalette &palette);

} // namespace sweepora
