// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/Contrast.h"

#include <algorithm>
#include <cmath>

namespace sweepora {
namespace {

double linearChannel(double channel)
{
    // Turns an sRGB channel into linear light: 0.04 gives about 0.0031, and 0.5 gives about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
        + 0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 added on each side keeps the ratio finite for black: black against white gives 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixColours(const QColor &from, const QColor &to, double amount)
{
    const QColor f = from.toRgb();
    const QColor t = to.toRgb();
    // The amount is clamped, so values outside 0 to 1 give `from` or `to` rather than
    // overshooting.
    const double k = std::clamp(amount, 0.0, 1.0);
    const auto channel = [k](double a, double b) { return a + (b - a) * k; };
    QColor mixed = QColor::fromRgbF(static_cast<float>(channel(f.redF(), t.redF())),
                                    static_cast<float>(channel(f.greenF(), t.greenF())),
                                    static_cast<float>(channel(f.blueF(), t.blueF())), f.alphaF());
    return mixed.toRgb();
}

bool isDarkColour(const QColor &colour)
{
    // Mid-grey by contrast: as far from black as from white.
    return contrastRatio(colour, Qt::black) < contrastRatio(colour, Qt::white);
}

} // namespace sweepora
