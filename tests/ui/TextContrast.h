// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measures how readable the texts and pictures of a shown window are, from
// the window's own pixels. A text is found by drawing the window twice,
// once with the text's colour made transparent: the pixels that differ are
// the text, the unchanged pixels around them its ground. Its contrast is
// that of its strongest pixel against the least different ground pixel.

#include "ui/common/Contrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace sweepora::test {

// Contrast of the text that `with` shows and `without` does not, within
// `area`; nothing when no text pixel is found there.
inline std::optional<double> textContrast(const QImage &with, const QImage &without, const QRect &area)
{
    const QRect inside = area & with.rect();
    QRect box;
    int changed = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                box |= QRect(x, y, 1, 1);
                ++changed;
            }
        }
    }
    if (changed < 4)
        return std::nullopt;
    box = box.adjusted(-1, -1, 1, 1) & inside;
    QList<QColor> ground;
    QList<QColor> text;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                ground.append(with.pixelColor(x, y));
            else
                text.append(with.pixelColor(x, y));
        }
    }
    if (ground.isEmpty())
        return std::nullopt;
    std::sort(ground.begin(), ground.end(),
              [](const QColor &a, const QColor &b) { return relativeLuminance(a) < relativeLuminance(b); });
    const QColor middle = ground.at(ground.size() / 2);
    const QColor strongest = *std::max_element(text.begin(), text.end(), [&](const QColor &a, const QColor &b) {
        return contrastRatio(a, middle) < contrastRatio(b, middle);
    });
    double lowest = 21.0;
    for (const QColor &g : ground)
        lowest = std::min(lowest, contrastRatio(strongest, g));
    return lowest;
}

// How much of a picture's outline shows: `with` and `without` are the same
// picture with and without it, and `area` holds it. Each row and each
// column of the picture is met from both ends; an end counts as seen when
// one of the first `depth` picture pixels there (pixels that differ from
// the ground by a contrast of 1.1 at least) has a contrast of at least
// 3 against the ground behind it. Nothing when no picture is found.
inline std::optional<double> pictureSilhouette(const QImage &with, const QImage &without, const QRect &area,
                                               int depth = 2)
{
    const QRect inside = area & with.rect();
    // The faintest edge of an antialiased picture is not yet its outline.
    const auto inPicture = [&](int x, int y) {
        return contrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)) >= 1.1;
    };
    int ends = 0;
    int seen = 0;
    const auto scan = [&](int x, int y, int dx, int dy) {
        while (inside.contains(x, y) && !inPicture(x, y)) {
            x += dx;
            y += dy;
        }
        if (!inside.contains(x, y))
            return;
        ++ends;
        for (int i = 0; i < depth && inside.contains(x, y); ++i, x += dx, y += dy) {
            if (contrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)) >= 3.0) {
                ++seen;
                return;
            }
        }
    };
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        scan(inside.left(), y, 1, 0);
        scan(inside.right(), y, -1, 0);
    }
    for (int x = inside.left(); x <= inside.right(); ++x) {
        scan(x, inside.top(), 0, 1);
        scan(x, inside.bottom(), 0, -1);
    }
    if (ends < 8)
        return std::nullopt;
    return double(seen) / ends;
}

// A picture of `size` with nothing in it: in place of an icon it keeps
// the place the icon takes.
inline QIcon blankIcon(const QSize &size)
{
    QPixmap blank(size);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

// Makes every text colour of `widget` transparent; gives back what was set.
inline QPalette hideText(QWidget *widget)
{
    const QPalette saved = widget->palette();
    QPalette hidden = saved;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
                                     QPalette::HighlightedText, QPalette::Link, QPalette::LinkVisited,
                                     QPalette::PlaceholderText, QPalette::ToolTipText})
        hidden.setColor(role, Qt::transparent);
    widget->setPalette(hidden);
    return saved;
}

inline QRect rectIn(QWidget *window, QWidget *widget, const QRect &local)
{
    return QRect(widget->mapTo(window, local.topLeft()), local.size());
}

// Where a widget's own text stands, in window coordinates; an empty
// rectangle for widgets that show no text of their own.
inline QRect textArea(QWidget *window, QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty())
            return {};
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return check->text().isEmpty()
            ? QRect()
            : rectIn(window, check, check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check));
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        return radio->text().isEmpty()
            ? QRect()
            : rectIn(window, radio, radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio));
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (button->text().isEmpty() || (qobject_cast<QToolButton *>(button)
                                         && static_cast<QToolButton *>(button)->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return {};
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (edit->text().isEmpty() && edit->placeholderText().isEmpty())
            return {};
    } else if (!qobject_cast<QGroupBox *>(widget) && !qobject_cast<QHeaderView *>(widget)
               && !qobject_cast<QComboBox *>(widget) && !qobject_cast<QTabBar *>(widget)
               && !qobject_cast<QMenuBar *>(widget)) {
        return {};
    }
    return rectIn(window, widget, widget->rect());
}

// Every text of a shown window whose contrast is under `minimum`, as
// "object name: contrast" lines (empty when all are readable).
inline QStringList lowContrastTexts(QWidget *window, double minimum = minimumTextContrast)
{
    QStringList low;
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto check = [&](const QString &what, const QImage &hidden, const QRect &area, double wanted) {
        const std::optional<double> contrast = textContrast(shown, hidden, area);
        if (contrast && *contrast < wanted)
            low << QStringLiteral("%1: %2").arg(what).arg(*contrast, 0, 'f', 2);
    };
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // A control that is not offered now may be drawn faintly.
        if (!widget->isVisibleTo(window) || widget->window() != window || !widget->isEnabled())
            continue;
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName();
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        if (view && !qobject_cast<QHeaderView *>(widget)) {
            // Rows: text colours given by the items themselves are hidden too.
            QList<std::pair<QPersistentModelIndex, QVariant>> foregrounds;
            QAbstractItemModel *model = view->model();
            QList<QModelIndex> cells;
            const QRect visible = view->viewport()->rect();
            const std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
                for (int row = 0; model && row < model->rowCount(parent); ++row) {
                    for (int column = 0; column < model->columnCount(parent); ++column) {
                        const QModelIndex index = model->index(row, column, parent);
                        if (view->visualRect(index).intersects(visible))
                            cells << index;
                    }
                    auto *tree = qobject_cast<QTreeView *>(view);
                    const QModelIndex first = model->index(row, 0, parent);
                    if (tree && tree->isExpanded(first))
                        collect(first);
                }
            };
            collect(QModelIndex());
            for (const QModelIndex &index : cells) {
                const QVariant foreground = index.data(Qt::ForegroundRole);
                if (foreground.isValid() && model->setData(index, QBrush(Qt::transparent), Qt::ForegroundRole))
                    foregrounds << std::pair{QPersistentModelIndex(index), foreground};
            }
            const QPalette saved = hideText(view);
            const QImage hidden = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            view->setPalette(saved);
            for (const auto &[index, foreground] : foregrounds)
                model->setData(index, foreground, Qt::ForegroundRole);
            // A selected row is drawn in the scheme's own selection colours,
            // which may themselves stand under the minimum (white on
            // Fusion's light blue): it is held to what they give.
            const QPalette colours = view->palette();
            const double selection = std::min(minimum, contrastRatio(colours.color(QPalette::Active, QPalette::HighlightedText),
                                                                     colours.color(QPalette::Active, QPalette::Highlight)));
            for (const QModelIndex &index : cells) {
                const QRect cell = view->visualRect(index) & visible;
                const bool selected = view->selectionModel() && view->selectionModel()->isSelected(index);
                check(QStringLiteral("%1 row %2 \"%3\"").arg(name).arg(index.row()).arg(index.data().toString()),
                      hidden, rectIn(window, view->viewport(), cell), selected ? 0.95 * selection : minimum);
            }
            continue;
        }
        const QRect area = textArea(window, widget);
        if (area.isEmpty())
            continue;
        const QPalette saved = hideText(widget);
        const QImage hidden = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        widget->setPalette(saved);
        check(name, hidden, area, minimum);
    }
    return low;
}

// Every button picture on a dark ground in a shown window whose outline
// hardly shows on that ground (under `minimum` of it seen), as "object name: share" lines.
inline QStringList hiddenPictures(QWidget *window, double minimum = 0.6)
{
    QStringList hidden;
    const auto buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->isVisibleTo(window) || button->window() != window || button->icon().isNull())
            continue;
        const QImage with = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QIcon icon = button->icon();
        button->setIcon(blankIcon(button->iconSize()));
        const QImage without = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        button->setIcon(icon);
        // Pictures keep their own look on a light ground.
        const QRect area = rectIn(window, button, button->rect()) & without.rect();
        if (!isDarkColour(without.pixelColor(area.center())))
            continue;
        const std::optional<double> share = pictureSilhouette(with, without, area);
        if (share && *share < minimum)
            hidden << QStringLiteral("%1: %2").arg(button->objectName().isEmpty() ? button->toolTip()
                                                                                  : button->objectName())
                          .arg(*share, 0, 'f', 2);
    }
    return hidden;
}

} // namespace sweepora::test
