// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/Startup.h"

#include "TestEnv.h"
#include "ui/common/StartMode.h"
#include "ui/main/MainWindow.h"

#include <QLockFile>
#include <QProcess>
#include <QTreeWidget>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    // Each test gets a fresh TestEnv, so group tables and settings from one test never reach the
    // next.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // Only exactly two arguments whose second is exactly "-m" count as monitor mode. Upper case,
    // leading blanks, extra arguments or a different position all fail.
    void monitorModeCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("monitor");
        QTest::newRow("-m") << QStringList{"sweepora", "-m"} << true;
        QTest::newRow("nothing") << QStringList{"sweepora"} << false;
        QTest::newRow("upper case") << QStringList{"sweepora", "-M"} << false;
        QTest::newRow("more after it") << QStringList{"sweepora", "-m", "x"} << false;
        QTest::newRow("something before it") << QStringList{"sweepora", "x", "-m"} << false;
        QTest::newRow("with blanks") << QStringList{"sweepora", " -m"} << false;
    }

    void monitorModeCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, monitor);
        QCOMPARE(isMonitorModeCommandLine(arguments), monitor);
    }

    void monitorModeEndsMinimized()
    {
        // handOverToMainWindow reads the global StartMode, which it is expected to empty once the
        // window has taken the mode.
        StartMode = QStringLiteral("-m");
        handOverToMainWindow();
        frmMain *window = nullptr;
        // handOverToMainWindow returns nothing here, so the window is found among the top-level
        // widgets.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *main = qobject_cast<frmMain *>(widget))
                window = main;
        }
        QVERIFY(window);
        QVERIFY(StartMode.isEmpty());
        QVERIFY(window->windowState() & Qt::WindowMinimized);
        QCOMPARE(window->folderTree()->topLevelItemCount(), 6); // loaded all the same
        // Deleted here so that a later test searching the top-level widgets does not find this
        // window.
        delete window;
    }

    void secondCopyEndsAtOnce()
    {
        // The lock is taken first, so the started program finds another copy already holding it.
        QLockFile running(instanceLockPath());
        QVERIFY(running.tryLock(0));
        QProcess second;
        second.start(QStringLiteral(SWEEPORA_APP_PATH), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // It ended before its main window loaded: no group table was written.
        QVERIFY(!QFile::exists(env->groupFile()));
    }

    // Stopped by a signal once its window is up, the program ends with
    // status 1 and takes its windows down in order: the preview's browser
    // has nothing to complain of.
    void stopSignalEndsInOrder()
    {
        QProcess program;
        program.start(QStringLiteral(SWEEPORA_APP_PATH), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(env->groupFile()), 30000); // the main window has loaded
        QTest::qWait(1000);
        // On Unix, terminate sends SIGTERM (signal 15). The program is expected to report that
        // signal on standard error and end with exit code 1 rather than crash.
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(errors.contains("Stop signal 15"), errors.constData());
        QVERIFY2(!errors.contains("still not deleted"), errors.constData());
    }
};

int main(int argc, char *argv[])
{
    // Qt needs this attribute set before the application object is built. A QApplication is used
    // because the tests make real windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
