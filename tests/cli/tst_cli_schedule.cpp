// SPDX-License-Identifier: GPL-3.0-or-later
// sweepora-cli schedule: the systemd user units it writes, checked by
// systemd-analyze, and what it tells a user manager (a stand-in on a
// private session bus).
#include "core/Helpers.h"

#include "PrivateBus.h"
#include "TestEnv.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Object path at which the user manager exposes sweepora-clean.timer, with the dash and the dot of
// the unit name in the escaped form systemd uses for object paths.
const QString timerPath = QStringLiteral("/org/freedesktop/systemd1/unit/sweepora_2dclean_2etimer");

// What systemd's user manager answers to the calls that schedule makes.
class StandInManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")
public:
    // Every call received, in order. The tests compare the whole list, so an extra call or a
    // change of order fails them.
    QStringList calls;

public slots:
    void Reload() { calls << QStringLiteral("Reload"); }
    QDBusObjectPath StartUnit(const QString &name, const QString &mode)
    {
        calls << QStringLiteral("StartUnit %1 %2").arg(name, mode);
        // Answers with a fixed job path, as a real manager answers with the job it queued.
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/1"));
    }
    QDBusObjectPath StopUnit(const QString &name, const QString &mode)
    {
        calls << QStringLiteral("StopUnit %1 %2").arg(name, mode);
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/2"));
    }
    QDBusObjectPath GetUnit(const QString &name)
    {
        // Only the timer is known here. Any other name gets systemd's NoSuchUnit error, as from a
        // manager where that unit is not loaded, and sendErrorReply takes the place of the empty
        // path returned.
        if (name != QLatin1String("sweepora-clean.timer")) {
            sendErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"), QStringLiteral("Unit not loaded."));
            return {};
        }
        return QDBusObjectPath(timerPath);
    }
};

// Serves the two Timer properties that status reads, at timerPath, through ExportAllProperties.
class StandInTimer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Timer")
    Q_PROPERTY(qulonglong LastTriggerUSec READ last)
    Q_PROPERTY(qulonglong NextElapseUSecRealtime READ next)
public:
    // Times are in microseconds since the epoch. The added 250000 microseconds are a quarter
    // second, which the printed time, shown to the minute, drops.
    qulonglong last() const { return 1765454400ULL * 1000000 + 250000; } // 12:00 12/11/2025
    qulonglong next() const { return 1767225600ULL * 1000000; }          // 0:00 1/1/2026
};

// Follows XDG_CONFIG_HOME, whose systemd/user folder is where systemd looks for a user's own
// units. The variable is read at each call, so the path follows the current environment.
QString unitFolder()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/systemd/user");
}

QString servicePath() { return unitFolder() + QStringLiteral("/sweepora-clean.service"); }
QString timerFilePath() { return unitFolder() + QStringLiteral("/sweepora-clean.timer"); }
// The symlink that enabling the timer creates, matching its WantedBy=timers.target.
QString linkPath() { return unitFolder() + QStringLiteral("/timers.target.wants/sweepora-clean.timer"); }

QString unitText(const QString &path)
{
    return QString::fromUtf8(readFile(path));
}

// Returns the text after "ExecStart=" (10 characters) on the first such line of the service, or an
// empty string when there is no such line.
QString execStart()
{
    for (const QString &line : unitText(servicePath()).split(u'\n')) {
        if (line.startsWith(QLatin1String("ExecStart=")))
            return line.mid(10);
    }
    return {};
}

// systemd-analyze --user verify over both units: 0 when systemd accepts
// them, the program they run included; its complaints in `why`.
int verifyUnits(QByteArray *why)
{
    QProcess verify;
    // Merged channels put systemd-analyze's complaints into the one readAll below, whichever
    // stream it writes them to.
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start(QStringLiteral("systemd-analyze"), {QStringLiteral("--user"), QStringLiteral("verify"), servicePath(), timerFilePath()});
    // A run still going after two minutes returns -1, and so does a crash below. No exit code of a
    // finished check equals -1.
    if (!verify.waitForFinished(120000))
        return -1;
    *why = verify.readAll();
    return verify.exitStatus() == QProcess::NormalExit ? verify.exitCode() : -1;
}

// Runs any program path, not only SWEEPORA_CLI_PATH, so a copy of the program can be started from
// a folder the test chooses.
CliResult runProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // Closing standard input gives the program end of file at once if it reads from it.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace

class TestCliSchedule : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<PrivateBus> bus;

    // Writes the group table directly: one quoted CSV row per key, ending in CRLF, each row
    // pointing at a new folder. The folder name uses the table's byte size so far as a counter: g0
    // for the first row, and a larger number for each later row, since every row adds bytes.
    void writeTable(const QStringList &keys)
    {
        QByteArray table;
        for (const QString &key : keys) {
            const QString folder = env->makeDir(QStringLiteral("g%1").arg(table.size()));
            table += QStringLiteral("\"Group\",\"%1/\",\"%2\",\"3\"\r\n").arg(folder, key).toUtf8();
        }
        QVERIFY(writeFile(env->groupFile(), table));
    }

private slots:
    void initTestCase()
    {
        // Every test checks its units with systemd-analyze, so without it the whole class is
        // skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
            QSKIP("systemd-analyze is not installed (package systemd)");
    }

    // Each test has a session bus of its own, where no user manager runs
    // unless the test puts its stand-in there; systemctl, if installed, finds
    // no manager in the test's runtime folder either.
    void init()
    {
        env = std::make_unique<TestEnv>();
        bus = std::make_unique<PrivateBus>();
        QVERIFY(bus->start(env->makeDir(QStringLiteral("bus"))));
        // Programs the test starts inherit this variable, so their D-Bus calls reach the private
        // bus and not the user's session.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    }
    void cleanup()
    {
        // The bus is stopped before env is reset, because its folder was made inside env.
        bus.reset();
        env.reset();
    }

    void unitsForEachChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("arguments");
        // Six rows: each choice with no keys, which becomes --all in ExecStart, and each choice
        // with two of the three groups, which are passed on by key in the order given.
        for (const char *choice : {"daily", "weekly", "monthly"}) {
            QTest::addRow("%s, all groups", choice) << QString::fromLatin1(choice) << QStringList{} << QStringLiteral("--all");
            QTest::addRow("%s, two groups", choice)
                << QString::fromLatin1(choice) << QStringList{QStringLiteral("Temp"), QStringLiteral("History")}
                << QStringLiteral("Temp History");
        }
    }

    void unitsForEachChoice()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, keys);
        QFETCH(QString, arguments);
        // Other is in the table but never named, so the two-group rows also check that only the
        // named groups are scheduled.
        writeTable({QStringLiteral("Temp"), QStringLiteral("History"), QStringLiteral("Other")});
        const CliResult result = runCli(QStringList{QStringLiteral("schedule"), choice} + keys);
        QCOMPARE(result.exitCode, 0);
        // Groups are printed tab-separated, or as "all" when no key is given.
        const QString groups = keys.isEmpty() ? QStringLiteral("all") : keys.join(u'\t');
        // With no user manager on the private bus, the program says the schedule takes effect at
        // the next log-in and prints no run times.
        QCOMPARE(QString::fromUtf8(result.out),
                 QStringLiteral("Schedule\t%1\nGroups\t%2\nThe schedule takes effect at the next log-in\n").arg(choice, groups));

        // The built program's path is expected as it stands, with no quotes, followed by the clean
        // command and the group arguments.
        QCOMPARE(execStart(), QStringLiteral(SWEEPORA_CLI_PATH " clean --yes ") + arguments);
        const QString service = unitText(servicePath());
        for (const char *line : {"\nType=oneshot\n", "\nNice=19\n", "\nIOSchedulingClass=idle\n"})
            QVERIFY2(service.contains(QLatin1String(line)), line);
        const QString timer = unitText(timerFilePath());
        // OnCalendar takes the choice word itself. Persistent=true makes systemd catch up a missed
        // trigger, and RandomizedDelaySec spreads out the start time.
        QVERIFY(timer.contains(QStringLiteral("\nOnCalendar=%1\n").arg(choice)));
        QVERIFY(timer.contains(QLatin1String("\nPersistent=true\n")));
        QVERIFY(timer.contains(QLatin1String("\nRandomizedDelaySec=")));
        QVERIFY(timer.contains(QLatin1String("\n[Install]\nWantedBy=timers.target\n")));
        // symLinkTarget gives an absolute path, so the link must point at the timer file written
        // in unitFolder.
        QCOMPARE(QFileInfo(linkPath()).symLinkTarget(), timerFilePath());
        QByteArray why;
        // systemd-analyze also checks that the ExecStart program exists and can run; its output is
        // shown on failure.
        QVERIFY2(verifyUnits(&why) == 0, why.constData());

        // status reads back what was written.
        const CliResult status = runCli({QStringLiteral("schedule"), QStringLiteral("status")});
        QCOMPARE(status.exitCode, 0);
        // status prints the same two lines without the log-in notice.
        QCOMPARE(QString::fromUtf8(status.out), QStringLiteral("Schedule\t%1\nGroups\t%2\n").arg(choice, groups));
    }

    // Keys with blanks, quotes, backslashes, specifiers, variables, a lone
    // semicolon and control characters reach clean as they are: quoted for
    // systemd, accepted by it, and read back by status the same.
    void keysAreQuoted_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("word");
        // Each row pairs a key with the word it must become in ExecStart. The word is wrapped in
        // double quotes; % is doubled so "50%h" is not read as a specifier, and $ is doubled so
        // "$HOME" is not expanded. A backslash is doubled, a tab is written as \x09, and a lone
        // ";" is quoted because systemd reads a bare one as a command separator.
        QTest::newRow("blank") << QStringLiteral("My Cache") << QStringLiteral("\"My Cache\"");
        QTest::newRow("specifier") << QStringLiteral("50%h") << QStringLiteral("\"50%%h\"");
        QTest::newRow("variable") << QStringLiteral("$HOME") << QStringLiteral("\"$$HOME\"");
        QTest::newRow("braced variable") << QStringLiteral("${USER}x") << QStringLiteral("\"$${USER}x\"");
        QTest::newRow("single quote") << QStringLiteral("it's") << QStringLiteral("\"it's\"");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("\"a\\\\b\"");
        QTest::newRow("semicolon") << QStringLiteral(";") << QStringLiteral("\";\"");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("\"a\\x09b\"");
        QTest::newRow("not ASCII") << QStringLiteral("Caché") << QStringLiteral("\"Caché\"");
    }

    void keysAreQuoted()
    {
        QFETCH(QString, key);
        QFETCH(QString, word);
        // Temp follows as a plain key, so each row also checks that the word after a quoted one
        // stays separate.
        writeTable({key, QStringLiteral("Temp")});
        const CliResult result = runCli({QStringLiteral("schedule"), QStringLiteral("daily"), key, QStringLiteral("Temp")});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QCOMPARE(execStart(), QStringLiteral(SWEEPORA_CLI_PATH " clean --yes %1 Temp").arg(word));
        QByteArray why;
        QVERIFY2(verifyUnits(&why) == 0, why.constData());
        const CliResult status = runCli({QStringLiteral("schedule"), QStringLiteral("status")});
        QCOMPARE(status.out, QByteArray("Schedule\tdaily\nGroups\t") + key.toUtf8().replace("\\", "\\\\").replace("\t", "\\t") + "\tTemp\n");
    }

    // The unit runs the program by the path it was started from, blanks,
    // "$", "%" and shell characters included; a path that systemd cannot
    // run (a quote or a backslash in it) is refused and nothing written.
    void programPathIsQuoted_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("accepted");
        // The folder name holds a blank, $HOME, the %h specifier, shell characters and a non-ASCII
        // letter, all of which must be accepted. A double quote or a backslash in the path must be
        // refused.
        QTest::newRow("blanks and specials") << QStringLiteral("bin dir/$HOME %h;&(é)") << true;
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"") << false;
        QTest::newRow("backslash") << QStringLiteral("back\\slash") << false;
    }

    void programPathIsQuoted()
    {
        QFETCH(QString, folder);
        QFETCH(bool, accepted);
        const QString dir = env->makeDir(folder);
        const QString program = dir + QStringLiteral("/sweepora-cli");
        // The built program is copied so that it runs from the chosen folder and schedules itself
        // by that path.
        QVERIFY(QFile::copy(QStringLiteral(SWEEPORA_CLI_PATH), program));
        // The owner execute bit is added so the copy can be started, whatever permissions the copy
        // kept.
        QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
        const CliResult result = runProgram(program, {QStringLiteral("schedule"), QStringLiteral("monthly")});
        // A refused path exits with status 1 and must leave neither unit file behind.
        if (!accepted) {
            QCOMPARE(result.exitCode, 1);
            QVERIFY2(result.err.contains("systemd cannot run a program whose path holds a quote"), result.err.constData());
            QVERIFY(!QFileInfo::exists(servicePath()));
            QVERIFY(!QFileInfo::exists(timerFilePath()));
            return;
        }
        QVERIFY2(result.exitCode == 0, result.err.constData());
        // For the accepted row, the whole path is wrapped in double quotes and only "%h" becomes
        // "%%h". The "$HOME" in the folder name is expected unchanged, and with no keys the
        // arguments are --all.
        QString expected = u'"' + program + QStringLiteral("\" clean --yes --all");
        expected.replace(QStringLiteral("%h"), QStringLiteral("%%h"));
        QCOMPARE(execStart(), expected);
        QByteArray why;
        QVERIFY2(verifyUnits(&why) == 0, why.constData());
    }

    void offLeavesNothing()
    {
        // A unit belonging to another program is placed beside the schedule's units, to check that
        // off removes only the schedule's own files.
        QVERIFY(QDir().mkpath(unitFolder()));
        QVERIFY(writeFile(unitFolder() + QStringLiteral("/other.service"), "[Service]\nExecStart=/bin/true\n"));
        QCOMPARE(runCli({QStringLiteral("schedule"), QStringLiteral("weekly")}).exitCode, 0);
        const CliResult off = runCli({QStringLiteral("schedule"), QStringLiteral("off")});
        QCOMPARE(off.exitCode, 0);
        QCOMPARE(off.out, QByteArray("Schedule\toff\n"));
        // QDir::System also lists broken symlinks, so a timers.target.wants link left pointing at
        // the deleted timer would fail this. The folder of links must be gone as well, leaving
        // only other.service.
        QCOMPARE(QDir(unitFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QStringLiteral("other.service")});
        // Off again, with nothing to remove, is no failure.
        QCOMPARE(runCli({QStringLiteral("schedule"), QStringLiteral("off")}).exitCode, 0);
        // With no units left, status reports off.
        QCOMPARE(runCli({QStringLiteral("schedule"), QStringLiteral("status")}).out, QByteArray("Schedule\toff\n"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("error");
        // Usage errors exit with 2 and print the usage text starting 'schedule' takes; off and
        // status accept no keys. An unknown key exits with 1, even after the valid key Temp.
        QTest::newRow("no choice") << QStringList{} << 2 << QByteArray("'schedule' takes");
        QTest::newRow("bad choice") << QStringList{"hourly"} << 2 << QByteArray("'schedule' takes");
        QTest::newRow("off with a key") << QStringList{"off", "Temp"} << 2 << QByteArray("'schedule' takes");
        QTest::newRow("status with a key") << QStringList{"status", "Temp"} << 2 << QByteArray("'schedule' takes");
        QTest::newRow("unknown key") << QStringList{"daily", "Temp", "Nope"} << 1 << QByteArray("No group has the key Nope\n");
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, error);
        writeTable({QStringLiteral("Temp")});
        const CliResult result = runCli(QStringList{QStringLiteral("schedule")} + args);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(error), result.err.constData());
        QCOMPARE(result.out, QByteArray());
        // Each test has a fresh env, so a missing unit folder shows that the refused call wrote
        // nothing and did not even create the folder.
        QVERIFY(!QFileInfo::exists(unitFolder()));
    }

    // Where the user manager answers, it reloads and starts the timer, stops
    // it for off, and status shows its last and next run.
    void userManagerIsTold()
    {
        // A second, named connection to the private bus plays the user manager. The child process
        // makes its own connection through DBUS_SESSION_BUS_ADDRESS.
        QDBusConnection connection = QDBusConnection::connectToBus(bus->address(), QStringLiteral("stand-in"));
        StandInManager manager;
        StandInTimer timer;
        // The manager's slots become D-Bus methods at systemd's object path, and the timer's
        // properties become readable at timerPath. The service name is claimed last, so the
        // program finds the manager only once both objects are in place.
        QVERIFY(connection.registerObject(QStringLiteral("/org/freedesktop/systemd1"), &manager,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(connection.registerObject(timerPath, &timer, QDBusConnection::ExportAllProperties));
        QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.systemd1")));

        // The stand-in answers from this thread's event loop while the
        // program runs.
        const auto run = [](const QStringList &args) {
            QProcess process;
            // QSignalSpy::wait runs the event loop while it waits, which QProcess::waitForFinished
            // would not, so the D-Bus calls get answered.
            QSignalSpy finished(&process, &QProcess::finished);
            process.start(QStringLiteral(SWEEPORA_CLI_PATH), args);
            process.closeWriteChannel();
            if (!finished.wait(120000))
                return CliResult{};
            return CliResult{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        };
        // Both run times come from StandInTimer's properties.
        const QString times = QStringLiteral("Last run\t12:00 12/11/2025\nNext run\t0:00 1/1/2026\n");
        CliResult result = run({QStringLiteral("schedule"), QStringLiteral("daily")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromUtf8(result.out), QStringLiteral("Schedule\tdaily\nGroups\tall\n") + times);
        // Scheduling reloads the manager first, so it reads the new units, and then starts the
        // timer in replace mode.
        QCOMPARE(manager.calls, (QStringList{QStringLiteral("Reload"), QStringLiteral("StartUnit sweepora-clean.timer replace")}));

        result = run({QStringLiteral("schedule"), QStringLiteral("status")});
        QCOMPARE(QString::fromUtf8(result.out), QStringLiteral("Schedule\tdaily\nGroups\tall\n") + times);

        // The calls made by status are cleared, so the next comparison sees only the calls made by
        // off.
        manager.calls.clear();
        result = run({QStringLiteral("schedule"), QStringLiteral("off")});
        QCOMPARE(result.exitCode, 0);
        // off stops the timer before reloading, the reverse of scheduling, and deletes the timer
        // file.
        QCOMPARE(manager.calls, (QStringList{QStringLiteral("StopUnit sweepora-clean.timer replace"), QStringLiteral("Reload")}));
        QVERIFY(!QFileInfo::exists(timerFilePath()));
        // The name is released and the named connection is closed, so nothing answers as the
        // manager after this test.
        connection.unregisterService(QStringLiteral("org.freedesktop.systemd1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    }

    // Without the manager on the session bus, systemctl --user is asked (it
    // also reaches a manager through its private socket): a stand-in
    // systemctl on the PATH records its calls.
    void systemctlIsTheFallback()
    {
        const QString folder = env->makeDir(QStringLiteral("stand-in"));
        const QString log = env->root() + QStringLiteral("/systemctl.log");
        // The script appends all of its arguments to the log, one line per call, and answers only
        // two subcommands. It tests $2 because the program's first argument is --user. An empty
        // LastTriggerUSec stands for a timer that never ran.
        QVERIFY(writeFile(folder + QStringLiteral("/systemctl"),
                          QStringLiteral("#!/bin/sh\n"
                                         "echo \"$*\" >> '%1'\n"
                                         "case \"$2\" in\n"
                                         "is-system-running) echo running ;;\n"
                                         "show) printf 'LoadState=loaded\\nLastTriggerUSec=\\nNextElapseUSecRealtime=@1767225600\\n' ;;\n"
                                         "esac\n").arg(log).toUtf8()));
        // Read permission is needed as well as execute, because /bin/sh reads the script in order
        // to run it.
        QVERIFY(QFile::setPermissions(folder + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // The folder goes first on PATH, so this systemctl is found before any installed one.
        qputenv("PATH", QFile::encodeName(folder) + ':' + path);
        const CliResult on = runCli({QStringLiteral("schedule"), QStringLiteral("weekly")});
        const CliResult off = runCli({QStringLiteral("schedule"), QStringLiteral("off")});
        // PATH is restored before any comparison, since a failed QCOMPARE returns at once and
        // would otherwise leave the test's folder first.
        qputenv("PATH", path);
        QCOMPARE(on.exitCode, 0);
        // The empty LastTriggerUSec prints as "never"; the next run is read from
        // NextElapseUSecRealtime.
        QCOMPARE(on.out, QByteArray("Schedule\tweekly\nGroups\tall\nLast run\tnever\nNext run\t0:00 1/1/2026\n"));
        QCOMPARE(off.exitCode, 0);
        const QStringList calls = QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
        // Only daemon-reload, start and stop are compared; the filter drops the is-system-running
        // and show queries. The expected order is reload then start for weekly, and stop then
        // reload for off.
        QCOMPARE(calls.filter(QRegularExpression(QStringLiteral("^--user (daemon-reload|start|stop)"))),
                 (QStringList{QStringLiteral("--user daemon-reload"), QStringLiteral("--user start sweepora-clean.timer"),
                              QStringLiteral("--user stop sweepora-clean.timer"), QStringLiteral("--user daemon-reload")}));
        // off also removes the service file when the manager is reached through systemctl.
        QVERIFY(!QFileInfo::exists(servicePath()));
    }
};

QTEST_GUILESS_MAIN(TestCliSchedule)
#include "tst_cli_schedule.moc"
