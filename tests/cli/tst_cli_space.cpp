// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppFiles.h"
#include "core/GroupTable.h"
#include "core/Helpers.h"
#include "core/Registry.h"
#include "platform/Autostart.h"
#include "space/MFreeSpace.h"

#include "TestEnv.h"

#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

// sweepora-cli space, monitor and startup.
class TestCliSpace : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // The autostart entry that startup on writes, in the config folder under env's root.
    QString autostartFile() const { return env->root() + QStringLiteral("/config/autostart/sweepora.desktop"); }

    // Two groups with 3000 and 70,000 bytes, and one whose folder is gone.
    void writeFixtureTable()
    {
        const QString small = env->makeDir(QStringLiteral("small"));
        writeFile(small + QStringLiteral("/a"), QByteArray(1000, 'a'));
        // b sits in a subfolder, so Small's 3000 bytes also count nested files: 1000 + 2000.
        writeFile(small + QStringLiteral("/sub/b"), QByteArray(2000, 'b'));
        const QString large = env->makeDir(QStringLiteral("large"));
        writeFile(large + QStringLiteral("/c"), QByteArray(70000, 'c'));
        // Gone's folder is never made, so it must be reported as 0 bytes and not as an error. The
        // name "Small\tone" holds a tab, and s, g and l are the keys that rules addresses.
        QVERIFY(SaveGroups({{QStringLiteral("Small\tone"), small + u'/', QStringLiteral("s"), QStringLiteral("3")},
                            {QStringLiteral("Gone"), env->root() + QStringLiteral("/gone/"),
                             QStringLiteral("g"), QStringLiteral("4")},
                            {QStringLiteral("Large"), large + u'/', QStringLiteral("l"), QStringLiteral("5")}})
                 .number == GroupFileError::None);
    }

    static QStringList lines(const QByteArray &out)
    {
        // Splitting on newlines leaves one empty element after the final newline. Only that one is
        // removed, so a blank line inside the output would still count.
        QStringList list = QString::fromUtf8(out).split(u'\n');
        if (!list.isEmpty() && list.last().isEmpty())
            list.removeLast();
        return list;
    }

    static double percent(const QString &share)
    {
        // chopped(1) drops the trailing %, so "12.34%" gives 12.34.
        return share.chopped(1).toDouble();
    }

private slots:
    // This process uses C number formatting through the default QLocale, and the program uses it
    // through LC_ALL=C, so sizes formatted here compare equal to the ones printed.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        qputenv("LC_ALL", "C");
    }
    void cleanup() { env.reset(); }

    void spaceFigures()
    {
        writeFixtureTable();
        const CliResult result = runCli({QStringLiteral("space")});
        QCOMPARE(result.exitCode, 0);
        const QStringList out = lines(result.out);
        QCOMPARE(out.size(), 4);

        const DriveSpace drive = QueryDrive(QStringLiteral("/"));
        QCOMPARE(out[0], QStringLiteral("Total Space = ") + FormatSize(drive.total));
        // Wasted space is the two groups' 3000 + 70000 = 73000 bytes, with its share of the drive
        // to two decimals; Gone adds nothing.
        QCOMPARE(out[2], QStringLiteral("Wasted Space = ") + FormatSize(73000) + u'\t'
                             + QString::number(73000.0 / double(drive.total) * 100.0, 'f', 2) + u'%');

        const QRegularExpression shape(QStringLiteral("^(Used|Free) Space = [0-9.,]+ [A-Za-z]+\t(\\d+\\.\\d\\d)%$"));
        const QRegularExpressionMatch used = shape.match(out[1]);
        const QRegularExpressionMatch free = shape.match(out[3]);
        QVERIFY2(used.hasMatch() && used.captured(1) == QLatin1String("Used"), qPrintable(out[1]));
        QVERIFY2(free.hasMatch() && free.captured(1) == QLatin1String("Free"), qPrintable(out[3]));
        // Each share is rounded to two decimals, so their sum may miss 100 by up to 0.01. The
        // extra 0.001 allows for floating-point error.
        QVERIFY(std::abs(used.captured(2).toDouble() + free.captured(2).toDouble() - 100.0) <= 0.011);
    }

    void spaceBesideDf()
    {
        writeFixtureTable();
        QProcess df;
        // -B1 gives the counts in bytes, and the output is limited to the size, used and available
        // columns.
        df.start(QStringLiteral("df"), {"-B1", "--output=size,used,avail", "/"});
        QVERIFY(df.waitForFinished(60000));
        QCOMPARE(df.exitCode(), 0);
        // value(1) skips df's header line. simplified collapses runs of blanks, so the split
        // yields exactly the three numbers.
        const QList<QByteArray> fields = df.readAllStandardOutput().split('\n').value(1).simplified().split(' ');
        QCOMPARE(fields.size(), 3);
        const double dfUsed = fields[1].toDouble();
        const double dfAvailable = fields[2].toDouble();

        const CliResult result = runCli({QStringLiteral("space")});
        QCOMPARE(result.exitCode, 0);
        const QStringList out = lines(result.out);
        QCOMPARE(out.size(), 4);
        // The size does not move; used and free do while other programs
        // write, so their shares are compared within half a point. Counting
        // the super-user's reserve as used would miss by its whole share.
        QCOMPARE(out[0], QStringLiteral("Total Space = ") + FormatSize(fields[0].toULongLong()));
        const double usedShare = percent(out[1].section(u'\t', 1));
        const double freeShare = percent(out[3].section(u'\t', 1));
        // For example, with 40 bytes used and 50 available on a drive of size 100, the used share
        // is 40 / 90 = 44.44%, not 40%.
        QVERIFY2(std::abs(usedShare - dfUsed / (dfUsed + dfAvailable) * 100.0) <= 0.5, qPrintable(out[1]));
        QVERIFY2(std::abs(freeShare - dfAvailable / (dfUsed + dfAvailable) * 100.0) <= 0.5, qPrintable(out[3]));
    }

    void spaceWithoutGroupTable()
    {
        const CliResult result = runCli({QStringLiteral("space")});
        // Without a group table the program still prints all four lines, but fails with status 1
        // and error 53.
        QCOMPARE(result.exitCode, 1);
        const QStringList out = lines(result.out);
        QCOMPARE(out.size(), 4);
        QCOMPARE(out[2], QStringLiteral("Wasted Space = n/a\tn/a"));
        QVERIFY(result.err.contains("53 -- File not found"));
        // The failed read must not create an empty group table.
        QVERIFY(!QFile::exists(env->groupFile()));
    }

    void monitorRows()
    {
        writeFixtureTable();
        writeFile(reportPath(), "/x/y          5 Bytes\r\n");
        const CliResult result = runCli({QStringLiteral("monitor")});
        QCOMPARE(result.exitCode, 0);
        // Sizes are shown in 1024-byte units to three figures: 3000 / 1024 = 2.93 KB and 70000 /
        // 1024 = 68.4 KB. The third column is empty when no limit is set, and the tab in the name
        // is escaped so the columns stay apart.
        QCOMPARE(result.out, QByteArray("Small\\tone\t2.93 KB\t\nGone\t0 bytes\t\nLarge\t68.4 KB\t\n"));
        // Only the window empties the report; a script's report survives.
        QCOMPARE(readFile(reportPath()), QByteArray("/x/y          5 Bytes\r\n"));
    }

    // The limit column, and --check for scripts: 3 as soon as one group is
    // over its limit (a group exactly at its limit is not), else 0.
    void monitorLimitsAndCheck_data()
    {
        QTest::addColumn<QString>("largeLimit");
        QTest::addColumn<QByteArray>("largeRow");
        QTest::addColumn<int>("checkStatus");
        // A limit of 69999 prints as 68.4 KB, the same as 70000, so those two rows look alike
        // while --check tells them apart by one byte.
        QTest::newRow("none") << "none" << QByteArray("Large\t68.4 KB\t") << 0;
        QTest::newRow("below") << "1 MB" << QByteArray("Large\t68.4 KB\t1.00 MB") << 0;
        QTest::newRow("exactly at it") << "70000" << QByteArray("Large\t68.4 KB\t68.4 KB") << 0;
        QTest::newRow("one byte over") << "69999" << QByteArray("Large\t68.4 KB\t68.4 KB") << 3;
        QTest::newRow("far over") << "10 KB" << QByteArray("Large\t68.4 KB\t10.0 KB") << 3;
    }

    void monitorLimitsAndCheck()
    {
        QFETCH(QString, largeLimit);
        QFETCH(QByteArray, largeRow);
        QFETCH(int, checkStatus);
        writeFixtureTable();
        // Small gets a 1 GB limit that it is far below, so only Large can put --check over a
        // limit.
        QCOMPARE(runCli({QStringLiteral("rules"), QStringLiteral("s"), QStringLiteral("limit"), QStringLiteral("1 GB")}).exitCode, 0);
        QCOMPARE(runCli({QStringLiteral("rules"), QStringLiteral("l"), QStringLiteral("limit"), largeLimit}).exitCode, 0);

        const CliResult rows = runCli({QStringLiteral("monitor")});
        QCOMPARE(rows.exitCode, 0);
        QCOMPARE(lines(rows.out), (QStringList{QStringLiteral("Small\\tone\t2.93 KB\t1.00 GB"),
                                               QStringLiteral("Gone\t0 bytes\t"), QString::fromUtf8(largeRow)}));
        const CliResult check = runCli({QStringLiteral("monitor"), QStringLiteral("--check")});
        QCOMPARE(check.exitCode, checkStatus);
        // --check prints the same rows as plain monitor; only the exit status changes.
        QCOMPARE(check.out, rows.out);
    }

    void monitorWithCutTable()
    {
        // The table stops inside its second record. The complete first row is still printed, then
        // the read error is reported with status 1.
        writeFile(env->groupFile(), "\"One\",\"/nowhere/\",\"1\",\"3\"\r\n\"Two\",\"/x/");
        const CliResult result = runCli({QStringLiteral("monitor")});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray("One\t0 bytes\t\n"));
        QVERIFY(result.err.contains("62 -- Input past end of file"));
    }

    void startupSwitch()
    {
#ifndef SWEEPORA_APP_PATH
        QSKIP("the desktop program is not built (-DSWEEPORA_GUI=OFF): 'startup on' has no program to start");
#else
        // The command line the autostart entry must run: the desktop program's path, started in
        // monitor mode.
        const QString command = platform::monitorModeCommandLine(QStringLiteral(SWEEPORA_APP_PATH));
        const auto startupValue = [] {
            // startup also keeps a value under kProgramKey, and it must agree with the autostart
            // file after every switch.
            QString value = RegGetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue));
            return StripAtNul(value);
        };

        CliResult result = runCli({QStringLiteral("startup"), QStringLiteral("status")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray("off\n"));

        // Two rounds check that on works again after off, and that off removes the file each time.
        for (int round = 0; round < 2; ++round) {
            result = runCli({QStringLiteral("startup"), QStringLiteral("on")});
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.out, QByteArray("on\n"));
            QVERIFY(readFile(autostartFile()).contains("\nExec=" + command.toUtf8() + "\n"));
            QVERIFY(command.endsWith(QLatin1String("/sweepora -m")));
            QCOMPARE(startupValue(), QStringLiteral("1"));
            QCOMPARE(runCli({QStringLiteral("startup"), QStringLiteral("status")}).out, QByteArray("on\n"));

            result = runCli({QStringLiteral("startup"), QStringLiteral("off")});
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.out, QByteArray("off\n"));
            QVERIFY(!QFile::exists(autostartFile()));
            QCOMPARE(startupValue(), QStringLiteral("0"));
            QCOMPARE(runCli({QStringLiteral("startup"), QStringLiteral("status")}).out, QByteArray("off\n"));
        }
#endif
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("space with argument") << QStringList{"space", "/"};
        QTest::newRow("monitor with argument") << QStringList{"monitor", "x"};
        QTest::newRow("startup alone") << QStringList{"startup"};
        QTest::newRow("startup unknown") << QStringList{"startup", "maybe"};
        QTest::newRow("startup twice") << QStringList{"startup", "on", "off"};
    }

    void usage()
    {
        QFETCH(QStringList, args);
        const CliResult result = runCli(args);
        // Usage errors exit with status 2 and print nothing on standard output. None of them may
        // create the autostart entry, not even "startup on off".
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        QVERIFY(!QFile::exists(autostartFile()));
    }
};

QTEST_GUILESS_MAIN(TestCliSpace)
#include "tst_cli_space.moc"
