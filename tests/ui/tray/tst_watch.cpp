// SPDX-License-Identifier: GPL-3.0-or-later
// The groups watched while the program runs: limits crossed, desktop
// notifications through a stand-in notification service on a bus of the
// test's own, their actions, and groups that clean themselves.

#include "MessageBoxAnswer.h"
#include "PrivateBus.h"
#include "TestEnv.h"
#include "core/AppFiles.h"
#include "core/GroupTable.h"
#include "core/Settings.h"
#include "ui/main/MainWindow.h"
#include "ui/tray/DesktopNotifier.h"
#include "ui/tray/GroupWatcher.h"

#include <QSignalSpy>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

bool busUp = false;

// The stand-in notification service: what it was asked to show, and the
// actions a user would choose.
class NotifyService
{
public:
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(NOTIFY_STANDIN_PATH), QStringList());
        if (!m_process.waitForStarted())
            return false;
        return m_process.waitForReadyRead(30000) && m_process.readLine().trimmed() == "ready";
    }
    ~NotifyService()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    // Each Notify call so far: id, app name, icon, summary, body, actions.
    QList<QStringList> calls()
    {
        while (m_process.canReadLine() || m_process.waitForReadyRead(0)) {
            if (!m_process.canReadLine())
                continue;
            const QStringList fields = QString::fromUtf8(m_process.readLine()).chopped(1).split(u'\t');
            if (fields.value(0) == QLatin1String("Notify"))
                m_calls.append(fields.mid(1));
        }
        return m_calls;
    }

    void invoke(const QString &id, const QString &action)
    {
        m_process.write(QStringLiteral("invoke %1 %2\n").arg(id, action).toUtf8());
        m_process.waitForBytesWritten();
    }

private:
    QProcess m_process;
    QList<QStringList> m_calls;
};

} // namespace

class TestWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString folder;

    // One group, "Cache", whose folder holds `bytes` in one file, with a
    // limit of 20 KiB, measured every second.
    void writeGroup(bool cleanOverLimit)
    {
        folder = env->makeDir(QStringLiteral("cache"));
        QVERIFY(SaveGroups({{QStringLiteral("Cache"), folder + u'/', QStringLiteral("c"), QStringLiteral("5")}}).number
                == GroupFileError::None);
        QVERIFY(writeFile(Settings::filePath(), "[General]\nMonitorIntervalSeconds=1\nSharedTempMinimumAgeDays=0\n"));
        Settings settings;
        GroupRules rules;
        rules.limitBytes = 20 * 1024;
        rules.cleanOverLimit = cleanOverLimit;
        settings.setGroupRules(QStringLiteral("c"), rules);
        QVERIFY(settings.sync());
    }
    void fill(int bytes) { QVERIFY(writeFile(folder + QStringLiteral("/data.bin"), QByteArray(bytes, 'x'))); }

    // Waits for `count` more measurements of the running window.
    static void waitMeasurements(frmMain &window, int count)
    {
        QSignalSpy measured(window.groupWatcher(), &GroupWatcher::measured);
        QTRY_VERIFY_WITH_TIMEOUT(measured.size() >= count, 30000);
    }

private slots:
    void initTestCase()
    {
        if (!busUp)
            QSKIP("dbus-daemon is not installed or did not start");
        QLocale::setDefault(QLocale::c());
    }
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // A notification when the group goes over its limit, none while it
    // stays there, and again after it has been below.
    void oncePerCrossing()
    {
        NotifyService service;
        QVERIFY(service.start());
        writeGroup(false);
        fill(10 * 1024);
        frmMain window;
        window.ensureLoaded();
        QVERIFY(window.groupWatcher());
        waitMeasurements(window, 1);
        QCOMPARE(window.groupWatcher()->toolTip(), QStringLiteral("Wasted space: 10.0 KB in 1 groups"));
        QCOMPARE(service.calls().size(), 0);

        fill(30 * 1024);
        QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, 30000);
        QCOMPARE(service.calls()[0].mid(1), (QStringList{QStringLiteral("Sweepora"), QStringLiteral("sweepora"),
                                                         QStringLiteral("Cache is over its limit"),
                                                         QStringLiteral("30.0 KB used, limit 20.0 KB"),
                                                         QStringLiteral("clean,Clean now,show,Show")}));
        QCOMPARE(window.groupWatcher()->toolTip(),
                 QStringLiteral("Wasted space: 30.0 KB in 1 groups\nCache: 30.0 KB used, limit 20.0 KB"));
        waitMeasurements(window, 2);
        QCOMPARE(service.calls().size(), 1);

        fill(1024);
        waitMeasurements(window, 1);
        fill(40 * 1024);
        QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 2, 30000);
        QCOMPARE(service.calls()[1].value(4), QStringLiteral("40.0 KB used, limit 20.0 KB"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/data.bin"))); // told, never cleaned unasked
    }

    // "Show" brings the window on screen; "Clean now" asks the usual
    // question with its totals, then cleans the group.
    void actionsDoWhatTheySay()
    {
        NotifyService service;
        QVERIFY(service.start());
        writeGroup(false);
        fill(30 * 1024);
        frmMain window;
        window.ensureLoaded();
        QVERIFY(!window.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, 30000);

        service.invoke(service.calls()[0][0], DesktopNotifier::showAction());
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && !window.isMinimized(), 30000);
        QVERIFY(QFile::exists(folder + QStringLiteral("/data.bin")));

        // Below the limit and over it again: a new notification, whose
        // "Clean now" is answered Yes.
        fill(1024);
        waitMeasurements(window, 1);
        fill(30 * 1024);
        QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 2, 30000);
        BoxAnswerer boxes;
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        boxes.answer(QMessageBox::No);
        service.invoke(service.calls()[1][0], DesktopNotifier::cleanAction());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(folder + QStringLiteral("/data.bin")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(boxes.seen.size() >= 3, 30000);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("DELETE ALERT"));
        QVERIFY2(boxes.seen[0].details.contains(QStringLiteral("c: 1 files, 30.0 KB")), qPrintable(boxes.seen[0].details));
        QCOMPARE(boxes.seen[1].text, QStringLiteral("Operation Complete"));
        QVERIFY(readFile(reportPath()).contains("data.bin"));
    }

    // A group set to clean by itself is cleaned without a question, the
    // report is written, and the desktop is told what was freed.
    void cleansItself()
    {
        NotifyService service;
        QVERIFY(service.start());
        writeGroup(true);
        fill(30 * 1024);
        BoxAnswerer boxes;
        frmMain window;
        window.ensureLoaded();
        QSignalSpy cleaned(window.groupWatcher(), &GroupWatcher::cleaned);
        QTRY_COMPARE_WITH_TIMEOUT(cleaned.size(), 1, 30000);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/data.bin")));
        QCOMPARE(cleaned[0][0].toString(), QStringLiteral("c"));
        QCOMPARE(cleaned[0][1].value<std::uint64_t>(), std::uint64_t(30 * 1024));
        QVERIFY(readFile(reportPath()).contains("data.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, 30000);
        QCOMPARE(service.calls()[0].value(3), QStringLiteral("Cache cleaned: freed 30.0 KB"));
        QCOMPARE(service.calls()[0].value(5), QString()); // nothing left to do
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(!window.isVisible());
    }

    // Without a notification service and without a notification area, the
    // crossing is written to the log.
    void withoutServiceOrTray()
    {
        writeGroup(false);
        fill(30 * 1024);
        frmMain window;
        window.ensureLoaded();
        QSignalSpy delivered(window.groupWatcher()->notifier(), &DesktopNotifier::delivered);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No notification service took")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Cache is over its limit: 30.0 KB used, limit 20.0 KB")));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 30000);
        QCOMPARE(delivered[0][1].toString(), QStringLiteral("log"));
    }
};

int main(int argc, char *argv[])
{
    // The session bus of the test's own, before anything connects to one.
    QTemporaryDir busFolder;
    PrivateBus bus;
    busUp = busFolder.isValid() && bus.start(busFolder.path());
    if (busUp)
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWatch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_watch.moc"
