// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>
#include <QWidget>

namespace sweepora::test {

// The control named `name` in `window`; the test ends when there is none.
template <class T = QWidget>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Clicks the button named `button` in `window`.
inline void click(QWidget *window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

// Selects row `row` of the group list `list` (its view ListView1), as a
// click on it does.
inline void selectRow(QWidget *list, int row)
{
    auto *view = child<QTreeView>(list, "ListView1");
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace sweepora::test
