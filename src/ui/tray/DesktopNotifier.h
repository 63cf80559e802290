// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QSystemTrayIcon;

namespace sweepora {

// Desktop notifications about a group: through the desktop's notification
// service (org.freedesktop.Notifications on the session bus) as "Sweepora"
// with the program's icon; where no service answers, as a balloon of the
// notification-area icon (when there is one); else only a line in the log.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    // `tray` gives the notification-area icon shown at the time, or nullptr.
    explicit DesktopNotifier(std::function<QSystemTrayIcon *()> tray, QObject *parent = nullptr);

    // Action keys a notification may offer.
    static QString cleanAction() { return QStringLiteral("clean"); }
    static QString showAction() { return QStringLiteral("show"); }

    // Tells `summary` and `body` about the group with `key`; with
    // `withActions` the notification offers "Clean now" and "Show".
    void notify(const QString &key, const QString &summary, const QString &body, bool withActions);

signals:
    // The user chose an action of a notification about the group `key`.
    void actionInvoked(const QString &key, const QString &action);
    // A notification has been shown one way or another (for diagnostics and
    // tests): `how` is "service", "tray" or "log".
    void delivered(const QString &key, const QString &how);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    void fallBack(const QString &key, const QString &summary, const QString &body);

    std::function<QSystemTrayIcon *()> m_tray;
    QHash<uint, QString> m_keys; // notification id to group key, while shown
};

} // namespace sweepora
