// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppFiles.h"
#include "core/Helpers.h"

#include "TestEnv.h"
#include "engine/Fixtures.h"

#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Tests the command-line program's list, used and clean verbs by running the built binary as a
// separate process against a fresh temporary environment for each test. Each test writes a group
// table of quoted CSV lines, runs the binary, and checks the exit code, standard output, standard
// error, the files left and the deleted-files report. runCliAs runs the binary under setpriv to
// cover folders another user may not read or delete, and those cases skip unless the test runs as
// root. Cases ending in _data supply rows for the case of the same name. groupLine builds one
// table line: name, path, key and a fixed "3", each quoted and ended by CR LF; for example ("G",
// "/tmp/g/", "k") gives "G","/tmp/g/","k","3" and CR LF, and an empty path gives a key with no
// folder.
QByteArray groupLine(const QString &name, const QString &path, const QString &key)
{
    return QStringLiteral("\"%1\",\"%2\",\"%3\",\"3\"\r\n").arg(name, path, key).toUtf8();
}

QString timeText(const QDateTime &time)
{
    // Turns a Qt time into the program's file-time value through whole seconds since the Unix
    // epoch, then into its text. The expected creation column is then formatted the way the list
    // verb formats it, with sub-second parts dropped.
    return FileTimeText(fileTimeFromUnix(time.toSecsSinceEpoch()));
}

// Runs the command line with `args` as another user (root only).
CliResult runCliAs(uid_t user, const QStringList &args)
{
    QProcess process;
    // setpriv sets the real and effective user and group ids to `user` and clears the
    // supplementary groups before starting the binary, so the run can reach only what that user
    // may. Callers check for root and setpriv first and skip otherwise.
    process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(user),
                                                         QStringLiteral("--regid=%1").arg(user),
                                                         QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                                         QStringLiteral(SWEEPORA_CLI_PATH)}
                      + args);
    process.closeWriteChannel();
    // Waits up to two minutes. A run that does not end normally reports -1, so a crash cannot pass
    // as exit code 0, 1 or 2.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

class TestCliEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    // The tree is removed while env is still alive, because env->root() needs it; only then is the
    // environment released.
    void cleanup()
    {
        removeTree(env->root());
        env.reset();
    }

    void listPrintsRowsThenStatusTexts()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        // Only a, b and sub/tab\there are expected as rows (three of them). The total of 34 bytes
        // is 10 + 20 + 3 plus the 1 byte of desktop.ini, with zero adding nothing. The folder
        // empty/ holds no file.
        buildTree(root, {"a=10", "b=20", "empty/", "zero=0", "sub/tab\there=3", "desktop.ini=1"});
        // These fixed UTC times make the access and modification columns literal text in the
        // expected rows: "9:05 3/7/2000" and "14:30 12/25/1999", as hour:minute month/day/year.
        const QDateTime modified(QDate(1999, 12, 25), QTime(14, 30), Qt::UTC);
        const QDateTime accessed(QDate(2000, 3, 7), QTime(9, 5), Qt::UTC);
        QStringList rows;
        for (const char *name : {"a", "b", "sub/tab\there"}) {
            QString path = root + u'/' + QLatin1String(name);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(accessed, QFileDevice::FileAccessTime));
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
            f.close();
            const QFileInfo info(path);
            // The creation column uses the birth time where the file system records one, else the
            // time of the last metadata change. The expected row is built the same way.
            const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
            // Fields are name, size, created, accessed, modified and full path. A tab in a name or
            // path is printed as backslash-t, so every row keeps six tab-separated fields.
            // path.replace changes path in place, after fileName() has already been taken from
            // info.
            rows << QStringLiteral("%1\t%2 bytes\t%3\t9:05 3/7/2000\t14:30 12/25/1999\t%4")
                        .arg(info.fileName().replace(u'\t', QLatin1String("\\t")))
                        .arg(info.size())
                        .arg(timeText(created), path.replace(u'\t', QLatin1String("\\t")));
        }
        writeFile(env->groupFile(), groupLine("G", root + u'/', "k"));

        const CliResult result = runCli({QStringLiteral("list"), QStringLiteral("k")});
        QCOMPARE(result.exitCode, 0);
        QStringList lines = QString::fromUtf8(result.out).split(u'\n');
        // Splitting on '\n' leaves an empty last item when the output ends in a line break.
        // Removing it leaves three rows and two status lines.
        QCOMPARE(lines.takeLast(), QString()); // the output ends with a line break
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(3), QStringLiteral("7 Files found in 3 Directories"));
        QCOMPARE(lines.at(4), QStringLiteral("Size of files found under ") + root + QStringLiteral("/ = 34 bytes"));
        QStringList printed = lines.mid(0, 3);
        // Rows from the top folder come before rows from its sub-folders, so the row from sub must
        // be third. The order of a and b is not checked, so both lists are sorted before they are
        // compared.
        QVERIFY(printed.last().startsWith(QLatin1String("tab\\there"))); // sub-folders come last
        printed.sort();
        rows.sort();
        QCOMPARE(printed, rows);
    }

    void listRefusesUnknownKeys_data()
    {
        QTest::addColumn<QByteArray>("table");
        // Every row must give the same message and exit 1 with nothing on standard output: a table
        // without k, a k whose path is empty, and no table at all.
        QTest::newRow("no such key") << groupLine("G", "/nowhere/", "other");
        QTest::newRow("key without a path") << groupLine("G", "", "k");
        QTest::newRow("no group table") << QByteArray();
    }

    void listRefusesUnknownKeys()
    {
        QFETCH(QByteArray, table);
        // For the "no group table" row nothing is written, so the run finds no group file.
        if (!table.isEmpty())
            writeFile(env->groupFile(), table);
        const CliResult result = runCli({QStringLiteral("list"), QStringLiteral("k")});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QByteArray("No group has the key k\n"));
        QCOMPARE(result.out, QByteArray());
    }

    void listAsAnotherUserSkipsUnreadableFolders()
    {
        if (!runningAsRoot() || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("needs root and setpriv to act as another user");
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"seen=4", "closed/secret=9"});
        // Mode 0711 on the root lets the other user pass through to the group folder without
        // listing the root. Mode 0700 keeps closed/ unreadable to that user.
        QVERIFY(changeMode(env->root(), 0711));
        QVERIFY(changeMode(root + QStringLiteral("/closed"), 0700));
        writeFile(env->groupFile(), groupLine("G", root + u'/', "k"));
        // The configuration folders and the group table become readable to others, so the run
        // under the other user can load the table through the same paths.
        for (const QString &dir : {env->root() + QStringLiteral("/config"), env->configDir(),
                                   env->configDir() + QStringLiteral("/System")})
            QVERIFY(changeMode(dir, 0755));
        QVERIFY(changeMode(env->groupFile(), 0644));

        const CliResult result = runCliAs(otherUser, {QStringLiteral("list"), QStringLiteral("k")});
        // The rows that could be read, and a failure that names the folder.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("Group k: 1 folder could not be read, such as "), result.err.constData());
        QVERIFY(result.err.contains("/closed/"));
        const QList<QByteArray> lines = result.out.split('\n');
        // The trailing line break leaves an empty last item, so four items means three lines: the
        // one row for seen, the counts and the total. The 9 bytes of secret are not counted.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(0).startsWith("seen\t4 bytes\t"));
        QCOMPARE(lines.at(1), QByteArray("2 Files found in 2 Directories"));
        QVERIFY(lines.at(2).endsWith(" = 4 bytes"));
    }

    void usedAsAnotherUserAddsUpEveryShare()
    {
        if (!runningAsRoot() || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("needs root and setpriv to act as another user");
        // Several sub-folders, walked side by side: every readable file is
        // counted once, and the unreadable folders of different branches
        // are all reported.
        const QString root = env->makeDir(QStringLiteral("g"));
        // Readable files add up to 1 + 10 + 20 + 30 + 5 + 4 = 70 bytes. The two files of 100 bytes
        // sit under the closed folders, so they are neither counted nor reachable, and two folders
        // are reported.
        buildTree(root, {"top=1", "a/x=10", "a/closed/s=100", "b/y=20", "b/deep/closed/s=100", "c/z=30",
                         "c/deep/er/w=5", "d/e/f/g/h=4"});
        QVERIFY(changeMode(env->root(), 0711));
        // The two closed folders lie at different depths of different branches, so both branches
        // must report their failure.
        for (const char *closed : {"/a/closed", "/b/deep/closed"})
            QVERIFY(changeMode(root + QLatin1String(closed), 0700));

        const CliResult result = runCliAs(otherUser, {QStringLiteral("used"), root});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray("70\t70 bytes\n"));
        QVERIFY2(result.err.startsWith("2 folders could not be read, such as "), result.err.constData());
    }

    void usedPrintsBytesAndSizeText_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<qint64>("sparse");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("small tree, dotted folder skipped")
            << QStringList{"a=10", "b=20", "sub/c=5", ".hidden/d=100", ".profile=7"} << qint64(0)
            << QByteArray("42\t42 bytes\n");
        QTest::newRow("empty") << QStringList{} << qint64(0) << QByteArray("0\t0 bytes\n");
        // 6 << 30 is 6,442,450,944 bytes for the sparse file, plus 1 for a, giving 6,442,450,945.
        // The total is above 2^32, and the size text then gives GB with two decimals and the byte
        // count grouped by commas.
        QTest::newRow("beyond 4 GiB") << QStringList{"a=1"} << (qint64(6) << 30)
                                      << QByteArray("6442450945\t6.00 GB (6,442,450,945 bytes)\n");
    }

    void usedPrintsBytesAndSizeText()
    {
        QFETCH(QStringList, tree);
        QFETCH(qint64, sparse);
        QFETCH(QByteArray, out);
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, tree);
        if (sparse) {
            QFile file(root + QStringLiteral("/sparse"));
            // resize lengthens the new empty file without writing data. The expected total shows
            // that used adds up this length.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(sparse));
        }
        const CliResult result = runCli({QStringLiteral("used"), root});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, out);
    }

    // A path the sum refuses: the refusal is printed once, nothing on
    // standard output, exit 1.
    void usedRefusesWithOneMessage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("\"%1\" is not a folder\n");
        QTest::newRow("a relative path") << QStringLiteral("relative")
                                         << QStringLiteral("\"%1\" is not a full path starting with \"/\"\n");
    }

    void usedRefusesWithOneMessage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The default path is relative, for the "relative" row; the "file" row replaces it with
        // the full path of a plain file.
        QString path = QStringLiteral("some/folder");
        if (kind == QLatin1String("file")) {
            path = env->root() + QStringLiteral("/plain");
            QVERIFY(writeFile(path, "12345"));
        }
        const CliResult result = runCli({QStringLiteral("used"), path});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        // The whole of standard error is compared with the one filled-in message, so the refusal
        // must appear exactly once.
        QCOMPARE(QString::fromUtf8(result.err), message.arg(path));
    }

    void cleanRunsAndStartsTheReportAfresh_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("leftInOne");
        QTest::addColumn<QStringList>("leftInTwo");
        QTest::newRow("all groups") << QStringList{"clean", "--all", "--yes"} << QStringList{} << QStringList{};
        // Cleaning only two leaves f and the folder sub in one. In the other rows sub goes too, so
        // empty folders are removed.
        QTest::newRow("one named group") << QStringList{"clean", "two", "--yes"} << QStringList{"f", "sub"}
                                         << QStringList{};
        QTest::newRow("both named") << QStringList{"clean", "--yes", "one", "two"} << QStringList{} << QStringList{};
    }

    void cleanRunsAndStartsTheReportAfresh()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, leftInOne);
        QFETCH(QStringList, leftInTwo);
        const QString one = env->makeDir(QStringLiteral("one"));
        const QString two = env->makeDir(QStringLiteral("two"));
        buildTree(one, {"f=3", "sub/"});
        buildTree(two, {"g=4"});
        // The None group has a key but no path and is never named, so --all must pass over it
        // without failing.
        writeFile(env->groupFile(), groupLine("One", one + u'/', "one") + groupLine("Two", two + u'/', "two")
                                        + groupLine("None", "", "none"));
        // An earlier report is written first, so the test can show that the run starts the report
        // afresh rather than appending to it.
        writeFile(reportPath(), "an earlier run\r\n");

        const CliResult result = runCli(args);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromUtf8(result.out), QStringLiteral("Operation Complete\n") + reportPath() + u'\n');
        QCOMPARE(QDir(one).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), leftInOne);
        QCOMPARE(QDir(two).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), leftInTwo);
        // Each report line is a full file path, padding, the size, "Bytes" and CR LF. Only files
        // appear in it: the removed folder sub is never listed.
        QByteArray expected = "";
        if (leftInOne.isEmpty())
            expected += QFile::encodeName(one) + "/f          3 Bytes\r\n";
        expected += QFile::encodeName(two) + "/g          4 Bytes\r\n";
        // The temporary folder's name has a fixed length, so the padding is known.
        QCOMPARE(readFile(reportPath()).replace(' ', ""), expected.replace(' ', ""));
        QVERIFY(!readFile(reportPath()).contains("earlier"));
    }

    // A plan saved by a dry run is carried out exactly: what appeared since
    // is left and said.
    void cleanCarriesOutASavedPlan()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"a=3", "sub/b=4"});
        writeFile(env->groupFile(), groupLine("G", root + u'/', "k"));
        const QString plan = env->root() + QStringLiteral("/plan");
        // The dry run deletes nothing. It reports 2 files of 3 + 4 = 7 bytes and saves them as a
        // plan.
        const CliResult dry = runCli({QStringLiteral("clean"), QStringLiteral("--dry-run"), QStringLiteral("k"),
                                      QStringLiteral("--save-plan"), plan});
        QCOMPARE(dry.exitCode, 0);
        QVERIFY(dry.out.contains("Would delete\tk\t2 files\t7 bytes\n"));

        // This file was made after the plan, so the plan does not hold it. The run must leave it,
        // print it as changed since the question and count 1 such entry.
        buildTree(root, {"later=5"});
        const CliResult run = runCli({QStringLiteral("clean"), QStringLiteral("--yes"), QStringLiteral("--plan"), plan});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(remaining(root), QStringList{"later"});
        QVERIFY2(run.out.contains("Left\t" + QFile::encodeName(root) + "/later\tchanged since the question\n"),
                 run.out.constData());
        QVERIFY(run.out.contains("Changed since the question\tk\t1\n"));
        // The report holds just the two planned files, a and sub/b.
        QCOMPARE(readFile(reportPath()).count('\n'), 2);
    }

    // A plan that cannot be carried out as made is refused; nothing goes.
    void cleanRefusesPlans_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        // The first column is either literal file content ("not a plan") or a marker telling the
        // test what to do to a real saved plan: flip one bit, give it away, or remove it.
        QTest::newRow("no plan") << QByteArray("not a plan\n") << "is not a cleaning plan";
        QTest::newRow("damaged") << QByteArray("flip") << "is a damaged cleaning plan";
        QTest::newRow("another user's") << QByteArray("chown") << "is another user's cleaning plan";
        QTest::newRow("missing") << QByteArray("remove") << "cannot be read";
    }

    void cleanRefusesPlans()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        if (content == "chown" && !runningAsRoot())
            QSKIP("giving the plan to another user needs root");
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"a=3"});
        writeFile(env->groupFile(), groupLine("G", root + u'/', "k"));
        const QString plan = env->root() + QStringLiteral("/plan");
        QCOMPARE(runCli({QStringLiteral("clean"), QStringLiteral("--dry-run"), QStringLiteral("k"),
                         QStringLiteral("--save-plan"), plan})
                     .exitCode,
                 0);
        QByteArray bytes = readFile(plan);
        if (content == "flip")
            bytes[bytes.size() - 40] = char(bytes[bytes.size() - 40] ^ 0x10);
        else if (content == "chown")
            QVERIFY(changeOwner(plan, otherUser, otherUser));
        else if (content == "remove")
            QVERIFY(QFile::remove(plan));
        else
            bytes = content;
        // Only the bit-flip and literal rows rewrite the file. The chown row keeps the real plan's
        // bytes, and the remove row leaves no file to read.
        if (content == "flip" || content.startsWith("not"))
            QVERIFY(writeFile(plan, bytes));
        const CliResult run = runCli({QStringLiteral("clean"), QStringLiteral("--plan"), plan, QStringLiteral("--yes")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(why.toUtf8()), run.err.constData());
        // In every row the run refuses before deleting anything, so a stays.
        QCOMPARE(remaining(root), QStringList{"a"});
    }

    void cleanPlanOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("plan with keys") << QStringList{"clean", "--plan", "p", "k", "--yes"};
        QTest::newRow("plan without a file") << QStringList{"clean", "--yes", "--plan"};
        QTest::newRow("save without a dry run") << QStringList{"clean", "k", "--save-plan", "p"};
    }

    void cleanPlanOptions()
    {
        QFETCH(QStringList, args);
        // Exit code 2 marks a misuse of the options, unlike the 1 of a refused or failed run.
        QCOMPARE(runCli(args).exitCode, 2);
    }

    // The minimum age of the shared temporary folders is read from the
    // settings file the user edits.
    void cleanObeysTheSharedMinimumAgeSetting_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("left");
        // With no settings file the default of 10 days applies: the 15-day file goes and the 5-day
        // file stays. With 20 days both are too young and stay, and with 0 both go.
        QTest::newRow("default 10 days") << QByteArray() << QStringList{"5days"};
        QTest::newRow("20 days") << QByteArray("[General]\nSharedTempMinimumAgeDays=20\n")
                                 << QStringList{"15days", "5days"};
        QTest::newRow("none") << QByteArray("[General]\nSharedTempMinimumAgeDays=0\n") << QStringList{};
    }

    void cleanObeysTheSharedMinimumAgeSetting()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, left);
        const QString shared = env->makeDir(QStringLiteral("shared"));
        buildTree(shared, {"5days=1", "15days=2"});
        // Mode 01777 is the world-writable, sticky mode of a shared temporary folder such as /tmp.
        QVERIFY(changeMode(shared, 01777));
        for (const auto &[name, days] : {std::pair{"/5days", 5}, std::pair{"/15days", 15}}) {
            QFile file(shared + QLatin1String(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Both modification and access times are set back, so the file is that many days old
            // by either measure.
            const QDateTime then = QDateTime::currentDateTime().addDays(-days);
            QVERIFY(file.setFileTime(then, QFileDevice::FileModificationTime));
            QVERIFY(file.setFileTime(then, QFileDevice::FileAccessTime));
        }
        if (!settings.isEmpty())
            QVERIFY(writeFile(env->configDir() + QStringLiteral("/settings.ini"), settings));
        writeFile(env->groupFile(), groupLine("Shared", shared + u'/', "s"));

        const CliResult result = runCli({QStringLiteral("clean"), QStringLiteral("s"), QStringLiteral("--yes")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), left);
    }

    // A report in the place of which stands a link, a FIFO or nothing usable:
    // the groups are cleaned, nothing is written through the link, and the
    // run says that it went without its report (exit 1).
    // A stop signal in the middle of a run: the entry in hand is finished,
    // the report names exactly the files that are gone, and the run says
    // "Stopped" with its totals and exits 1.
    void cleanStoppedBySignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C (SIGINT)") << SIGINT;
        QTest::newRow("log-out (SIGTERM)") << SIGTERM;
        QTest::newRow("closed terminal (SIGHUP)") << SIGHUP;
    }

    void cleanStoppedBySignal()
    {
        QFETCH(int, signal);
        const QString root = env->makeDir(QStringLiteral("many"));
        const QByteArray rootBytes = QFile::encodeName(root);
        QSet<QByteArray> made;
        // 40 folders of 1500 one-byte files make 60,000 files, so the clean is still running when
        // the signal arrives. The files are made with plain open and write calls.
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
        writeFile(env->groupFile(), groupLine("Many", root + u'/', "k"));

        QProcess process;
        process.start(QStringLiteral(SWEEPORA_CLI_PATH), {QStringLiteral("clean"), QStringLiteral("k"), QStringLiteral("--yes")});
        QVERIFY(process.waitForStarted());
        process.closeWriteChannel();
        // The first batch of the report is written: the run is under way.
        while (QFileInfo(reportPath()).size() == 0 && process.state() == QProcess::Running)
            QTest::qWait(5);
        QVERIFY2(process.state() == QProcess::Running, "the run ended before it could be stopped");
        // The signal goes to the program's process id directly.
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(120000));
        // A normal exit with code 1, rather than a death by the signal, shows that the program
        // catches the signal, finishes the entry in hand and ends by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);

        // gone is every file made minus those still present. At least one must be gone for the
        // stop to have happened mid-run.
        QSet<QByteArray> gone = made;
        for (const QString &left : remaining(root))
            gone.remove(rootBytes + '/' + QFile::encodeName(left));
        QVERIFY2(gone.size() < made.size(), "the run was not stopped");
        QSet<QByteArray> reported;
        for (QByteArray line : readFile(reportPath()).split('\n')) {
            if (line.isEmpty())
                continue;
            // The report is split on '\n', so each line still ends in the '\r' of its CR LF. The
            // size suffix and that '\r' are chopped, and the padding is trimmed, leaving the bare
            // path.
            QVERIFY(line.endsWith(" 1 Bytes\r"));
            line.chop(int(qstrlen(" 1 Bytes\r")));
            reported.insert(line.trimmed());
        }
        QCOMPARE(reported.size(), gone.size());
        QVERIFY(reported == gone);
        const QByteArray totals = QByteArray::number(gone.size());
        // Every file is one byte, so the count of files and the count of bytes are the same
        // number.
        QCOMPARE(process.readAllStandardOutput(),
                 "Stopped\t" + totals + " files\t" + totals + " bytes\n" + QFile::encodeName(reportPath()) + '\n');
    }

    void cleanWithoutItsReport_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("report is a link") << QStringLiteral("link");
        QTest::newRow("report is a FIFO") << QStringLiteral("fifo");
        QTest::newRow("data folder unusable") << QStringLiteral("no folder");
    }

    void cleanWithoutItsReport()
    {
        QFETCH(QString, kind);
        const QString one = env->makeDir(QStringLiteral("one"));
        buildTree(one, {"f=3"});
        writeFile(env->groupFile(), groupLine("One", one + u'/', "one"));
        const QString target = env->root() + QStringLiteral("/precious");
        QVERIFY(writeFile(target, "keep me"));
        QString named = reportPath();
        if (kind == QLatin1String("link")) {
            // With the report path a link to precious, the final check that precious still reads
            // "keep me" shows that nothing was written through the link.
            QVERIFY(QFile::link(target, reportPath()));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {reportPath()}), 0);
        } else {
            // XDG_DATA_HOME is pointed at a plain file, so no data folder can exist under it. The
            // error must name that path.
            named = env->root() + QStringLiteral("/data-file");
            QVERIFY(writeFile(named, "x"));
            qputenv("XDG_DATA_HOME", QFile::encodeName(named));
        }
        const CliResult result = runCli({QStringLiteral("clean"), QStringLiteral("--all"), QStringLiteral("--yes")});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray("Operation Complete\n"));
        // Either wording is accepted, depending on whether the report itself or the data folder
        // could not be used.
        QVERIFY2(result.err.contains("deleted-files report") || result.err.contains("XDG_DATA_HOME"), result.err.constData());
        QVERIFY2(result.err.contains(QFile::encodeName(named)), result.err.constData());
        QVERIFY(!QFile::exists(one + QStringLiteral("/f")));
        QCOMPARE(readFile(target), QByteArray("keep me"));
    }

    void cleanRefuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        // Without a terminal and without --yes the run refuses with exit 1. An unknown key among
        // good ones refuses the whole run, so one is not cleaned either. The usage errors exit 2,
        // and their messages are not compared.
        QTest::newRow("no terminal, no --yes") << QStringList{"clean", "--all"} << 1
                                               << QByteArray("sweepora-cli: 'clean' asks before deleting; without a terminal, give --yes\n");
        QTest::newRow("unknown key") << QStringList{"clean", "one", "nokey", "--yes"} << 1
                                     << QByteArray("No group has the key nokey\n");
        QTest::newRow("nothing named") << QStringList{"clean", "--yes"} << 2 << QByteArray();
        QTest::newRow("--all with keys") << QStringList{"clean", "--all", "one"} << 2 << QByteArray();
        QTest::newRow("unknown option") << QStringList{"clean", "--force"} << 2 << QByteArray();
    }

    void cleanRefuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        const QString one = env->makeDir(QStringLiteral("one"));
        buildTree(one, {"f=3"});
        writeFile(env->groupFile(), groupLine("One", one + u'/', "one"));
        writeFile(reportPath(), "an earlier run\r\n");
        const CliResult result = runCli(args);
        QCOMPARE(result.exitCode, exitCode);
        if (!err.isEmpty())
            QCOMPARE(result.err, err);
        QVERIFY(QFile::exists(one + QStringLiteral("/f")));
        // The earlier report is untouched in every row, so a refused run never starts a new
        // report.
        QCOMPARE(readFile(reportPath()), QByteArray("an earlier run\r\n"));
    }

    void cleanAsksOnATerminal_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("cleaned");
        QTest::newRow("yes") << QByteArray("y\n") << true;
        QTest::newRow("no") << QByteArray("n\n") << false;
        // Only "y" cleans. "n" and a bare Enter both refuse with exit 1, so no answer counts as
        // no.
        QTest::newRow("just Enter") << QByteArray("\n") << false;
    }

    void cleanAsksOnATerminal()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, cleaned);
        if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
            QSKIP("script(1) is needed to give the command a terminal");
        const QString one = env->makeDir(QStringLiteral("one"));
        buildTree(one, {"f=3"});
        writeFile(env->groupFile(), groupLine("One", one + u'/', "one"));

        QProcess process;
        // script gives the binary a pseudo-terminal, so it asks instead of needing --yes. -q keeps
        // script quiet, -e returns the command's exit code, -c gives the command, and the log goes
        // to /dev/null. The single quotes keep a build path with spaces together in the shell.
        process.start(QStringLiteral("script"),
                      {QStringLiteral("-qec"), QStringLiteral("'%1' clean one").arg(QStringLiteral(SWEEPORA_CLI_PATH)),
                       QStringLiteral("/dev/null")});
        QVERIFY(process.waitForStarted());
        process.write(answer);
        QVERIFY(process.waitForFinished(60000));
        const QByteArray screen = process.readAllStandardOutput();
        QVERIFY2(screen.contains("DELETE ALERT") && screen.contains("WARNING:")
                     && screen.contains("Do you wish to delete all the files on the selected Folders?"),
                 screen.constData());
        QCOMPARE(process.exitCode(), cleaned ? 0 : 1);
        QCOMPARE(QFile::exists(one + QStringLiteral("/f")), !cleaned);
    }

    void cleanAsAnotherUserLeavesWhatItMayNotDelete()
    {
        if (!runningAsRoot() || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("needs root and setpriv to act as another user");
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"mine=2", "ro/f=3", "closed/secret=9", "own/x=1"});
        QVERIFY(changeMode(env->root(), 0711));
        // The other user gets the group folder, mine, own and own/x. ro, ro/f and closed stay
        // root's.
        for (const char *path : {"", "/mine", "/own", "/own/x"})
            QVERIFY(changeOwner(root + QLatin1String(path), otherUser, otherUser));
        QVERIFY(changeMode(root + QStringLiteral("/ro/f"), 0444));  // a read-only file...
        QVERIFY(changeMode(root + QStringLiteral("/ro"), 0555));    // ...in a folder the user may not write
        QVERIFY(changeMode(root + QStringLiteral("/closed"), 0700)); // and one the user may not read
        writeFile(env->groupFile(), groupLine("G", root + u'/', "k"));
        for (const QString &dir : {env->root() + QStringLiteral("/config"), env->configDir(),
                                   env->configDir() + QStringLiteral("/System")})
            QVERIFY(changeMode(dir, 0755));
        QVERIFY(changeMode(env->groupFile(), 0644));
        // The data folder is given to the other user so the run can write its report there; the
        // report is checked at the end.
        QDir().mkpath(env->dataDir());
        QVERIFY(changeMode(env->root() + QStringLiteral("/data"), 0755));
        QVERIFY(changeOwner(env->dataDir(), otherUser, otherUser));

        const CliResult result = runCliAs(otherUser, {QStringLiteral("clean"), QStringLiteral("k"), QStringLiteral("--yes")});
        // The folder it may not read leaves the run partial: it says so.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("/closed/"), result.err.constData());
        QVERIFY(result.out.startsWith("Operation Complete\n"));
        QVERIFY(QFile::exists(root + QStringLiteral("/ro/f")));
        QVERIFY(QFile::exists(root + QStringLiteral("/closed/secret")));
        QVERIFY(!QFile::exists(root + QStringLiteral("/mine")));
        QVERIFY(!QFile::exists(root + QStringLiteral("/own")));
        QCOMPARE(readFile(reportPath()).count('\n'), 2); // mine and own/x
    }

    void mountPointInsideAGroupSurvives()
    {
        if (!runningAsRoot() || QProcess::execute(QStringLiteral("unshare"),
                                                  {QStringLiteral("--mount"), QStringLiteral("true")}) != 0)
            QSKIP("needs a private mount namespace (root with unshare)");
        const QString root = env->makeDir(QStringLiteral("g"));
        // mnt is an empty folder that the script mounts over before cleaning.
        buildTree(root, {"mnt/", "other=3", "sub/y=1"});
        writeFile(env->groupFile(), groupLine("G", root + u'/', "k"));
        // In a mount namespace of its own: mount a file system inside the
        // group folder, put a file on it, clean, and check that it is still there.
        const QString script = QStringLiteral(
            "mount -t tmpfs none \"$1\" && echo keep > \"$1/kept\" && mkdir \"$1/dir\" && echo x > \"$1/dir/f\""
            " && \"$2\" clean k --yes >/dev/null && test -f \"$1/kept\" && test -f \"$1/dir/f\"");
        // After the script, "sh" fills $0, so $1 is the mount folder and $2 is the binary.
        const int status = QProcess::execute(
            QStringLiteral("unshare"),
            {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--"),
             QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), root + QStringLiteral("/mnt"),
             QStringLiteral(SWEEPORA_CLI_PATH)});
        QCOMPARE(status, 0);
        // other and sub are cleaned while mnt stays. The file written on the mounted file system
        // never appears in the report.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"mnt"});
        QVERIFY(!readFile(reportPath()).contains("kept"));
    }
};

// The tests run without a GUI. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestCliEngine)
#include "tst_cli_engine.moc"
