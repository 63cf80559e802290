// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tray/DesktopNotifier.h"

#include "ui/common/Icons.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>
#include <QtDebug>

namespace sweepora {
namespace {

// These are the bus name, object path and interface defined by the freedesktop notification
// specification.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DesktopNotifier::DesktopNotifier(std::function<QSystemTrayIcon *()> tray, QObject *parent)
    : QObject(parent)
    , m_tray(std::move(tray))
{
    // Without a session bus nothing is subscribed, and every later notify goes straight to
    // fallBack.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Both signals are broadcasts from the service; bus.connect takes a slot signature, hence
        // the SLOT macro.
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
    }
}

void DesktopNotifier::notify(const QString &key, const QString &summary, const QString &body, bool withActions)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        fallBack(key, summary, body);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QStringList actions;
    if (withActions)
        actions = {cleanAction(), QStringLiteral("Clean now"), showAction(), QStringLiteral("Show")};
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("sweepora"));
    // The arguments follow Notify's order: application name, a replaced id of 0 for a new
    // notification, icon, summary, body, actions as key/label pairs, hints, and a timeout of -1
    // for the server's default.
    call << QStringLiteral("Sweepora") << uint(0) << QStringLiteral("sweepora") << summary << body << actions
         << hints << int(-1);
    // Asked without waiting: the windows stay responsive whatever the
    // service does.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
    // The texts are captured by value, so fallBack can still use them after notify has returned.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key, summary, body](QDBusPendingCallWatcher *w) {
        // The watcher is the sender of this signal, so it is deleted later rather than at once.
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            qWarning("No notification service took the notification (%s)", qUtf8Printable(reply.error().message()));
            fallBack(key, summary, body);
            return;
        }
        // Storing the service's id lets onActionInvoked map an action back to the group's key.
        m_keys.insert(reply.value(), key);
        emit delivered(key, QStringLiteral("service"));
    });
}

void DesktopNotifier::fallBack(const QString &key, const QString &summary, const QString &body)
{
    // m_tray may be an empty function; in that case there is no tray and the code falls through to
    // the log.
    QSystemTrayIcon *tray = m_tray ? m_tray() : nullptr;
    if (tray && tray->isVisible() && QSystemTrayIcon::supportsMessages()) {
        tray->showMessage(summary, body, appIcon());
        emit delivered(key, QStringLiteral("tray"));
        return;
    }
    qWarning("%s: %s (no notification service and no notification area to tell it)", qUtf8Printable(summary),
             qUtf8Printable(body));
    emit delivered(key, QStringLiteral("log"));
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    // Other programs' notifications come by on the same signal.
    const auto found = m_keys.constFind(id);
    if (found != m_keys.constEnd())
        emit actionInvoked(*found, action);
}

void DesktopNotifier::onNotificationClosed(uint id, uint)
{
    // Forgetting closed notifications keeps m_keys small; ids belonging to other programs are
    // simply not found.
    m_keys.remove(id);
}

} // namespace sweepora
