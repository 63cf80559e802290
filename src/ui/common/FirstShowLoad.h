// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace sweepora {

// A window's load on first show, as the drive space and monitor windows do
// it: `load` runs once, the first time `window` is shown, from the event
// loop once the window has painted its controls. While the window says it
// is busy (setBusy), it refuses to close by its frame or close(): the work
// still reports into it. Owned by the window.
class FirstShowLoad : public QObject
{
public:
    FirstShowLoad(QWidget *window, std::function<void()> load);

    void setBusy(bool busy) { m_busy = busy; }
    bool busy() const { return m_busy; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_load;
    bool m_started = false;
    bool m_busy = false;
};

} // namespace sweepora
