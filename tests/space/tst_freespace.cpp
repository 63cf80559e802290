// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GroupTable.h"
#include "engine/GroupUsage.h"
#include "space/DriveFigures.h"
#include "space/MFreeSpace.h"

#include "TestEnv.h"

#include <QProcess>
#include <QStorageInfo>
#include <QtTest>

#include <cmath>
#include <unistd.h>

using namespace sweepora;
using namespace sweepora::test;

class TestFreeSpace : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // A group folder holding `bytes` bytes in two files, one a level down.
    QString makeGroupFolder(const QString &name, int bytes)
    {
        // Splits the bytes between the two files so their sum is exactly `bytes` even when it is
        // odd: 99 gives 49 in "a" and 50 in "sub/b".
        const QString folder = env->makeDir(name);
        writeFile(folder + QStringLiteral("/a"), QByteArray(bytes / 2, 'a'));
        writeFile(folder + QStringLiteral("/sub/b"), QByteArray(bytes - bytes / 2, 'b'));
        // The folder is returned with a trailing slash, the same form as the other folder path
        // ("/gone/") written into the group table below.
        return folder + u'/';
    }

private slots:
    // Fixes the default locale to C so the number texts compared below, such as "17.35%", do not
    // depend on the machine's locale settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Each test gets a fresh environment that cleanup destroys, so a group table written by one
    // test is never seen by another; missingTableLeavesWastedUnknown relies on no table being
    // there.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // The rows imply used = total minus the larger of freeBlocks and available, free = available,
    // reserved = freeBlocks minus available (never below zero), all kept within total. For "ext4
    // with 5%", 1000 blocks with 700 free and 650 available give 300 used, 650 free and 50
    // reserved; the share base is 300 + 650 = 950, so 300/950 is 31.58% and df rounds it up to 32.
    void driveSpaceOf_data()
    {
        // Raw counts as the file system gives them: capacity, bytes in free
        // blocks, bytes the user may write; then the figures, and df's Use%
        // (used / (used + available), rounded up) for the same counts.
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("freeBlocks");
        QTest::addColumn<quint64>("available");
        QTest::addColumn<quint64>("used");
        QTest::addColumn<quint64>("free");
        QTest::addColumn<quint64>("reserved");
        QTest::addColumn<QString>("usedShare");
        QTest::addColumn<QString>("freeShare");
        QTest::addColumn<int>("dfUsePercent");

        // df -B1 /: 270553174016 17829203968 84916076544 18%; the reserve is
        // not used space, whatever its size.
        QTest::newRow("large reserve") << quint64(270553174016) << quint64(252723970048) << quint64(84916076544)
                                       << quint64(17829203968) << quint64(84916076544) << quint64(167807893504)
                                       << QStringLiteral("17.35%") << QStringLiteral("82.65%") << 18;
        QTest::newRow("ext4 with 5%") << quint64(1000 * 4096) << quint64(700 * 4096) << quint64(650 * 4096)
                                      << quint64(300 * 4096) << quint64(650 * 4096) << quint64(50 * 4096)
                                      << QStringLiteral("31.58%") << QStringLiteral("68.42%") << 32;
        QTest::newRow("no reserve") << quint64(8000) << quint64(2000) << quint64(2000)
                                    << quint64(6000) << quint64(2000) << quint64(0)
                                    << QStringLiteral("75.00%") << QStringLiteral("25.00%") << 75;
        // With nothing writable, all 950 non-reserved bytes are used, so the used share is 100%
        // even though 50 bytes sit in free blocks.
        QTest::newRow("reserve only left") << quint64(1000) << quint64(50) << quint64(0)
                                           << quint64(950) << quint64(0) << quint64(50)
                                           << QStringLiteral("100.00%") << QStringLiteral("0.00%") << 100;
        QTest::newRow("empty") << quint64(1000) << quint64(1000) << quint64(1000)
                               << quint64(0) << quint64(1000) << quint64(0)
                               << QStringLiteral("0.00%") << QStringLiteral("100.00%") << 0;
        // Some network file systems report more writable than free bytes:
        // what may be written is free, nothing is reserved.
        QTest::newRow("available above free") << quint64(1000) << quint64(300) << quint64(400)
                                              << quint64(600) << quint64(400) << quint64(0)
                                              << QStringLiteral("60.00%") << QStringLiteral("40.00%") << 60;
        // Free blocks beyond capacity are clamped: free cannot exceed total, so nothing counts as
        // used or reserved.
        QTest::newRow("free above capacity") << quint64(1000) << quint64(5000) << quint64(4000)
                                             << quint64(0) << quint64(1000) << quint64(0)
                                             << QStringLiteral("0.00%") << QStringLiteral("100.00%") << 0;
        // Beyond 32 bits: 5 TiB with a 5% reserve.
        QTest::newRow("5 TiB") << quint64(5) * (quint64(1) << 40) << quint64(3) * (quint64(1) << 40)
                               << quint64(3) * (quint64(1) << 40) - quint64(5) * (quint64(1) << 40) / 20
                               << quint64(2) * (quint64(1) << 40)
                               << quint64(3) * (quint64(1) << 40) - quint64(5) * (quint64(1) << 40) / 20
                               << quint64(5) * (quint64(1) << 40) / 20
                               << QStringLiteral("42.11%") << QStringLiteral("57.89%") << 43;
    }

    void driveSpaceOf()
    {
        QFETCH(quint64, total);
        QFETCH(quint64, freeBlocks);
        QFETCH(quint64, available);
        QFETCH(quint64, used);
        QFETCH(quint64, free);
        QFETCH(quint64, reserved);
        QFETCH(QString, usedShare);
        QFETCH(QString, freeShare);
        QFETCH(int, dfUsePercent);

        const DriveSpace drive = sweepora::driveSpaceOf(total, freeBlocks, available);
        QCOMPARE(drive.total, total);
        QCOMPARE(drive.used, used);
        QCOMPARE(drive.free, free);
        QCOMPARE(drive.reserved, reserved);
        // The three parts always add up to the capacity, in every row.
        QCOMPARE(drive.used + drive.free + drive.reserved, drive.total);
        // Shares are taken against used plus free, leaving the reserve out, as df does: for "5
        // TiB", 2 / 4.75 TiB is 42.11%, rounded up to 43.
        QCOMPARE(drive.shareBase(), used + free);
        QCOMPARE(sweepora::shareText(drive.used, drive.shareBase()), usedShare);
        QCOMPARE(sweepora::shareText(drive.free, drive.shareBase()), freeShare);
        // df's Use% is the used share rounded up to a whole per cent.
        const double percent = double(drive.used) / double(drive.shareBase()) * 100.0;
        // The small epsilon keeps an exact whole percent, such as 6000/8000 = 75 in "no reserve",
        // from being pushed up to 76 by floating-point error.
        QCOMPARE(int(std::ceil(percent - 1e-9)), dfUsePercent);
    }

    void unreadableDriveGivesNoShares()
    {
        // All-zero counts give a share base of 0, and shareText answers "n/a" instead of dividing
        // by it.
        const DriveSpace drive = sweepora::driveSpaceOf(0, 0, 0);
        QCOMPARE(drive.shareBase(), 0u);
        QCOMPARE(sweepora::shareText(drive.used, drive.shareBase()), QStringLiteral("n/a"));
    }

    // A file system of its own, looked at beside df: ext4 with 5% of its
    // blocks kept for the super-user, and tmpfs, which keeps none. Needs
    // root, and a loop device for the ext4 image.
    void figuresMatchDf_data()
    {
        QTest::addColumn<bool>("ext4");
        QTest::addColumn<quint64>("leastReserve");
        // 5% of the 16 MiB image, by integer division: 16777216 / 20 = 838860 bytes.
        QTest::newRow("ext4 with 5% reserved") << true << quint64(16 * 1024 * 1024 / 20);
        QTest::newRow("tmpfs, nothing reserved") << false << quint64(0);
    }

    void figuresMatchDf()
    {
        QFETCH(bool, ext4);
        QFETCH(quint64, leastReserve);
        if (::geteuid() != 0)
            QSKIP("mounting a file system needs root");
        // Returns an empty array on success and otherwise the trimmed error output, or "did not
        // finish" on a timeout or crash. Standard output is filled in whenever the program ended
        // normally, even if it then failed.
        const auto run = [](const QString &program, const QStringList &args, QByteArray *out = nullptr) {
            QProcess process;
            process.start(program, args);
            if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
                return QByteArray("did not finish");
            if (out)
                *out = process.readAllStandardOutput();
            return process.exitCode() == 0 ? QByteArray() : process.readAllStandardError().trimmed();
        };
        const QString mountPoint = env->makeDir(QStringLiteral("mnt"));
        QByteArray error;
        if (ext4) {
            // mkfs.ext4 often lives in an sbin folder that is not on a normal user's PATH, so
            // those folders are searched next.
            QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"));
            if (mkfs.isEmpty())
                mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"), {"/usr/sbin", "/sbin"});
            if (mkfs.isEmpty())
                QSKIP("mkfs.ext4 is not installed (e2fsprogs)");
            const QString image = env->root() + QStringLiteral("/ext4.img");
            // Forces a 16 MiB ext4 image in a plain file, with 4096-byte blocks and 5% of them
            // reserved.
            error = run(mkfs, {"-q", "-F", "-m", "5", "-b", "4096", image, "16M"});
            QVERIFY2(error.isEmpty(), error.constData());
            error = run(QStringLiteral("mount"), {"-o", "loop", image, mountPoint});
        } else {
            // A tmpfs needs no backing device, so any name will do as its source.
            error = run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=16M", "sweepora-test", mountPoint});
        }
        // A mount that fails, for example without loop devices, skips the test rather than failing
        // it.
        if (!error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("cannot mount a file system here: ") + QString::fromLocal8Bit(error)));
        // The guard unmounts on every way out, including the early return of a failing QVERIFY.
        const auto unmount = qScopeGuard([&] { run(QStringLiteral("umount"), {mountPoint}); });

        // Writing 3 MiB gives the used count a known floor, which is checked below.
        QVERIFY(writeFile(mountPoint + QStringLiteral("/data"), QByteArray(3 * 1024 * 1024, 'd')));
        ::sync();
        QByteArray dfOut;
        // The sync just before makes df and the queries after it see the same settled counts. -B1
        // makes df report bytes.
        error = run(QStringLiteral("df"), {"-B1", "--output=size,used,avail,pcent", mountPoint}, &dfOut);
        QVERIFY2(error.isEmpty(), error.constData());
        const QList<QByteArray> dfFields = dfOut.split('\n').value(1).simplified().split(' ');
        QCOMPARE(dfFields.size(), 4);

        // A path of a file inside the mount gives the figures of the file system it lives on.
        const DriveSpace drive = QueryDrive(mountPoint + QStringLiteral("/data"));
        QCOMPARE(drive.total, dfFields[0].toULongLong());
        QCOMPARE(drive.used, dfFields[1].toULongLong());
        QCOMPARE(drive.free, dfFields[2].toULongLong());
        QVERIFY(drive.used >= 3u * 1024 * 1024);
        QCOMPARE(drive.used + drive.free + drive.reserved, drive.total);
        const double percent = double(drive.used) / double(drive.shareBase()) * 100.0;
        // Here df's percentage text, such as "18%", is compared directly, with no epsilon.
        QCOMPARE(QByteArray::number(int(std::ceil(percent))) + '%', dfFields[3]);

        // The reserve is the free blocks the user may not write: on ext4 the
        // 5% that mkfs kept and what ext4 holds back on its own.
        QByteArray statOut;
        // %S is the fundamental block size, %f the free blocks and %a the blocks available to an
        // unprivileged user.
        error = run(QStringLiteral("stat"), {"-f", "-c", "%S %f %a", mountPoint}, &statOut);
        QVERIFY2(error.isEmpty(), error.constData());
        const QList<QByteArray> blocks = statOut.simplified().split(' ');
        QCOMPARE(blocks.size(), 3);
        // The reserve must be exactly the free blocks that the user may not write, turned into
        // bytes.
        QCOMPARE(drive.reserved, (blocks[1].toULongLong() - blocks[2].toULongLong()) * blocks[0].toULongLong());
        if (leastReserve == 0)
            QCOMPARE(drive.reserved, 0u);
        else
            QVERIFY2(drive.reserved >= leastReserve, qPrintable(QString::number(drive.reserved)));
    }

    void countsOfTheTestFolderDrive()
    {
        // Checks a drive whose counts are not known in advance only for consistency and against
        // QStorageInfo.
        const DriveSpace drive = QueryDrive(env->root());
        QVERIFY(drive.total > 0);
        QVERIFY(drive.free <= drive.total);
        QCOMPARE(drive.used + drive.free + drive.reserved, drive.total);
        // Exact bytes, as the file system's own statistics give them.
        const QStorageInfo storage(env->root());
        QCOMPARE(drive.total, quint64(storage.bytesTotal()));
        // The separate queries agree on the capacity, which does not move.
        QCOMPARE(GetDriveTotal(env->root()), drive.total);
        // A path below the test root gives the same capacity as the root itself.
        QCOMPARE(GetDriveTotal(env->root() + QStringLiteral("/home")), drive.total);
        const std::uint64_t used = GetDriveUsed(env->root());
        const std::uint64_t free = GetDriveFree(env->root());
        // Used and free are not compared with the full query's figures, since other activity on
        // the drive can change them between calls.
        QVERIFY(used > 0 && used <= drive.total);
        QVERIFY(free <= drive.total);
    }

    void emptyPathMeansCurrentFolder()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(env->root()));
        const DriveSpace current = QueryDrive(QString());
        // The current folder is restored before any check, so a failing compare cannot leave it
        // changed for later tests.
        QDir::setCurrent(before);
        QCOMPARE(current.total, QueryDrive(env->root()).total);
        QVERIFY(current.total > 0);
    }

    void missingPathGivesZero()
    {
        const QString missing = env->root() + QStringLiteral("/no/such/folder");
        // The query is expected to emit this warning; ignoreMessage keeps it from being reported
        // as unexpected output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot read the size")));
        const DriveSpace drive = QueryDrive(missing);
        QCOMPARE(drive.total, 0u);
        QCOMPARE(drive.used, 0u);
        QCOMPARE(drive.free, 0u);
    }

    void shareText_data()
    {
        // A negative part stands for an unknown value and is turned into an empty optional below.
        QTest::addColumn<qint64>("part"); // -1: unknown
        QTest::addColumn<quint64>("total");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << qint64(4127) << quint64(10000) << QStringLiteral("41.27%");
        QTest::newRow("rounded") << qint64(1) << quint64(3) << QStringLiteral("33.33%");
        QTest::newRow("whole") << qint64(5) << quint64(5) << QStringLiteral("100.00%");
        QTest::newRow("nothing") << qint64(0) << quint64(5) << QStringLiteral("0.00%");
        // Shares are not capped at 100%.
        QTest::newRow("more than the drive") << qint64(123456) << quint64(100) << QStringLiteral("123456.00%");
        QTest::newRow("total of 0") << qint64(0) << quint64(0) << QStringLiteral("n/a");
        QTest::newRow("unknown part") << qint64(-1) << quint64(100) << QStringLiteral("n/a");
    }

    void shareText()
    {
        QFETCH(qint64, part);
        QFETCH(quint64, total);
        QFETCH(QString, expected);
        const std::optional<std::uint64_t> known =
            part < 0 ? std::nullopt : std::optional<std::uint64_t>(std::uint64_t(part));
        QCOMPARE(sweepora::shareText(known, total), expected);
    }

    void wastedSumOverTheGroups()
    {
        // Sizes chosen so every sum is distinct: 3000, 500 and 70.
        const QString alpha = makeGroupFolder(QStringLiteral("alpha"), 3000);
        const QString beta = makeGroupFolder(QStringLiteral("beta"), 500);
        const QString gamma = makeGroupFolder(QStringLiteral("gamma"), 70);
        // A folder that does not exist adds nothing; a repeated key counts
        // once, with the folder of its last line.
        QVERIFY(SaveGroups({{QStringLiteral("Alpha"), alpha, QStringLiteral("a"), QStringLiteral("3")},
                            {QStringLiteral("Missing"), env->root() + QStringLiteral("/gone/"),
                             QStringLiteral("m"), QStringLiteral("4")},
                            {QStringLiteral("Beta"), beta, QStringLiteral("b"), QStringLiteral("5")},
                            {QStringLiteral("Beta again"), gamma, QStringLiteral("b"), QStringLiteral("6")}})
                 .number == GroupFileError::None);

        const DriveFigures figures = computeDriveFigures();
        QVERIFY(!figures.tableError);
        QVERIFY(figures.wasted);
        // 3000 from alpha plus 70 from gamma; beta's 500 is not counted.
        QCOMPARE(*figures.wasted, 3000u + 70u);
        QVERIFY(figures.drive.total > 0);
        QCOMPARE(figures.drive.used + figures.drive.free + figures.drive.reserved, figures.drive.total);
        // The figures are those of the drive holding "/".
        QCOMPARE(figures.drive.total, QueryDrive(QStringLiteral("/")).total);
    }

    void cutTableCountsItsCompleteRecords()
    {
        const QString alpha = makeGroupFolder(QStringLiteral("alpha"), 1234);
        const QString beta = makeGroupFolder(QStringLiteral("beta"), 99);
        QByteArray bytes = serializeGroups({{QStringLiteral("Alpha"), alpha, QStringLiteral("a"), QStringLiteral("3")}});
        // Appends a record that stops after its folder, with no further fields and no line end,
        // cutting the table short.
        bytes += "\"Beta\",\"" + beta.toUtf8() + "\"";
        writeFile(env->groupFile(), bytes);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cut short")));
        const DriveFigures figures = computeDriveFigures();
        // The cut is reported as an error, yet the complete records before it are still summed, so
        // only alpha's 1234 bytes count and beta's 99 do not.
        QCOMPARE(figures.tableError.number, int(GroupFileError::InputPastEnd));
        QVERIFY(figures.wasted);
        QCOMPARE(*figures.wasted, 1234u);
    }

    void missingTableLeavesWastedUnknown()
    {
        // With no table written in this fresh environment, reading it must warn about the missing
        // file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("53 -- File not found")));
        const DriveFigures figures = computeDriveFigures();
        QCOMPARE(figures.tableError.number, int(GroupFileError::FileNotFound));
        // A missing table leaves wasted empty, shown as "n/a", while the drive is still measured.
        QVERIFY(!figures.wasted);
        QCOMPARE(sizeText(figures.wasted), QStringLiteral("n/a"));
        QVERIFY(figures.drive.total > 0);
        QVERIFY(!QFile::exists(env->groupFile())); // the window does not write the table
    }

    void headingNamesTheRoot()
    {
        QCOMPARE(driveHeading(), QStringLiteral("Drive Statistics for /"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestFreeSpace)
#include "tst_freespace.moc"
