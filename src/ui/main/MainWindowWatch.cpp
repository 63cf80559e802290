// SPDX-License-Identifier: GPL-3.0-or-later
// The groups watched while the program runs: the tray icon's tooltip and
// what the desktop notifications' actions do.

#include "ui/main/MainWindow.h"

#include "ui/common/LongWork.h"
#include "ui/tray/DesktopNotifier.h"
#include "ui/tray/GroupWatcher.h"
#include "ui/tray/frmIcon.h"

#include <QTimer>

namespace sweepora {

void frmMain::startWatching()
{
    if (m_watcher)
        return;
    m_notifier = new DesktopNotifier(
        [this]() -> QSystemTrayIcon * {
            frmIcon *icon = frmIcon::of(this);
            return icon ? icon->trayIcon() : nullptr;
        },
        this);
    m_watcher = new GroupWatcher([] { return longWorkRunning(); }, m_notifier, this);
    connect(m_watcher, &GroupWatcher::measured, this, [this] {
        if (frmIcon *icon = frmIcon::of(this))
            icon->trayIcon()->setToolTip(m_watcher->toolTip());
    });
    connect(m_notifier, &DesktopNotifier::actionInvoked, this, [this](const QString &key, const QString &action) {
        if (action != DesktopNotifier::cleanAction() && action != DesktopNotifier::showAction()
            && action != QLatin1String("default"))
            return;
        showFromTray();
        // Once the window is back on screen, and from the event loop: the
        // question is modal.
        if (action == DesktopNotifier::cleanAction())
            QTimer::singleShot(0, this, [this, key] { cleanGroup(key); });
    });
    m_watcher->start();
}

void frmMain::showFromTray()
{
    if (frmIcon *icon = frmIcon::of(this)) {
        icon->mnuRestore_Click();
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace sweepora
