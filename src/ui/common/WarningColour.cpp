// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/WarningColour.h"

#include <algorithm>
#include <cmath>

namespace sweepora {
namespace {

double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor warningColour(const QPalette &palette)
{
    constexpr double kReadable = 4.5;
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    // A red of the same hue, made darker on a light base and lighter on a
    // dark one until it reads well.
    const bool darkBase = luminance(base) < 0.18;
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
