// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppFiles.h"
#include "engine/CleanPlan.h"
#include "engine/Cleaning.h"
#include "engine/Listing.h"

#include "Fixtures.h"
#include "TestEnv.h"

#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Sets an entry's access and modification times (folders too).
void setTimes(const QString &path, const QDateTime &when)
{
    // Whole seconds only, with the nanoseconds set to zero; the same value serves as both access
    // and modification time.
    const timespec t{static_cast<time_t>(when.toSecsSinceEpoch()), 0};
    const timespec times[2] = {t, t};
    // AT_SYMLINK_NOFOLLOW sets a link's own times instead of its target's; a failure is recorded
    // on the current test, and the early return only leaves this helper.
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
}

// Gives every entry below `root` (folders too) times of `days` ago, but
// those whose name starts with "young", which keep today's.
void ageTree(const QString &root, int days)
{
    // Hidden entries and all subfolders are gathered first, so that no entry's times are changed
    // while the directory is still being walked.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths.append(it.next());
    // Deepest first, so that setting a file's times does not leave its folder young again.
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QDateTime then = QDateTime::currentDateTime().addDays(-days);
    for (const QString &path : paths) {
        // Any entry whose own name starts with "young", file or folder, keeps the time it was
        // created with, which is now.
        if (QFileInfo(path).fileName().startsWith(QLatin1String("young")))
            continue;
        setTimes(path, then);
    }
}

QList<QByteArray> reportLines()
{
    // Splits the report on newlines and drops the empty piece after a final newline, so a report
    // of two lines ending in "\n" gives two entries and an empty report gives none.
    QList<QByteArray> lines = readFile(reportPath()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestCleaningRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    // Removes the whole test tree explicitly before the environment is dropped.
    void cleanup()
    {
        removeTree(env->root());
        env.reset();
    }

    // Each rule alone and together; a folder is left when anything in it is
    // left, a folder that a pattern matches is left whole.
    void rulesLeaveWhatTheySay_data()
    {
        // Columns: the minimum age in days, the keep patterns, the sorted paths left after the
        // real run and the sorted reasons the dry run gives; a folder's reason ends with "/".
        QTest::addColumn<int>("minimumAgeDays");
        QTest::addColumn<QStringList>("keep");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("leftBecause"); // what a dry run says, as "path: why"
        QTest::newRow("no rules") << 0 << QStringList{} << QStringList{} << QStringList{};
        // Under a 7-day age, d stays only because young.txt inside it stays, while youngdir stays
        // by its own time and its aged old.bin still goes.
        QTest::newRow("minimum age") << 7 << QStringList{}
                                     << QStringList{"d", "d/young.txt", "youngdir"}
                                     << QStringList{"d/young.txt: changed or read within 7 days",
                                                    "youngdir/: changed or read within 7 days"};
        QTest::newRow("name at any depth") << 0 << QStringList{"*.part"}
                                           << QStringList{"a.part", "d", "d/e", "d/e/b.part"}
                                           << QStringList{"a.part: matches keep pattern *.part",
                                                          "d/e/b.part: matches keep pattern *.part"};
        QTest::newRow("folder kept whole") << 0 << QStringList{"cache/"}
                                           << QStringList{"d", "d/e", "d/e/cache", "d/e/cache/c.bin"}
                                           << QStringList{"d/e/cache/: matches keep pattern cache/"};
        // A leading "/" anchors the pattern at the group folder, so both text files in d match
        // whatever their age.
        QTest::newRow("anchored path") << 0 << QStringList{"/d/*.txt"}
                                       << QStringList{"d", "d/old.txt", "d/young.txt"}
                                       << QStringList{"d/old.txt: matches keep pattern /d/*.txt",
                                                      "d/young.txt: matches keep pattern /d/*.txt"};
        QTest::newRow("both") << 30 << QStringList{"**/e/*.part"}
                              << QStringList{"d", "d/e", "d/e/b.part", "d/young.txt", "youngdir"}
                              << QStringList{"d/e/b.part: matches keep pattern **/e/*.part",
                                             "d/young.txt: changed or read within 30 days",
                                             "youngdir/: changed or read within 30 days"};
    }

    void rulesLeaveWhatTheySay()
    {
        QFETCH(int, minimumAgeDays);
        QFETCH(QStringList, keep);
        QFETCH(QStringList, left);
        QFETCH(QStringList, leftBecause);
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"a.part=1", "old=2", "d/old.txt=3", "d/young.txt=4", "d/e/b.part=5", "d/e/cache/c.bin=6",
                         "youngdir/old.bin=7"});
        // youngdir is young by its own time; the old file in it still goes.
        ageTree(root, 60);
        // Sets youngdir's own time to now after aging the tree, so its old.bin is old while the
        // folder holding it is young.
        setTimes(root + QStringLiteral("/youngdir"), QDateTime::currentDateTime());
        const CleanTarget target{QStringLiteral("k"), root, GroupRules{.minimumAgeDays = minimumAgeDays, .keepPatterns = keep}};

        CleanOptions dry;
        dry.dryRun = true;
        QStringList said;
        const QByteArray top = QFile::encodeName(root) + '/';
        // Each path the dry run would leave is cut to its part below the group folder and joined
        // with its reason, giving entries such as "d/young.txt: changed or read within 7 days".
        dry.wouldLeave = [&](const QByteArray &path, const QString &why) {
            said.append(QString::fromUtf8(path.mid(top.size())) + QStringLiteral(": ") + why);
        };
        const CleanResult plan = runCleaning({target}, {}, dry);
        said.sort();
        QCOMPARE(said, leftBecause);
        // The leftByRules total has to count exactly the entries that the callback reported.
        QCOMPARE(plan.totals.first().leftByRules, std::uint64_t(leftBecause.size()));

        const CleanResult run = runCleaning({target});
        QCOMPARE(remaining(root), left);
        // The real run must leave and count the same number of entries and files that the dry run
        // predicted.
        QCOMPARE(run.totals.first().leftByRules, plan.totals.first().leftByRules);
        QCOMPARE(run.totals.first().files, plan.totals.first().files);
        QVERIFY(run.complete());
    }

    // The listing shows every file and marks those the run would leave.
    void listingMarksWhatTheRulesLeave()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"old=2", "young.txt=4", "x.part=1", "cache/c.bin=6"});
        ageTree(root, 60);
        const Listing listing = listFolder(
            root, {}, {.rules = {.minimumAgeDays = 7, .keepPatterns = {QStringLiteral("*.part"), QStringLiteral("cache")}}});
        QMap<QString, QString> reasons;
        for (qsizetype row = 0; row < listing.size(); ++row)
            reasons.insert(listing.name(row), listing.leaveReason(row));
        // Four rows, one per file: the cache folder has no row of its own, and rows are keyed by
        // the file's own name.
        QCOMPARE(reasons.size(), 4);
        QCOMPARE(reasons.value("old"), QString());
        QCOMPARE(reasons.value("young.txt"), QStringLiteral("changed or read within 7 days"));
        QCOMPARE(reasons.value("x.part"), QStringLiteral("matches keep pattern *.part"));
        QCOMPARE(reasons.value("c.bin"), QStringLiteral("in a folder that matches keep pattern cache"));
    }

    // A run from a plan deletes what the plan holds and nothing that appeared
    // or changed since; what it leaves is said and counted.
    void planRunDeletesExactlyThePlan()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"a=3", "b=4", "sub/c=5"});
        CleanPlan plan;
        CleanOptions dry;
        dry.dryRun = true;
        // Records what the dry run would delete: here a, b and sub/c, so the plan holds 3 files.
        dry.recordPlan = &plan;
        runCleaning({{QStringLiteral("k"), root}}, {}, dry);
        QCOMPARE(plan.groups().size(), 1);
        QCOMPARE(plan.groups().first().totals.files, 3u);

        // Between the question and the run: a new file, a new folder, a file rewritten.
        buildTree(root, {"new=1", "newdir/", "sub/later=2"});
        // b is rewritten after the plan was made, so the plan's record of it no longer matches the
        // file on disk.
        QVERIFY(writeFile(root + QStringLiteral("/b"), "4444"));
        CleanOptions options;
        options.plan = &plan;
        QStringList said;
        options.wouldLeave = [&](const QByteArray &path, const QString &why) {
            said.append(QFile::decodeName(path.mid(root.size() + 1)) + QStringLiteral(": ") + why);
        };
        const CleanResult run = runCleaning({{QStringLiteral("k"), root}}, {}, options);
        // Only a and sub/c go; sub stays because the new file "later" is inside it, and the new
        // folder stays as well.
        QCOMPARE(remaining(root), (QStringList{"b", "new", "newdir", "sub", "sub/later"}));
        said.sort();
        QCOMPARE(said, (QStringList{"b: changed since the question", "new: changed since the question",
                                    "newdir/: changed since the question", "sub/later: changed since the question"}));
        QCOMPARE(run.totals.first().changedSinceQuestion, 4u);
        QCOMPARE(run.totals.first().files, 2u);
        // One report line per file deleted, so two lines for a and sub/c.
        QCOMPARE(reportLines().size(), 2);
    }

    // A plan file comes back as it was saved, and is refused when it is not
    // one, is damaged, or its group folder is another folder now.
    void planFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        QTest::newRow("as saved") << "" << "";
        QTest::newRow("not a plan") << "other" << "is not a cleaning plan";
        QTest::newRow("a byte changed") << "flip" << "is a damaged cleaning plan";
        QTest::newRow("cut short") << "cut" << "is a damaged cleaning plan";
        QTest::newRow("longer") << "extend" << "is a damaged cleaning plan";
        QTest::newRow("folder replaced") << "folder" << "was made for group folders that are no longer there";
    }

    void planFiles()
    {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"a=3", "sub/c=5"});
        CleanPlan plan;
        CleanOptions dry;
        dry.dryRun = true;
        dry.recordPlan = &plan;
        runCleaning({{QStringLiteral("k"), root}}, {}, dry);
        const QString file = env->root() + QStringLiteral("/plan");
        QString error;
        QVERIFY2(plan.save(file, &error), qPrintable(error));
        QByteArray bytes = readFile(file);
        // Each damage kind writes different bytes to the plan file: other content altogether, one
        // bit flipped in the middle byte, the last five bytes cut off, or four bytes appended.
        if (damage == "other")
            bytes = "a.part\n";
        else if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
        else if (damage == "cut")
            bytes.chop(5);
        else if (damage == "extend")
            bytes += "more";
        else if (damage == "folder") {
            // The group folder is moved aside and an empty one made at the same path, so the path
            // matches but the folder is a different one.
            QVERIFY(QDir().rename(root, root + QStringLiteral("-old")));
            QVERIFY(QDir().mkpath(root));
        }
        QVERIFY(writeFile(file, bytes));

        const std::optional<CleanPlan> loaded = CleanPlan::load(file, &error);
        if (why.isEmpty()) {
            QVERIFY2(loaded, qPrintable(error));
            QCOMPARE(loaded->entryCount(), plan.entryCount());
            // The saved plan covers the files a (3 bytes) and sub/c (5 bytes), 3 + 5 = 8.
            QCOMPARE(loaded->groups().first().totals.bytes, 8u);
            QCOMPARE(loaded->targets().first().key, QStringLiteral("k"));
        } else {
            QVERIFY(!loaded);
            QVERIFY2(error.contains(why), qPrintable(error));
        }
    }

    // Asked to stop, the run finishes the entry in hand: the report names
    // exactly the files that are gone.
    void stoppedRunReportsWhatItDeleted()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        QStringList entries;
        // Builds fifty one-byte files spread over five folders by i % 5, so each folder d0 to d4
        // holds ten of them, for example f7 in d2.
        for (int i = 0; i < 50; ++i)
            entries.append(QStringLiteral("d%1/f%2=1").arg(i % 5).arg(i));
        buildTree(root, entries);
        int asked = 0;
        CleanOptions options;
        // Returns false for the first twenty checks and true from the twenty-first on, so the run
        // stops partway through its work.
        options.stopRequested = [&] { return ++asked > 20; };
        const CleanResult result = runCleaning({{QStringLiteral("k"), root}}, {}, options);
        QVERIFY(result.stopped);
        QVERIFY(!result.complete());
        // Only paths with "/f" are files, such as "d3/f8"; the folders d0 to d4 are left out of
        // the count.
        const QStringList files = remaining(root).filter(QRegularExpression(QStringLiteral("/f")));
        // Files reported plus files remaining must make fifty, so every file that is gone appears
        // in the report and no remaining file does.
        QCOMPARE(reportLines().size() + files.size(), 50);
        QVERIFY(reportLines().size() > 0);
        QCOMPARE(result.totals.first().files, std::uint64_t(reportLines().size()));
    }
};

QTEST_GUILESS_MAIN(TestCleaningRules)
#include "tst_cleaningrules.moc"
