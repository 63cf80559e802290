// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/WarningColour.h"

#include "ui/common/Contrast.h"

#include <algorithm>

namespace sweepora {

QColor warningColour(const QPalette &palette)
{
    constexpr double kReadable = minimumTextContrast;
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    // A red of the same hue, made darker on a light base and lighter on a
    // dark one until it reads well.
    const bool darkBase = relativeLuminance(base) < 0.18;
    QColor best;
    double bestRatio = 0;
    for (int step = 0; step <= 20; ++step) {
        const int lightness = darkBase ? 128 + step * 6 : 128 - step * 6;
        const QColor red = QColor::fromHsl(0, 255, std::clamp(lightness, 0, 255));
        const double ratio = contrastRatio(red, base);
        if (ratio >= kReadable)
            return red;
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = red;
        }
    }
    return best; // a mid-grey base: the red that stands out most
}

} // namespace sweepora
