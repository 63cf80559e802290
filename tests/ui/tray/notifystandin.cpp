// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in desktop notification service (org.freedesktop.Notifications)
// for the watcher's tests. It prints "ready" once its name is on the bus,
// then one line per Notify call:
//
//   Notify <id> <app name> <icon> <summary> <body> <actions, comma-separated>
//
// (fields separated by tabs) before answering it with the id. A line
// "invoke <id> <action>" on standard input emits ActionInvoked and then
// NotificationClosed for that notification.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

void print(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

class Notifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public slots:
    uint Notify(const QString &appName, uint, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        const uint id = ++m_last;
        print(QStringList{QStringLiteral("Notify"), QString::number(id), appName, icon, summary, body,
                          actions.join(u',')}
                  .join(u'\t'));
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    void CloseNotification(uint) {}

private:
    uint m_last = 0;
};

void emitSignal(const QString &name, const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
    signal.setArguments(arguments);
    QDBusConnection::sessionBus().send(signal);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Notifications service;
    if (!bus.registerObject(kPath, &service, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fputs("cannot take the name\n", stderr);
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char line[256];
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        line[got] = 0;
        for (const QString &command : QString::fromUtf8(line).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList words = command.split(u' ');
            if (words.size() == 3 && words[0] == QLatin1String("invoke")) {
                emitSignal(QStringLiteral("ActionInvoked"), {words[1].toUInt(), words[2]});
                emitSignal(QStringLiteral("NotificationClosed"), {words[1].toUInt(), 2u});
            }
        }
    });
    print(QStringLiteral("ready"));
    return app.exec();
}

#include "notifystandin.moc"
