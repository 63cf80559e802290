// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>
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

} // namespace sweepora::test
