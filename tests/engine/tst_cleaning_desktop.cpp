// SPDX-License-Identifier: GPL-3.0-or-later
// Cleaning while a desktop runs: what running programs use stays, with the
// real things that use it (a program holding a file, a lock, a mapping, a
// socket or a working folder; an X server and its auth file; GLib's trash).

#include "core/AppFiles.h"
#include "engine/Cleaning.h"

#include "Fixtures.h"
#include "TestEnv.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Sets both modification and access times thirty days back, so that age alone would not keep the
// file; opening read-write leaves the contents as they are, and if the open fails the times stay
// unchanged without any error.
void makeOld(const QString &path)
{
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(longAgo, QFileDevice::FileModificationTime);
        file.setFileTime(longAgo, QFileDevice::FileAccessTime);
    }
}

// A running stand-in program that holds `path` in one way until it ends.
class Holder
{
public:
    // Starts the helper with the kind of hold and the path, then waits up to 30 s for its first
    // line; only an exact "ready" line counts, so a helper that fails or prints anything else
    // leaves ready() false and the test stops at its QVERIFY.
    Holder(const QString &kind, const QString &path)
    {
        m_process.start(QStringLiteral(INUSE_HOLDER_PATH), {kind, path});
        m_ready = m_process.waitForReadyRead(30000) && m_process.readLine().trimmed() == "ready";
    }
    // Closes the helper's input first, then gives it up to 10 s to end on its own before killing
    // it; the last wait reaps the process either way, so no holder outlives its test.
    ~Holder()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

// Each test builds a fresh TestEnv in init() and drops it in cleanup(), so no folder, process or
// setting carries over from one row or test to the next.
class TestCleaningDesktop : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // Each row gives the kind of hold, the held path relative to the group folder and the sorted
    // paths expected to remain; "loose" goes in every row, and "prog/other" goes unless the socket
    // marks its folder.
    void liveProgramsKeepWhatTheyUse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("left");
        const QStringList usual{"empty", "prog", "prog/held"};
        QTest::newRow("a lock (flock)") << "flock" << "prog/held" << usual;
        QTest::newRow("a lock (fcntl)") << "fcntl" << "prog/held" << usual;
        QTest::newRow("a mapping without a descriptor") << "mmap" << "prog/held" << usual;
        QTest::newRow("a working folder") << "cwd" << "prog" << QStringList{"empty", "prog"};
        // A bound socket makes its folder a session folder: kept whole.
        QTest::newRow("a bound socket") << "socket" << "prog/sock"
                                        << QStringList{"empty", "prog", "prog/other", "prog/sock"};
    }

    // Only the held entry and the folders leading to it should stay, with exactly one in-use
    // report naming the helper program; the run must still count as complete, because keeping an
    // in-use entry is not a failure.
    void liveProgramsKeepWhatTheyUse()
    {
        QFETCH(QString, kind);
        QFETCH(QString, held);
        QFETCH(QStringList, left);
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"prog/other=3", "loose=4", "empty/"});
        // The socket and cwd kinds need no file built beforehand: the helper creates the socket
        // itself, and "prog" already exists through "prog/other".
        if (kind != QLatin1String("socket") && kind != QLatin1String("cwd"))
            buildTree(root, {"prog/held=5"});
        const Holder holder(kind, root + u'/' + held);
        QVERIFY(holder.ready());

        const CleanResult result = runCleaning({{QStringLiteral("k"), root}});
        QCOMPARE(remaining(root), left);
        QCOMPARE(result.inUse.size(), 1);
        QCOMPARE(result.inUse.first().programs, QStringList{"inuse-holder"});
        QVERIFY(result.complete());
    }

    // A socket nobody has bound any more is stale: it goes.
    void staleSocketsGo()
    {
        // makeDir returns the path ending in "/dead", and chopped(5) removes those five
        // characters, so root is the "g" folder and "dead" is one level below it.
        const QString root = env->makeDir(QStringLiteral("g/dead")).chopped(5);
        {
            // The socket lives only inside this block: once it is destroyed, its file is left on
            // disk with nothing bound to it, which the next check confirms.
            const SocketFile socket(QFile::encodeName(root + QStringLiteral("/dead/sock")));
            QVERIFY(socket.isBound());
        }
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/dead/sock")));
        const CleanResult result = runCleaning({{QStringLiteral("k"), root}});
        // Both the stale socket and its now empty "dead" folder go, and no in-use report is raised
        // for them.
        QCOMPARE(remaining(root), QStringList());
        QVERIFY(result.inUse.isEmpty());
    }

    // The X server keeps its auth file closed and reads it again at each
    // reset: the keep list saves it at the top of a shared folder, the
    // server's command line anywhere, and new X clients can still connect
    // after the run.
    void xServerAuthFileSurvives_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("authName"); // as the server is given it, from the group folder
        QTest::addColumn<QStringList>("programs"); // the run's in-use report
        // The shared row expects no in-use report, since the keep list saves the file there; the
        // private rows expect Xvfb to be named, since the server's command line is what saves it.
        QTest::newRow("shared folder, display manager's name") << true << QStringLiteral("xauth_QwErTy") << QStringList{};
        QTest::newRow("private folder, any name") << false << QStringLiteral("cookie") << QStringList{"Xvfb"};
        QTest::newRow("private folder, deeper, relative to the server's folder")
            << false << QStringLiteral("deep/er/cookie") << QStringList{"Xvfb"};
    }

    void xServerAuthFileSurvives()
    {
        QFETCH(bool, shared);
        QFETCH(QString, authName);
        QFETCH(QStringList, programs);
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xauth = QStandardPaths::findExecutable(QStringLiteral("xauth"));
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb.isEmpty() || xauth.isEmpty() || xdotool.isEmpty())
            QSKIP("needs Xvfb, xauth and xdotool");
        const QString group = env->makeDir(QStringLiteral("tmp"));
        // Mode 01777 makes the group folder shared (world-writable with the sticky bit), while
        // 0700 makes it private; which mode applies picks the rule that must keep the auth file.
        QVERIFY(changeMode(group, shared ? 01777 : 0700));
        const QString authFile = group + u'/' + authName;
        QDir().mkpath(QFileInfo(authFile).absolutePath());
        // Spreads display numbers over :170 to :219 by process id, so parallel test processes
        // rarely collide; for example pid 12345 gives 12345 % 50 = 45 and display ":215".
        const QString display = QStringLiteral(":%1").arg(170 + QCoreApplication::applicationPid() % 50);
        QCOMPARE(QProcess::execute(xauth, {QStringLiteral("-q"), QStringLiteral("-f"), authFile, QStringLiteral("add"),
                                           display, QStringLiteral("."),
                                           QStringLiteral("0123456789abcdef0123456789abcdef")}),
                 0);
        // stale.log is made old next to the auth file, so its removal shows the run did clean this
        // folder and was not simply skipped.
        buildTree(group, {"stale.log=9"});
        makeOld(authFile);
        makeOld(group + QStringLiteral("/stale.log"));

        QProcess server;
        // The server is given the auth name relative to the group folder, so its working directory
        // must be that folder for the name, including "deep/er/cookie", to resolve.
        server.setWorkingDirectory(group);
        server.start(xvfb, {display, QStringLiteral("-auth"), authName, QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QVERIFY(server.waitForStarted());
        QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
        client.insert(QStringLiteral("DISPLAY"), display);
        client.insert(QStringLiteral("XAUTHORITY"), authFile);
        // A probe counts only when xdotool exits with code 0 within 10 s while using this display
        // and auth file, which needs both a running server and an accepted cookie.
        auto clientConnects = [&] {
            QProcess probe;
            probe.setProcessEnvironment(client);
            probe.start(xdotool, {QStringLiteral("getdisplaygeometry")});
            return probe.waitForFinished(10000) && probe.exitCode() == 0;
        };
        bool up = false;
        // Polls up to 100 times with 100 ms pauses between tries, giving the server roughly ten
        // seconds or more to start accepting clients.
        for (int i = 0; i < 100 && !up; ++i) {
            up = clientConnects();
            if (!up)
                QTest::qWait(100);
        }
        QVERIFY2(up, "the X server did not come up");

        CleanOptions anyAge;
        // Setting the shared folder's minimum age to zero makes age no reason to keep anything, so
        // only the keep list or the in-use check can save the auth file.
        anyAge.sharedMinimumAgeSeconds = 0;
        const CleanResult result = runCleaning({{QStringLiteral("Temp"), group}}, {}, anyAge);
        // The probe runs while the server is still up, after the run, so a missing or changed auth
        // file would show as a refused connection.
        const bool stillConnects = clientConnects();
        server.terminate();
        server.waitForFinished();
        QVERIFY(QFile::exists(authFile));
        QVERIFY(!QFile::exists(group + QStringLiteral("/stale.log")));
        QVERIFY(stillConnects);
        // An empty in-use list becomes an empty program list, so the shared row can be compared
        // the same way as the private ones.
        QCOMPARE(result.inUse.isEmpty() ? QStringList() : result.inUse.first().programs, programs);
    }

    // GLib's own trash: an item a program holds stays with its restore
    // information; the others go with theirs; the trash's folders stay.
    void glibTrashIsEmptiedItemByItem()
    {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("needs gio (libglib2.0-bin)");
        const QString work = env->makeDir(QStringLiteral("home/work"));
        buildTree(work, {"letter.txt=12", "held.txt=7", "project/src/main.c=40", "project/empty/"});
        // Trashes two files and a folder tree through gio, so the trash holds real items together
        // with the restore information gio writes for them.
        for (const char *name : {"letter.txt", "held.txt", "project"}) {
            QProcess trash;
            trash.start(gio, {QStringLiteral("trash"), work + u'/' + QLatin1String(name)});
            QVERIFY(trash.waitForFinished(30000));
            QCOMPARE(trash.exitCode(), 0);
        }
        // Reads the trash location from XDG_DATA_HOME, the folder under which gio puts the home
        // trash.
        const QString trashPath = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
        QVERIFY(QFile::exists(trashPath + QStringLiteral("/files/held.txt")));
        // Only held.txt is locked, so it alone should survive with its info entry.
        const Holder holder(QStringLiteral("flock"), trashPath + QStringLiteral("/files/held.txt"));
        QVERIFY(holder.ready());

        const CleanResult result = runCleaning({{QStringLiteral("Recycle"), trashPath + u'/'}});
        QStringList left = remaining(trashPath);
        // directorysizes is left out of the comparison whether or not it remains; its contents are
        // checked on their own at the end.
        left.removeAll(QStringLiteral("directorysizes"));
        QCOMPARE(left, (QStringList{"files", "files/held.txt", "info", "info/held.txt.trashinfo"}));
        QCOMPARE(result.inUse.size(), 1);
        QVERIFY(result.complete());
        // The cached size entry for the deleted "project" folder must go along with the folder.
        QVERIFY(!readFile(trashPath + QStringLiteral("/directorysizes")).contains("project"));
    }
};

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestCleaningDesktop)
#include "tst_cleaning_desktop.moc"
