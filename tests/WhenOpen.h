// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace sweepora::test {

// Runs `act` on the next modal dialog of type D that opens, as the user
// facing it would. The watcher ends with the test that made it.
template <class D>
class WhenOpen : public QObject
{
public:
    explicit WhenOpen(std::function<void(D *)> act) : m_act(std::move(act))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            ++opened;
            m_act(dialog);
        });
        m_timer.start(10);
    }
    int opened = 0;

private:
    std::function<void(D *)> m_act;
    QTimer m_timer;
};

} // namespace sweepora::test
