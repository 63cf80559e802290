// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/FirstShowLoad.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace sweepora {

// Parented to the window, so it is deleted with it. As an event filter it sees the window's events
// before the window does.
FirstShowLoad::FirstShowLoad(QWidget *window, std::function<void()> load)
    : QObject(window), m_load(std::move(load))
{
    window->installEventFilter(this);
}

bool FirstShowLoad::eventFilter(QObject *watched, QEvent *event)
{
    // m_started limits the load to the first Show; showing the window again after hiding it does
    // not load again.
    if (event->type() == QEvent::Show && !m_started) {
        m_started = true;
        // Once the window has painted its controls.
        QTimer::singleShot(0, this, [this] { m_load(); });
    } else if (event->type() == QEvent::Close && m_busy) {
        // Ignoring the close and returning true stops it, so the window stays open while busy.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sweepora
