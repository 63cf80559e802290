// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DirUsedSpace.h"
#include "engine/Listing.h"
#include "engine/ListingFeed.h"

#include "Fixtures.h"
#include "TestEnv.h"

#include <QDirIterator>
#include <QStorageInfo>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Row paths relative to `root`, sorted.
QStringList rowPaths(const Listing &listing, const QString &root)
{
    // Row paths come back as full text paths, and the root plus its "/" separator is cut off each
    // one.
    QStringList paths;
    for (qsizetype row = 0; row < listing.size(); ++row)
        paths.append(listing.fullPathText(row).mid(root.size() + 1));
    // Sorting makes the comparison independent of the order in which the walk produced the rows.
    paths.sort();
    return paths;
}

// The walk order as the folders list their entries: a folder's non-empty
// files (but "desktop.ini") first, then each sub-folder's in turn.
void expectedOrder(const QString &folder, QStringList &out)
{
    // Sub-folders are gathered while the folder is being listed and entered only after the loop
    // ends, so all of a folder's own rows come before any of its sub-folders' rows.
    QStringList subfolders;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A link to a folder is not entered; it falls to the file branch below like any other
        // entry.
        if (info.isDir() && !info.isSymLink())
            subfolders.append(info.filePath());
        else if (info.size() > 0 && info.fileName() != QLatin1String("desktop.ini"))
            out.append(info.filePath());
    }
    for (const QString &sub : subfolders)
        expectedOrder(sub, out);
}

} // namespace

// Each test gets a fresh TestEnv from init(), and cleanup() deletes its whole tree afterwards.
class TestListing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup()
    {
        removeTree(env->root()); // also what Qt cannot remove: raw names, deep trees
        env.reset();
    }

    void rowsAndStatusTexts_data()
    {
        // Each tree entry is "name=size" for a file or "name/" for an empty folder, relative to
        // the fixture folder "g".
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("searchPath"); // relative to the fixture folder
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("filesTotal");
        QTest::addColumn<QString>("sizeText");

        const QStringList twoFiles{"a=10", "b=20", "empty/"};
        // The count is 3 files: a, b and the folder "empty". It is 2 directories: g and empty. The
        // size is 10 + 20 = 30 bytes.
        QTest::newRow("two files and an empty sub-folder")
            << twoFiles << "g" << QStringList{"a", "b"} << "3 Files found in 2 Directories" << "30 bytes";
        QTest::newRow("trailing separator gives the same rows")
            << twoFiles << "g/" << QStringList{"a", "b"} << "3 Files found in 2 Directories" << "30 bytes";
        QTest::newRow("empty folder")
            << QStringList{} << "g" << QStringList{} << "0 Files found in 1 Directories" << "0 bytes";
        // A missing folder or a path that names a file both give no rows, yet the text still
        // reports one directory.
        QTest::newRow("missing folder")
            << QStringList{} << "missing" << QStringList{} << "0 Files found in 1 Directories" << "0 bytes";
        QTest::newRow("path is a file")
            << QStringList{"a=10"} << "g/a" << QStringList{} << "0 Files found in 1 Directories" << "0 bytes";
        // Only the lower-case name is left out of the rows, so the check is case-sensitive. Both
        // files still count toward the totals: 2 files and 7 + 5 = 12 bytes.
        QTest::newRow("desktop.ini counted, Desktop.ini listed")
            << QStringList{"desktop.ini=7", "Desktop.ini=5"} << "g" << QStringList{"Desktop.ini"}
            << "2 Files found in 1 Directories" << "12 bytes";
        // A file of zero bytes counts toward the file total but gets no row.
        QTest::newRow("empty file counted, not listed")
            << QStringList{"e=0", "f=3"} << "g" << QStringList{"f"} << "2 Files found in 1 Directories" << "3 bytes";
        QTest::newRow("dotted folders are walked")
            << QStringList{".cache/x=4", ".profile=7", "sub/.deep/y=1024"} << "g"
            << QStringList{".cache/x", ".profile", "sub/.deep/y"} << "6 Files found in 4 Directories" << "1.01 KB";
    }

    void rowsAndStatusTexts()
    {
        QFETCH(QStringList, tree);
        QFETCH(QString, searchPath);
        QFETCH(QStringList, rows);
        QFETCH(QString, filesTotal);
        QFETCH(QString, sizeText);

        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, tree);
        const QString path = env->root() + u'/' + searchPath;
        const Listing listing = listFolder(path);

        // The trailing "/" is dropped so that row paths and the "/" checks below line up with the
        // "g/" case.
        const QString top = path.endsWith(u'/') ? path.chopped(1) : path;
        QCOMPARE(rowPaths(listing, top), rows);
        QCOMPARE(listing.filesTotalText(), filesTotal);
        // The size text repeats the search path exactly as it was given, including any trailing
        // separator.
        QCOMPARE(listing.filesTotalSpaceText(path), QStringLiteral("Size of files found under ") + path
                     + QStringLiteral(" = ") + sizeText);
        for (qsizetype row = 0; row < listing.size(); ++row) {
            QVERIFY(!listing.fullPathText(row).contains(QLatin1String("//")));
            QVERIFY(listing.fullPathText(row).startsWith(top + u'/'));
            QVERIFY(listing.fullPathText(row).endsWith(u'/' + listing.name(row)));
        }
    }

    void walkOrderAndDates()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        // The mix of files and nested folders A/B/C and D/E makes the depth-first order visible.
        buildTree(root, {"f1=1", "f2=2", "A/x=3", "A/B/y=4", "A/B/C/z=5", "A/w=6", "D/v=7", "D/E/u=8", "f3=9"});
        QStringList expected;
        expectedOrder(root, expected);

        // Known access and modification times; the creation time is the
        // file system's own.
        const QDateTime accessed(QDate(2000, 3, 7), QTime(9, 5), Qt::UTC);
        const QDateTime modified(QDate(1999, 12, 25), QTime(14, 30, 59), Qt::UTC);
        for (const QString &file : expected) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(accessed, QFileDevice::FileAccessTime));
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }

        const Listing listing = listFolder(root);
        QStringList actual;
        for (qsizetype row = 0; row < listing.size(); ++row) {
            actual.append(listing.fullPathText(row));
            // The text shows hours without a leading zero, then minutes, then month/day/year.
            // Seconds are dropped, so 14:30:59 shows as 14:30.
            QCOMPARE(FileTimeText(listing.accessed(row)), QStringLiteral("9:05 3/7/2000"));
            QCOMPARE(FileTimeText(listing.modified(row)), QStringLiteral("14:30 12/25/1999"));
            const QFileInfo info(actual.last());
            // Some file systems give no birth time; the listing then falls back to the metadata
            // change time.
            const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
            // Subtracting the offset fileTimeFromUnix(0) and dividing by 10000 turns the listing's
            // 100-nanosecond ticks into milliseconds since the Unix epoch. The comparison is made
            // at millisecond precision.
            QCOMPARE(listing.created(row) / 10000, fileTimeFromUnix(0) / 10000 + created.toMSecsSinceEpoch());
        }
        QCOMPARE(actual, expected);
        QCOMPARE(listing.fileCount(), 14u); // 9 files and 5 sub-folders
        // dirCount counts the five sub-folders A, B, C, D and E, not the top folder.
        QCOMPARE(listing.dirCount(), 5u);
        // The total is 1 + 2 + ... + 9 = 45 bytes.
        QCOMPARE(listing.total(), 45u);
    }

    // Shared among walkers, the walk gives the rows one walker gives, in
    // the same order, with the same counts, marks and problems; more
    // top-level folders than the walkers may run ahead of the join.
    void sharedWalkMatchesOneWalker()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        QStringList tree{"top1=1", "top2=22"};
        // Thirty top-level folders d00..d29 each get a file f whose size is i + 1, so every row
        // differs.
        for (int i = 0; i < 30; ++i) {
            tree << QStringLiteral("d%1/f=%2").arg(i, 2, 10, QLatin1Char('0')).arg(i + 1);
            // Every third folder (i = 0, 3, ..., 27, which is 10 folders) gets a "keep.part" file
            // and a deeper level.
            if (i % 3 == 0)
                tree << QStringLiteral("d%1/sub/keep.part=5").arg(i, 2, 10, QLatin1Char('0'))
                     << QStringLiteral("d%1/sub/deeper/x=%2").arg(i, 2, 10, QLatin1Char('0')).arg(i * 7 + 1);
            // Every fifth folder (i = 0, 5, ..., 25, which is 6 folders) gets a "kept" sub-folder
            // for the folder pattern.
            if (i % 5 == 0)
                tree << QStringLiteral("d%1/kept/y=3").arg(i, 2, 10, QLatin1Char('0'));
        }
        // Two shares whose names fill more than a block of the name store
        // each, between small ones: their blocks are moved, not copied.
        for (const char *big : {"d04/big", "d20/big"}) {
            // Each name is 40 'n' characters followed by a number, 1500 of them per share.
            for (int j = 0; j < 1500; ++j)
                tree << QStringLiteral("%1/%2%3=1").arg(QLatin1String(big), QString(40, u'n')).arg(j);
        }
        buildTree(root, tree);
        ListingOptions options;
        options.rules.keepPatterns = QStringList{QStringLiteral("*.part"), QStringLiteral("kept/")};
        options.rules.minimumAgeDays = 3;
        // Young and old files alike: the age rule marks some rows.
        QFile old(root + QStringLiteral("/d01/f"));
        QVERIFY(old.open(QIODevice::ReadWrite));
        const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-30);
        QVERIFY(old.setFileTime(longAgo, QFileDevice::FileAccessTime));
        QVERIFY(old.setFileTime(longAgo, QFileDevice::FileModificationTime));
        old.close();

        // Each row is flattened to one string holding the path, the size, the three times and the
        // leave reason, so a difference in any of them fails the comparison.
        const auto rowsOf = [](const Listing &listing) {
            QStringList rows;
            for (qsizetype row = 0; row < listing.size(); ++row)
                rows << QStringLiteral("%1 %2 %3 %4 %5 [%6]")
                            .arg(listing.fullPathText(row))
                            .arg(listing.fileSize(row))
                            .arg(listing.created(row))
                            .arg(listing.accessed(row))
                            .arg(listing.modified(row))
                            .arg(listing.leaveReason(row));
            return rows;
        };
        // The single-walker listing is the reference that every shared walk must reproduce.
        options.walkers = 1;
        const Listing one = listFolder(root, {}, options);
        QStringList expected;
        expectedOrder(root, expected);
        // With one walker, the row count agrees with the order that expectedOrder computes.
        QCOMPARE(one.size(), expected.size());
        for (unsigned walkers : {2u, 3u, 4u}) {
            options.walkers = walkers;
            const Listing shared = listFolder(root, {}, options);
            QCOMPARE(rowsOf(shared), rowsOf(one));
            QCOMPARE(shared.fileCount(), one.fileCount());
            QCOMPARE(shared.dirCount(), one.dirCount());
            QCOMPARE(shared.total(), one.total());
            QCOMPARE(shared.problems().count, one.problems().count);
            QVERIFY(!shared.stopped());
        }
        // Through a feed: the pieces, appended in turn, are the same
        // listing, and a walker's rows come in more than one piece.
        for (unsigned walkers : {1u, 2u, 4u}) {
            ListingFeed feed;
            options.walkers = walkers;
            options.feed = &feed;
            // With a feed set, the rows go into the feed's pieces, and the returned listing is
            // empty.
            QCOMPARE(listFolder(root, {}, options).size(), 0);
            const std::vector<ListingPiece> pieces = feed.take();
            // One walker must still cut its rows into more than 2 pieces. Shared walks must give
            // more than 30 pieces, about one for each top-level folder or more. The piece count is
            // printed if the check fails.
            QVERIFY2(pieces.size() > (walkers == 1 ? 2u : 30u), qPrintable(QString::number(pieces.size())));
            Listing fed;
            // Pieces have to be appended in the order that take() returns them to rebuild the
            // reference order.
            for (const ListingPiece &piece : pieces)
                appendPiece(fed, piece);
            QCOMPARE(rowsOf(fed), rowsOf(one));
            QCOMPARE(fed.fileCount(), one.fileCount());
            QCOMPARE(fed.dirCount(), one.dirCount());
            QCOMPARE(fed.total(), one.total());
        }
        options.feed = nullptr;
        const QStringList rows = rowsOf(one);
        // There are 10 rows: one keep.part for each folder with i divisible by 3.
        QVERIFY(rows.filter(QStringLiteral("[matches keep pattern *.part]")).size() == 10);
        // There are 6 rows: kept/y under each folder with i divisible by 5. Their reason names the
        // folder, not the file.
        QVERIFY(rows.filter(QStringLiteral("[in a folder that matches keep pattern kept/]")).size() == 6);
        // The trailing space ends the path field of the row string. The file dated 30 days back
        // gets an empty reason under the 3-day rule.
        QVERIFY(rows.filter(QStringLiteral("d01/f ")).first().endsWith(QStringLiteral("[]")));
    }

    // A folder of many files and no sub-folders also comes in pieces,
    // cut in the middle of its one folder read.
    void flatFolderComesInPieces()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        QStringList tree;
        // There are 800 files with sizes from 1 to 7 bytes, and no sub-folders, so only a single
        // folder read can be cut.
        for (int i = 0; i < 800; ++i)
            tree << QStringLiteral("f%1=%2").arg(i).arg(i % 7 + 1);
        buildTree(root, tree);
        const Listing whole = listFolder(root);
        ListingFeed feed;
        ListingOptions options;
        options.feed = &feed;
        listFolder(root, {}, options);
        const std::vector<ListingPiece> pieces = feed.take();
        // 256 + 512 + 32 = 800 rows.
        QCOMPARE(pieces.size(), 3u); // 256 rows, 512 more, the last 32
        Listing fed;
        for (const ListingPiece &piece : pieces)
            appendPiece(fed, piece);
        QCOMPARE(fed.size(), whole.size());
        for (qsizetype row = 0; row < fed.size(); ++row)
            QCOMPARE(fed.fullPath(row), whole.fullPath(row));
        QCOMPARE(fed.filesTotalText(), whole.filesTotalText());
        QCOMPARE(fed.total(), whole.total());
    }

    // A shared walk that is stopped shows a beginning of the whole walk's
    // rows, in its order.
    void stoppedSharedWalkShowsABeginning()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        QStringList tree;
        // There are 12 folders of 50 one-byte files each, enough work that a stop during the walk
        // leaves rows unread.
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 50; ++j)
                tree << QStringLiteral("d%1/f%2=1").arg(i, 2, 10, QLatin1Char('0')).arg(j, 2, 10, QLatin1Char('0'));
        buildTree(root, tree);
        const Listing whole = listFolder(root);
        ListingOptions options;
        options.walkers = 2;
        std::atomic<int> asked{0};
        // The counter is atomic because both walkers ask it. From the seventh question on, the
        // walk is told to stop.
        options.stopRequested = [&] { return ++asked > 6; };
        const Listing stopped = listFolder(root, {}, options);
        QVERIFY(stopped.stopped());
        QVERIFY(stopped.size() < whole.size());
        // The stopped listing's rows must be exactly the first rows of the full walk, in the same
        // order.
        for (qsizetype row = 0; row < stopped.size(); ++row)
            QCOMPARE(stopped.fullPath(row), whole.fullPath(row));

        // Through a feed, the pieces end with the first stopped one.
        ListingFeed feed;
        options.feed = &feed;
        // Resetting the counter lets the fed walk stop after the same number of questions.
        asked = 0;
        listFolder(root, {}, options);
        Listing fed;
        for (ListingPiece &piece : feed.take()) {
            // Only the last piece carries the stopped mark; no earlier piece may have set it.
            QVERIFY(!fed.stopped());
            appendPiece(fed, std::move(piece));
        }
        QVERIFY(fed.stopped());
        QVERIFY(fed.size() < whole.size());
        for (qsizetype row = 0; row < fed.size(); ++row)
            QCOMPARE(fed.fullPath(row), whole.fullPath(row));
    }

    void linksAreEntriesNeverFollowed()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        const QString outside = env->makeDir(QStringLiteral("outside"));
        writeFile(outside + QStringLiteral("/secret"), QByteArray(100, 's'));
        QVERIFY(QFile::link(outside + QStringLiteral("/secret"), root + QStringLiteral("/to-file")));
        QVERIFY(QFile::link(outside, root + QStringLiteral("/to-folder")));
        // A link to "/" would make the walk huge if it were followed, so seeing only three rows
        // shows that links are not entered.
        QVERIFY(QFile::link(QStringLiteral("/"), root + QStringLiteral("/to-root")));

        const Listing listing = listFolder(root);
        QCOMPARE(rowPaths(listing, root), (QStringList{"to-file", "to-folder", "to-root"}));
        for (qsizetype row = 0; row < listing.size(); ++row) // a link's own size: its target's length
            QCOMPARE(qint64(listing.fileSize(row)), QFile::symLinkTarget(listing.fullPathText(row)).toUtf8().size());
        // Links to folders count as files, not directories.
        QCOMPARE(listing.dirCount(), 0u);
        QCOMPARE(listing.fileCount(), 3u);
    }

    void oddNames()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        // The names are raw bytes: control characters, quotes, Latin-1, invalid UTF-8, a backslash
        // and a multi-byte UTF-8 sign.
        const QList<QByteArray> names{"new\nline", "tab\there", "quote\"d 'single'", "latin1-\xe9t\xe9",
                                      "bad-\xff\xfe-end", "back\\slash", "\xe2\x82\xac-euro"};
        for (const QByteArray &name : names)
            QVERIFY(writeRawFile(QFile::encodeName(root), name, "12345"));

        const Listing listing = listFolder(root);
        QCOMPARE(listing.size(), names.size());
        QList<QByteArray> seen;
        for (qsizetype row = 0; row < listing.size(); ++row) {
            const QByteArray raw = listing.nameBytes(row).toByteArray();
            seen.append(raw);
            // fullPath keeps the raw bytes: the encoded root, a "/", then the name's bytes
            // unchanged.
            QCOMPARE(listing.fullPath(row), QFile::encodeName(root) + '/' + raw);
            // name() is the UTF-8 decoding of the same bytes.
            QCOMPARE(listing.name(row), QString::fromUtf8(raw));
        }
        std::sort(seen.begin(), seen.end());
        QList<QByteArray> expected = names;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(seen, expected);

        // Undecodable bytes show as the replacement character, none dropped.
        for (qsizetype row = 0; row < listing.size(); ++row) {
            // Only the name holding 0xff 0xfe is checked for the replacement character and its
            // "-end".
            if (listing.nameBytes(row).startsWith("bad-"))
                QVERIFY(listing.name(row).startsWith(QStringLiteral("bad-\uFFFD")) && listing.name(row).endsWith(QLatin1String("-end")));
        }
    }

    void deeperThanThePathLimit()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        const QByteArray name(40, 'd');
        // The chain is 300 nested folders with 40-byte names, far longer than one path may be.
        QVERIFY(makeDeepTree(QFile::encodeName(root), 300, name, "bottom.txt", "deep"));
        const Listing listing = listFolder(root);
        QCOMPARE(listing.size(), 1);
        QCOMPARE(listing.name(0), QStringLiteral("bottom.txt"));
        // Each level adds 40 name bytes plus a "/", so 300 × 41 bytes; "/bottom.txt" adds the last
        // 11.
        QCOMPARE(listing.fullPath(0).size(), QFile::encodeName(root).size() + 300 * 41 + 11);
        QCOMPARE(listing.dirCount(), 300u);
        // 300 folders plus bottom.txt make 301. The total of 4 bytes matches the four bytes of
        // "deep".
        QCOMPARE(listing.fileCount(), 301u);
        QCOMPARE(listing.total(), 4u);
    }

    void manyEntriesInOneFolder()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        const int count = 33000;
        for (int i = 0; i < count; ++i)
            QVERIFY(writeRawFile(QFile::encodeName(root), "f" + QByteArray::number(i), "x"));
        const Listing listing = listFolder(root);
        QCOMPARE(listing.size(), count);
        QCOMPARE(listing.fileCount(), std::uint64_t(count));
        QCOMPARE(listing.total(), std::uint64_t(count));
        QCOMPARE(listing.filesTotalText(), QStringLiteral("33000 Files found in 1 Directories"));
    }

    void bigSparseTreeSumsExactly()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        // The sizes are 5 GiB + 3, 2 GiB and 1 byte; two of them do not fit in 32 bits.
        const qint64 sizes[] = {(qint64(5) << 30) + 3, qint64(1) << 31, 1};
        const char *paths[] = {"/huge", "/sub/two-gib", "/sub/one"};
        for (int i = 0; i < 3; ++i) {
            QDir().mkpath(QFileInfo(root + QLatin1String(paths[i])).path());
            QFile file(root + QLatin1String(paths[i]));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize sets each file's length without writing any data.
            QVERIFY(file.resize(sizes[i]));
        }
        // 5368709123 + 2147483648 + 1 = 7516192772, which is 7 GiB + 4 bytes, so the text rounds
        // it to "7.00 GB".
        const std::uint64_t expected = std::uint64_t(sizes[0] + sizes[1] + sizes[2]);
        const Listing listing = listFolder(root);
        QCOMPARE(listing.total(), expected);
        QString path = root;
        QCOMPARE(DirUsedSpace(path), expected);
        bool sawHuge = false;
        for (qsizetype row = 0; row < listing.size(); ++row) {
            if (listing.name(row) == QLatin1String("huge")) {
                // The row's size is the file's full length, not cut to 32 bits.
                QCOMPARE(listing.fileSize(row), std::uint64_t(sizes[0]));
                sawHuge = true;
            }
        }
        QVERIFY(sawHuge);
        QCOMPARE(listing.filesTotalSpaceText(root), QStringLiteral("Size of files found under ") + root
                     + QStringLiteral(" = 7.00 GB"));
    }

    void mountPointsAreNotEntered()
    {
        // /dev usually holds mount points (/dev/pts, /dev/shm): they count as
        // sub-folders but nothing below them is listed.
        const QDir dev(QStringLiteral("/dev"));
        QStringList mounts;
        for (const QString &name : dev.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden)) {
            // A folder whose storage root is its own path is a mount point.
            if (QStorageInfo(dev.filePath(name)).rootPath() == dev.filePath(name))
                mounts.append(dev.filePath(name) + u'/');
        }
        if (mounts.isEmpty())
            QSKIP("no mount point below /dev on this machine");
        // Only the /dev listing is used; nothing is created here, so the fixture folder is not
        // involved.
        const Listing listing = listFolder(QStringLiteral("/dev"));
        for (qsizetype row = 0; row < listing.size(); ++row) {
            for (const QString &mount : mounts)
                QVERIFY2(!listing.fullPathText(row).startsWith(mount), qPrintable(listing.fullPathText(row)));
        }
    }

    void progressReports()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        QStringList tree;
        for (int i = 0; i < 40; ++i)
            tree << QStringLiteral("d%1/e%2/f=%3").arg(i % 7).arg(i).arg(100 + i);
        buildTree(root, tree);
        QList<QPair<std::uint64_t, std::uint64_t>> calls;
        const Listing listing = listFolder(root, [&](std::uint64_t value, std::uint64_t maximum) {
            calls.append({value, maximum});
        });
        // The callback gets (value, maximum). Values never go down or pass the maximum, and the
        // maximum is never 0.
        QVERIFY(calls.size() >= 2);
        std::uint64_t lastValue = 0;
        for (const auto &[value, maximum] : calls) {
            QVERIFY(maximum > 0);
            QVERIFY(value <= maximum);
            QVERIFY(value >= lastValue);
            lastValue = value;
        }
        // The last report gives the listing's byte total as both value and maximum.
        QCOMPARE(calls.last().first, listing.total());
        QCOMPARE(calls.last().second, listing.total());

        // An empty folder still ends with a maximum above 0.
        calls.clear();
        listFolder(env->makeDir(QStringLiteral("empty")), [&](std::uint64_t value, std::uint64_t maximum) {
            calls.append({value, maximum});
        });
        // With nothing to count, the last report is (0, 1) rather than a zero maximum.
        QCOMPARE(calls.last(), (QPair<std::uint64_t, std::uint64_t>(0, 1)));
    }

    void removeRowKeepsOrderAndCounts()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"a=1", "b=2", "c=3", "d=4"});
        Listing listing = listFolder(root);
        // The copy is taken before removeRow so it can show that removal does not affect other
        // copies.
        const Listing copy = listing;
        QStringList before;
        for (qsizetype row = 0; row < listing.size(); ++row)
            before.append(listing.name(row));
        listing.removeRow(1);
        before.removeAt(1);
        QStringList after;
        for (qsizetype row = 0; row < listing.size(); ++row)
            after.append(listing.name(row));
        QCOMPARE(after, before);
        // The counts still show 4 files and 1 + 2 + 3 + 4 = 10 bytes: removing a row does not
        // change the walk's totals.
        QCOMPARE(listing.fileCount(), 4u);
        QCOMPARE(listing.total(), 10u);
        QCOMPARE(copy.size(), 4); // a copy keeps its rows
    }
};

QTEST_GUILESS_MAIN(TestListing)
#include "tst_listing.moc"
