// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three colour schemes the windows are checked in: the style's own
// light palette, a dark one with the colours GNOME's Adwaita dark gives
// through Qt's GTK platform theme (the one a user of GNOME in dark mode
// meets), and a high-contrast one (white on black,
// as the desktops' high-contrast themes have it).

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <utility>

namespace sweepora::test {

inline QPalette lightPalette()
{
    return QApplication::style()->standardPalette();
}

inline QPalette schemePalette(const QColor &window, const QColor &windowText, const QColor &base,
                              const QColor &text, const QColor &highlight, const QColor &highlightedText,
                              const QColor &link, const QColor &disabledText)
{
    QPalette palette(windowText, window, window.lighter(150), window.darker(150), window.darker(120), text, base);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, windowText);
    palette.setColor(QPalette::BrightText, windowText);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::Link, link);
    palette.setColor(QPalette::LinkVisited, link);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, windowText);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

// The colours Qt 6.4's GTK platform theme gives for Adwaita:dark
// (QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark), as read from it.
inline QPalette darkPalette()
{
    return schemePalette(QColor(0x32, 0x32, 0x32), QColor(0xf0, 0xf0, 0xf0), QColor(0x24, 0x24, 0x24),
                         QColor(0xf0, 0xf0, 0xf0), QColor(0x30, 0x8c, 0xc6), QColor(0xf0, 0xf0, 0xf0),
                         QColor(0x30, 0x8c, 0xc6), QColor(0x82, 0x82, 0x82));
}

inline QPalette highContrastPalette()
{
    return schemePalette(Qt::black, Qt::white, Qt::black, Qt::white, QColor(0x1a, 0xeb, 0xff), Qt::black,
                         Qt::yellow, QColor(0x3f, 0xf2, 0x3f));
}

// The three schemes by name, for the rows of data-driven tests.
inline QList<std::pair<QString, QPalette>> namedPalettes()
{
    return {{QStringLiteral("light"), lightPalette()},
            {QStringLiteral("dark"), darkPalette()},
            {QStringLiteral("high contrast"), highContrastPalette()}};
}

} // namespace sweepora::test
