// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the desktop session under a cleaning run: the run stops after
// the entry in hand, its report names exactly the files that are gone, and
// the program's event loops are told to end.

#include "core/AppFiles.h"
#include "engine/Cleaning.h"
#include "ui/common/LongWork.h"
#include "ui/common/SessionEnd.h"

#include "TestEnv.h"
#include "engine/Fixtures.h"

#include <QApplication>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sweepora;
using namespace sweepora::test;

class TestSessionEndRun : public QObject
{
    Q_OBJECT

private slots:
    // A log-out sends SIGTERM while the window's run works on its thread.
    void terminationStopsTheRunWithItsReportWhole()
    {
        TestEnv env;
        const QString root = env.makeDir(QStringLiteral("many"));
        const QByteArray rootBytes = QFile::encodeName(root);
        QSet<QByteArray> made;
        for (int folder = 0; folder < 40; ++folder) {
            const QByteArray sub = rootBytes + "/d" + QByteArray::number(folder);
            QVERIFY(::mkdir(sub.constData(), 0755) == 0);
            for (int file = 0; file < 1500; ++file) {
                const QByteArray path = sub + "/f" + QByteArray::number(file);
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                QVERIFY(fd >= 0);
                QCOMPARE(::write(fd, "x", 1), ssize_t(1));
                ::close(fd);
                made.insert(path);
            }
        }
        watchSessionEnd();
        QVERIFY(!sessionEnding());

        // Sent once the report's first batch is written: the run is under way.
        bool sent = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!sent && QFileInfo(reportPath()).size() > 0) {
                sent = true;
                ::kill(::getpid(), SIGTERM);
            }
        });
        poll.start(2);
        CleanOptions options;
        options.stopRequested = sessionEnding;
        CleanResult result;
        runLongWork([&] { result = runCleaning({{QStringLiteral("k"), root}}, {}, options); });
        poll.stop();

        QVERIFY(sent);
        QVERIFY(sessionEnding());
        QVERIFY(result.stopped);
        QSet<QByteArray> gone = made;
        for (const QString &left : remaining(root))
            gone.remove(rootBytes + '/' + QFile::encodeName(left));
        QVERIFY2(gone.size() < made.size(), "the run was not stopped");
        QSet<QByteArray> reported;
        for (QByteArray line : readFile(reportPath()).split('\n')) {
            if (line.isEmpty())
                continue;
            QVERIFY(line.endsWith(" 1 Bytes\r"));
            line.chop(int(qstrlen(" 1 Bytes\r")));
            reported.insert(line.trimmed());
        }
        QVERIFY(reported == gone);
        QCOMPARE(result.totals.first().files, std::uint64_t(gone.size()));
    }
};

QTEST_MAIN(TestSessionEndRun)
#include "tst_sessionend_run.moc"
