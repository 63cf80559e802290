// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserServices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>
#include <QtDebug>

namespace sweepora::platform {
namespace {

// The user manager's bus name. callManager sends every call to it, and managerOnSessionBus looks
// it up before any call is made.
const QString managerService = QStringLiteral("org.freedesktop.systemd1");
const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
// Error name the manager gives for a unit it has not loaded. replyOf counts it as success only
// when asked to, and unitCall asks for that only for StopUnit.
const QString noSuchUnit = QStringLiteral("org.freedesktop.systemd1.NoSuchUnit");

// The session bus, when the user manager holds its name there. The name is
// looked up rather than called, so that a bus whose activation files name
// the manager does not start a stand-in that cannot work.
bool managerOnSessionBus()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Each check guards the next: no interface is asked for on a disconnected bus, and the name is
    // only queried through an interface that exists.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(managerService).value();
}

// Sends one method call to the manager at any object path and interface, and blocks for at most
// 30000 ms (30 s). Auto-start is turned off so that the call, like the name lookup, never
// activates a service.
QDBusMessage callManager(const QString &path, const QString &interface, const QString &method,
                         const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(managerService, path, interface, method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
}

// Sorts a manager reply into three kinds. A non-error reply is Done, and so is NoSuchUnit when
// missingUnitIsDone is set. Errors meaning nobody answered become NoManager, so callers can tell a
// missing manager from a refusal. Anything else is Failed.
ManagerReply replyOf(const QDBusMessage &reply, bool missingUnitIsDone = false)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return {ManagerReply::Done, {}};
    if (missingUnitIsDone && reply.errorName() == noSuchUnit)
        return {ManagerReply::Done, {}};
    const QDBusError error(reply);
    switch (error.type()) {
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::ServiceUnknown:
        return {ManagerReply::NoManager, {}};
    default:
        // The error text is the error's message, or its name when the message is empty.
        return {ManagerReply::Failed, reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage()};
    }
}

// Looked up on the search path on every call; an empty result means systemctl was not found, which
// managerThroughSystemctl checks before running it.
QString systemctl()
{
    return QStandardPaths::findExecutable(QStringLiteral("systemctl"));
}

// The outcome of one systemctl run. started stays false and exitCode stays -1 when the process did
// not start or did not finish in time.
struct Run
{
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Every run gets --user in front of the arguments. It waits for the start, then up to 60000 ms for
// the end. On failure it kills the process and waits for it, so the QProcess is not destroyed
// while still running.
Run runSystemctl(const QStringList &arguments)
{
    QProcess process;
    process.start(systemctl(), QStringList{QStringLiteral("--user")} + arguments);
    Run run;
    if (!process.waitForStarted() || !process.waitForFinished(60000)) {
        qWarning("systemctl --user %s did not run: %s", qUtf8Printable(arguments.join(u' ')),
                 qUtf8Printable(process.errorString()));
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.started = true;
    // A crashed systemctl gets exitCode -1, so systemctlReply never takes a crash for success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// systemctl reaches a manager through its private socket too; "offline"
// is its word for none.
bool managerThroughSystemctl()
{
    if (systemctl().isEmpty())
        return false;
    // Only the printed state word matters, not the exit code: "degraded" or "running" both mean a
    // manager answered, while empty output or "offline" mean none.
    const Run run = runSystemctl({QStringLiteral("is-system-running")});
    return run.started && !run.out.trimmed().isEmpty() && run.out.trimmed() != "offline";
}

// Done only when systemctl started and exited with 0. Otherwise the result is Failed, with the
// trimmed standard error, or a text naming the arguments when standard error was empty.
ManagerReply systemctlReply(const QStringList &arguments)
{
    const Run run = runSystemctl(arguments);
    if (run.started && run.exitCode == 0)
        return {ManagerReply::Done, {}};
    const QString why = QString::fromLocal8Bit(run.err).trimmed();
    return {ManagerReply::Failed,
            why.isEmpty() ? QStringLiteral("systemctl --user %1 failed").arg(arguments.join(u' ')) : why};
}

// Uses the bus first, then systemctl, and otherwise reports NoManager. The bus call passes the job
// mode "replace". For systemctl, any method other than StopUnit becomes "start".
ManagerReply unitCall(const QString &method, const QString &unit)
{
    if (managerOnSessionBus())
        return replyOf(callManager(managerPath, managerInterface, method, {unit, QStringLiteral("replace")}),
                       method == QLatin1String("StopUnit"));
    if (managerThroughSystemctl()) {
        const ManagerReply reply =
            systemctlReply({method == QLatin1String("StopUnit") ? QStringLiteral("stop") : QStringLiteral("start"), unit});
        // A unit the manager never loaded needs no stopping.
        if (method == QLatin1String("StopUnit") && reply.kind == ManagerReply::Failed
            && reply.error.contains(QLatin1String("not loaded")))
            return {ManagerReply::Done, {}};
        return reply;
    }
    return {ManagerReply::NoManager, {}};
}

// A systemctl show value: "@SECONDS" with --timestamp=unix, empty or "n/a"
// for never.
std::int64_t unixTimestamp(const QByteArray &value)
{
    // "@120" gives 120. "n/a" or an empty value fails to parse and gives 0, the same as never.
    const QByteArray text = value.startsWith('@') ? value.mid(1) : value;
    bool ok = false;
    const qlonglong seconds = text.toLongLong(&ok);
    return ok ? seconds : 0;
}

} // namespace

// Same order as unitCall: Reload on the bus, then daemon-reload through systemctl, and otherwise
// NoManager.
ManagerReply reloadUserUnits()
{
    if (managerOnSessionBus())
        return replyOf(callManager(managerPath, managerInterface, QStringLiteral("Reload"), {}));
    if (managerThroughSystemctl())
        return systemctlReply({QStringLiteral("daemon-reload")});
    return {ManagerReply::NoManager, {}};
}

ManagerReply startUserUnit(const QString &unit)
{
    return unitCall(QStringLiteral("StartUnit"), unit);
}

ManagerReply stopUserUnit(const QString &unit)
{
    return unitCall(QStringLiteral("StopUnit"), unit);
}

// Returns nullopt when there is no manager, when the timer cannot be found, or when its times
// cannot be read. On the bus, GetUnit resolves the timer's object path, and GetAll then reads the
// Timer interface's properties from that path.
std::optional<TimerRuns> userTimerRuns(const QString &timer)
{
    if (managerOnSessionBus()) {
        const QDBusMessage unit = callManager(managerPath, managerInterface, QStringLiteral("GetUnit"), {timer});
        if (unit.type() == QDBusMessage::ErrorMessage || unit.arguments().isEmpty())
            return std::nullopt;
        // The first argument of GetUnit's reply is the unit's object path.
        const QString path = unit.arguments().constFirst().value<QDBusObjectPath>().path();
        const QDBusMessage all = callManager(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                                             {QStringLiteral("org.freedesktop.systemd1.Timer")});
        if (all.type() == QDBusMessage::ErrorMessage || all.arguments().isEmpty()) {
            qWarning("The user manager gave no times for %s: %s", qUtf8Printable(timer), qUtf8Printable(all.errorMessage()));
            return std::nullopt;
        }
        // GetAll answers with a string-to-variant map; a missing property reads as 0, which
        // becomes "never". The division turns microseconds into seconds, so 90000000 gives 90.
        const QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().constFirst());
        // Microseconds since 1970, 0 for never.
        return TimerRuns{static_cast<std::int64_t>(properties.value(QStringLiteral("LastTriggerUSec")).toULongLong() / 1000000),
                         static_cast<std::int64_t>(properties.value(QStringLiteral("NextElapseUSecRealtime")).toULongLong() / 1000000)};
    }
    if (managerThroughSystemctl()) {
        // LoadState is asked for with the times so that a timer that is not loaded gives nullopt
        // rather than two zeros.
        const Run run = runSystemctl({QStringLiteral("show"), QStringLiteral("--timestamp=unix"),
                                      QStringLiteral("--property=LoadState,LastTriggerUSec,NextElapseUSecRealtime"), timer});
        if (!run.started || run.exitCode != 0)
            return std::nullopt;
        TimerRuns runs;
        // Output comes as "Name=value" lines; the empty piece after the final newline matches no
        // name and is skipped.
        for (const QByteArray &line : run.out.split('\n')) {
            const qsizetype equals = line.indexOf('=');
            const QByteArray name = line.left(equals);
            const QByteArray value = line.mid(equals + 1).trimmed();
            if (name == "LoadState" && value != "loaded")
                return std::nullopt;
            if (name == "LastTriggerUSec")
                runs.last = unixTimestamp(value);
            else if (name == "NextElapseUSecRealtime")
                runs.next = unixTimestamp(value);
        }
        // A property that was not printed keeps TimerRuns' default value.
        return runs;
    }
    return std::nullopt;
}

} // namespace sweepora::platform
