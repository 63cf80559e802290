// SPDX-License-Identifier: GPL-3.0-or-later
// Locking and unlocking files in both formats: the bytes on disk, the
// refusals, damage to sealed files, and that no failure at any step loses or
// changes the original or leaves anything beside it.

#include "lock/Cipher.h"
#include "lock/LockedFile.h"
#include "lock/SealedFormat.h"

#include "TestEnv.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace sweepora::lock;
using namespace sweepora::test;

namespace {

// Returns `size` bytes from a generator seeded with `seed`, so a row gets the same bytes on every
// run and rows with different seeds get different bytes. `bounded(256)` yields 0 to 255, so every
// byte value can occur.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    // Left uninitialised because the loop below overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// The size of a sealed file of `plain` bytes: the header, then whole
// chunks and a last one of 1 to a chunk's size (0 for an empty file), each
// with its overhead.
qint64 sealedSize(qint64 plain)
{
    // An empty file still has one, empty, chunk with its overhead. For example, 0 bytes gives 1
    // chunk, LockChunkSize bytes gives 1, and LockChunkSize + 1 gives 2: the rounding-up division
    // counts a partly filled last chunk as whole.
    const qint64 chunks = plain == 0 ? 1 : (plain + LockChunkSize - 1) / LockChunkSize;
    return SealedHeaderSize + plain + chunks * SealedChunkOverhead;
}

// Builds the compatible format as the tests expect it: the header from lockedFileHeader, then the
// content run through Process with the same password. roundTrip compares a locked file against
// this byte for byte.
QByteArray lockedForm(const QByteArray &plain, const QString &password)
{
    QByteArray body = plain;
    Process(body, password);
    return lockedFileHeader(password) + body;
}

// What stands in a folder, hidden entries included.
QStringList entries(const QString &folder)
{
    // Hidden and System are included so that dot-files, FIFOs and leftovers beside the file are
    // counted too. Sorting by name lets the result be compared with sorted lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs a program, waits for it to finish, and returns its trimmed standard output. Standard error
// is not read, and a program that cannot start gives an empty string.
QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString modeOf(const QString &path)
{
    // `%a %u %g` prints the octal mode, owner id and group id, for example "640 1000 1000". A
    // single comparison therefore catches a change to any of the three.
    return run(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a %u %g"), path});
}

bool runningAsRoot()
{
    // `id -u` prints 0 only for root.
    return run(QStringLiteral("id"), {QStringLiteral("-u")}) == QLatin1String("0");
}

} // namespace

// Each test function, and each data row, gets a fresh TestEnv with a `files` folder holding
// `report.txt`. Many checks end by listing that folder, to prove that no run left anything beside
// the file.
class TestLockedFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Created anew for each row, so its listing holds only what that row made.
    QString folder;
    QString file;

private slots:
    // Qt calls this before each test function and before each data row, so no state on disk
    // carries over between rows.
    void init()
    {
        env = std::make_unique<TestEnv>();
        folder = env->makeDir(QStringLiteral("files"));
        file = folder + QStringLiteral("/report.txt");
    }
    // Destroys the TestEnv after each row.
    void cleanup() { env.reset(); }

    // Each case is run in both formats, giving 20 rows. The cases cover the chunk limits (exactly
    // one chunk, one byte past it, several chunks and 17 bytes), content holding every byte value,
    // and non-ASCII passwords. The last case is 18 bytes that look almost like the marker.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("compatible");
        const QList<std::tuple<const char *, QByteArray, QString>> cases = {
            {"empty file", QByteArray(), "abc"},
            {"one letter", QByteArray("x"), "abc"},
            {"NUL and FF", QByteArray("a\0b\xff\xff\0", 6), "Secret1"},
            {"line ends", QByteArray("one\r\ntwo\nthree\rfour\r\n\r\n"), QStringLiteral("P\u00e4ssw\u00f6rd\u20ac")},
            {"no alphabet byte", QByteArray(":;<=>[\\]^_` \t\r\n\x01\x7f\x80\xfe\xff"), "pass word"},
            {"all bytes", randomBytes(4096, 1), QStringLiteral("\u6f22\u5b57")},
            {"one chunk", randomBytes(LockChunkSize, 5), "abc"},
            {"a chunk and one byte", randomBytes(LockChunkSize + 1, 6), "abc"},
            {"several chunks", randomBytes(3 * LockChunkSize + 17, 2), "abc"},
            {"header-sized", QByteArray("[Secre]0123456789A"), "abc"},
        };
        // The outer loop picks the format, so the sealed rows come first and the compatible rows
        // follow.
        for (const bool compatible : {false, true}) {
            for (const auto &[name, plain, password] : cases)
                QTest::addRow("%s: %s", compatible ? "compatible" : "sealed", name) << plain << password << compatible;
        }
    }

    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QString, password);
        QFETCH(bool, compatible);
        QVERIFY(writeFile(file, plain));
        QCOMPARE(inspectPath(file).kind, PathKind::Plain);

        // A value of -1 means progress has not been reported yet. The first report may be 0, and
        // each later one must be strictly larger than the one before. `total` must equal the plain
        // size on every call.
        qint64 lastDone = -1;
        LockRunHooks hooks;
        hooks.progress = [&](qint64 done, qint64 total) {
            QVERIFY(done > lastDone || (done == 0 && lastDone == -1));
            QCOMPARE(total, plain.size());
            lastDone = done;
        };
        const LockFormat format = compatible ? LockFormat::Compatible : LockFormat::Sealed;
        LockResult result = lockFile(file, password, hooks, format);
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(result.format, format);
        // The last report must equal the full size, so even an empty file must report progress at
        // least once, with 0.
        QCOMPARE(lastDone, plain.size());
        const QByteArray locked = readFile(file);
        if (compatible) {
            // The compatible format adds exactly 18 header bytes, and the body keeps the plain
            // length.
            QCOMPARE(locked.size(), plain.size() + 18);
            QVERIFY(locked == lockedForm(plain, password));
        } else {
            // The sealed file's size follows sealedSize. Its first 18 bytes are fixed whatever the
            // content or password.
            QCOMPARE(locked.size(), sealedSize(plain.size()));
            QCOMPARE(locked.left(18), QByteArray("[Secret]Sealed01\r\n"));
            // Not a byte of a plain run of 16 or more passes through.
            if (plain.size() >= 16)
                QVERIFY(!locked.contains(plain.left(16)));
        }
        // Inspection must see the locked file, report its first 16 bytes as the header, and map
        // that header back to the format that was used.
        const PathInspection inspection = inspectPath(file);
        QCOMPARE(inspection.kind, PathKind::Locked);
        QCOMPARE(inspection.header, locked.left(16));
        QCOMPARE(lockedFormat(inspection.header), format);

        result = unlockFile(file, password);
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(result.format, format);
        // Unlocking must restore the exact bytes and leave only the one name in the folder, with
        // no leftover new file.
        QVERIFY(readFile(file) == plain);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("report.txt")});
    }

    // Every sealed lock has a salt and a stream of its own: the same content
    // and password never give the same file twice.
    void sealedLocksDiffer()
    {
        QVERIFY(writeFile(file, "Hello, World!"));
        // No format is given here, and the checks below, which use SealedHeaderSize, expect a
        // sealed file.
        QVERIFY(lockFile(file, u"abc").ok());
        const QByteArray first = readFile(file);
        QVERIFY(unlockFile(file, u"abc").ok());
        QVERIFY(lockFile(file, u"abc").ok());
        const QByteArray second = readFile(file);
        QCOMPARE(first.size(), second.size());
        // Fixed parts of the header must match between two locks of the same content.
        QCOMPARE(first.left(38), second.left(38)); // marker, tag, settings
        // The 16 bytes from offset 38 must differ between two locks, so they cannot come from the
        // content and password alone. The same holds for the whole body after the header.
        QVERIFY(first.mid(38, 16) != second.mid(38, 16));
        QVERIFY(first.mid(SealedHeaderSize) != second.mid(SealedHeaderSize));
    }

    // A sealed file takes the password's UTF-8 bytes: a password that the
    // compatible format counts by its Windows-1252 codes is a different one
    // here only in its bytes, never in its letters' case or form.
    void sealedPasswords_data()
    {
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QString>("tried");
        QTest::addColumn<bool>("fits");
        // A non-ASCII password, one with the euro sign, must still unlock when typed the same way.
        QTest::newRow("same") << QStringLiteral("\u00e9t\u00e9\u20ac") << QStringLiteral("\u00e9t\u00e9\u20ac") << true;
        QTest::newRow("other case") << "abc" << "ABC" << false;
        QTest::newRow("one letter more") << "abc" << "abcd" << false;
        // A precomposed é and e followed by a combining accent show the same letter but have
        // different UTF-8 bytes. The test expects the password to be refused, so the password is
        // not normalised.
        QTest::newRow("decomposed accent") << QStringLiteral("\u00e9") << QStringLiteral("e\u0301") << false;
    }

    // A refused password must leave the sealed file byte for byte as it was. In every row, nothing
    // may be left beside it.
    void sealedPasswords()
    {
        QFETCH(QString, locked);
        QFETCH(QString, tried);
        QFETCH(bool, fits);
        QVERIFY(writeFile(file, "Hello, World!"));
        QVERIFY(lockFile(file, locked).ok());
        const QByteArray sealed = readFile(file);
        const LockResult result = unlockFile(file, tried);
        QCOMPARE(result.ok(), fits);
        if (!fits) {
            QCOMPARE(result.status, LockResult::WrongPassword);
            QCOMPARE(result.message, QStringLiteral("Sorry, password incorrect for this file."));
            QVERIFY(readFile(file) == sealed);
        }
        QCOMPARE(entries(folder), QStringList{QStringLiteral("report.txt")});
    }

    // Any change to a sealed file is found before anything is written: the
    // run refuses with the damage message, and the file stays as it was.
    void sealedDamage_data()
    {
        // The meaning of `offset` depends on `kind`. It is the byte position for Flip, the new
        // length for Cut, the count of added bytes for Append, and a chunk index for RepeatChunk
        // and DropChunk. DropFinal and SwapChunks ignore it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("offset");
        // Must list the same kinds in the same order as the enum in sealedDamage, because rows
        // carry only the int value.
        enum { Flip, Cut, Append, DropFinal, RepeatChunk, DropChunk, SwapChunks };
        // On disk, each chunk takes the plain chunk size plus its overhead.
        const qint64 sealedChunk = LockChunkSize + SealedChunkOverhead;
        // Three full chunks and 100 bytes give four chunks. The last of them holds 100 plain
        // bytes.
        const qint64 size = sealedSize(3 * LockChunkSize + 100);
        const QList<std::pair<const char *, qint64>> flips = {
            {"CR of the line end", 16},    {"key derivation algorithm", 18}, {"passes", 22},
            {"memory", 33},                {"salt", 40},                     {"chunk size", 56},
            {"stream header", 60},         {"password check", 90},           {"header digest", 100},
            {"first chunk's first byte", SealedHeaderSize}, {"first chunk's tag", SealedHeaderSize + 1},
            {"middle chunk", SealedHeaderSize + sealedChunk + 5000},
            {"last chunk's plain byte", size - 30}, {"last byte", size - 1},
        };
        for (const auto &[name, offset] : flips)
            QTest::addRow("flipped byte: %s", name) << int(Flip) << offset;
        QTest::newRow("cut by one byte") << int(Cut) << size - 1;
        QTest::newRow("cut inside the header") << int(Cut) << qint64(60);
        // Leaves a complete header followed by no chunks at all.
        QTest::newRow("cut to the header") << int(Cut) << qint64(SealedHeaderSize);
        // Ends exactly at a chunk boundary after two whole chunks, so no chunk is missing its own
        // bytes, only the chunks that follow.
        QTest::newRow("cut after a whole chunk") << int(Cut) << SealedHeaderSize + 2 * sealedChunk;
        QTest::newRow("one byte added") << int(Append) << qint64(1);
        QTest::newRow("a chunk's worth added") << int(Append) << sealedChunk;
        // Truncating at the start of chunk 3 keeps three whole chunks and drops only the last,
        // partial one.
        QTest::newRow("final chunk removed") << int(DropFinal) << qint64(0);
        QTest::newRow("chunk repeated") << int(RepeatChunk) << qint64(1);
        QTest::newRow("chunk dropped") << int(DropChunk) << qint64(1);
        QTest::newRow("chunks swapped") << int(SwapChunks) << qint64(0);
    }

    void sealedDamage()
    {
        QFETCH(int, kind);
        QFETCH(qint64, offset);
        enum { Flip, Cut, Append, DropFinal, RepeatChunk, DropChunk, SwapChunks };
        // Locked once for all rows: the key derivation is the slow part.
        static QByteArray sealed;
        if (sealed.isEmpty()) {
            QVERIFY(writeFile(file, randomBytes(3 * LockChunkSize + 100, 7)));
            QVERIFY(lockFile(file, u"abc").ok());
            sealed = readFile(file);
        }
        QByteArray damaged = sealed;
        // Confirms that the offsets computed in sealedDamage_data fit the file that was actually
        // made.
        QCOMPARE(damaged.size(), sealedSize(3 * LockChunkSize + 100));
        const qint64 sealedChunk = LockChunkSize + SealedChunkOverhead;
        // Start of the i-th chunk on disk. For example, chunkAt(1) is SealedHeaderSize +
        // LockChunkSize + SealedChunkOverhead.
        const auto chunkAt = [&](int i) { return SealedHeaderSize + i * sealedChunk; };
        switch (kind) {
        case Flip:
            // Flipping the lowest bit changes exactly one bit at `offset`.
            damaged[offset] = char(damaged[offset] ^ 0x01);
            break;
        case Cut:
            damaged.truncate(offset);
            break;
        case Append:
            damaged += randomBytes(offset, 8);
            break;
        case DropFinal:
            damaged.truncate(chunkAt(3));
            break;
        case RepeatChunk:
            // Inserts a copy of chunk `offset` right after it. For offset 1, the chunks become 0,
            // 1, 1, 2, 3.
            damaged.insert(chunkAt(int(offset) + 1), damaged.mid(chunkAt(int(offset)), sealedChunk));
            break;
        case DropChunk:
            damaged.remove(chunkAt(int(offset)), sealedChunk);
            break;
        case SwapChunks: {
            // Chunk 0 is copied before it is overwritten, because `damaged` changes in place.
            const QByteArray first = damaged.mid(chunkAt(0), sealedChunk);
            damaged.replace(chunkAt(0), sealedChunk, damaged.mid(chunkAt(1), sealedChunk));
            damaged.replace(chunkAt(1), sealedChunk, first);
            break;
        }
        }
        QVERIFY(writeFile(file, damaged));
        int writes = 0;
        LockRunHooks hooks;
        // The hook never injects a failure, since it returns false. It only counts how often the
        // Replace step is reached, so the count proves that damage was found before any replacing
        // began.
        hooks.failAt = [&](LockStep step) {
            writes += step == LockStep::Replace;
            return false;
        };
        const LockResult result = unlockFile(file, u"abc", hooks);
        QCOMPARE(result.status, LockResult::Damaged);
        QCOMPARE(result.message, QStringLiteral("\"%1\" was changed or damaged after it was locked: it cannot be "
                                                "unlocked, and it was not changed.")
                                     .arg(file));
        QCOMPARE(writes, 0); // never came as far as replacing the file
        QVERIFY(readFile(file) == damaged);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("report.txt")});
    }

    // A file locked elsewhere in this format unlocks here.
    void unlocksForeignFile()
    {
        // Fixed bytes of a compatible-format file made elsewhere with the password "abc".
        // Unlocking them must give the known text.
        QVERIFY(writeFile(file, QByteArray::fromHex("5b5365637265745d34464443423730380d0a424c4a57792c20665963377721")));
        QVERIFY(unlockFile(file, u"abc").ok());
        QCOMPARE(readFile(file), QByteArray("Hello, World!"));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Compatible-format content locked with "abc" through lockedForm, so these rows do not
        // depend on a sealed key derivation.
        const QByteArray locked = lockedForm("Hello, World!", QStringLiteral("abc"));
        // refusals fills %1 with the env root, giving the quoted full path of report.txt.
        const QString path = QStringLiteral("\"%1/files/report.txt\"");
        QTest::newRow("wrong password") << locked << false << "abd" << int(LockResult::WrongPassword)
                                        << "Sorry, password incorrect for this file.";
        // The compatible format also compares passwords with their case.
        QTest::newRow("password in other case") << locked << false << "ABC" << int(LockResult::WrongPassword)
                                                << "Sorry, password incorrect for this file.";
        QTest::newRow("no password to lock") << QByteArray("plain") << true << "" << int(LockResult::NoPassword)
                                             << "No password was given; " + path + " was not changed.";
        QTest::newRow("no password to unlock") << locked << false << "" << int(LockResult::NoPassword)
                                               << "No password was given; " + path + " was not changed.";
        QTest::newRow("lock a locked file") << locked << true << "abc" << int(LockResult::AlreadyLocked)
                                            << path + " is already locked.";
        // Seven bytes, one short of the marker, so the file counts as plain.
        QTest::newRow("unlock a plain file") << QByteArray("[Secret") << false << "abc" << int(LockResult::NotLocked)
                                             << path + " is not locked.";
        // Ends inside the header: 16 bytes (marker and check value), 17
        // bytes (and CR). Never made by locking; refused, not emptied.
        const QString damaged = path + " begins like a locked file, but its header is cut short or damaged: it "
                                       "holds no locked content to unlock.";
        // The marker and check value are present, but the CR LF is missing. The file must be
        // refused as damaged, not unlocked to empty content.
        QTest::newRow("16 bytes") << locked.left(16) << false << "abc" << int(LockResult::Damaged) << damaged;
        QTest::newRow("17 bytes") << locked.left(17) << false << "abc" << int(LockResult::Damaged) << damaged;
        // With the wrong password, the same cut header gives WrongPassword: the test expects the
        // password to be judged before the header's length.
        QTest::newRow("16 bytes, wrong password") << locked.left(16) << false << "abd" << int(LockResult::WrongPassword)
                                                  << "Sorry, password incorrect for this file.";
        // Overwrites the two bytes after the check value, where the CR LF stands.
        QTest::newRow("no CR LF after the check value")
            << QByteArray(locked).replace(16, 2, "xy") << false << "abc" << int(LockResult::Damaged) << damaged;
        // A plain file that happens to begin with the marker.
        QTest::newRow("marker only") << QByteArray("[Secret] is a plain text") << false << "abc"
                                     << int(LockResult::WrongPassword) << "Sorry, password incorrect for this file.";
    }

    void refusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, lock);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, message);
        QVERIFY(writeFile(file, content));
        // `lock` chooses which run is tried. In every case the content must stay the same and
        // nothing may be left beside it.
        const LockResult result = lock ? lockFile(file, password) : unlockFile(file, password);
        QCOMPARE(int(result.status), status);
        // %1 is replaced with the env root, so the expected message names the full path.
        QCOMPARE(result.message, message.arg(env->root()));
        QCOMPARE(readFile(file), content);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("report.txt")});
    }

    // Paths that exist but are not regular files, one that is missing, and the empty path.
    void noFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.txt";
        QTest::newRow("folder") << "sub";
        QTest::newRow("fifo") << "pipe";
        QTest::newRow("empty path") << "";
    }

    // Neither inspection nor a run treats anything but a regular file as a
    // file; a FIFO is never opened (that would block).
    void noFile()
    {
        QFETCH(QString, name);
        // The folder and the FIFO are made in every row, so each name except "missing" exists when
        // checked. mkfifo must exit with 0.
        QDir(folder).mkdir(QStringLiteral("sub"));
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {folder + QStringLiteral("/pipe")}), 0);
        // An empty name becomes a null path rather than the folder followed by a slash.
        const QString path = name.isEmpty() ? QString() : folder + u'/' + name;
        QCOMPARE(inspectPath(path).kind, PathKind::NoFile);
        QCOMPARE(lockFile(path, u"abc").status, LockResult::NoFile);
        QCOMPARE(unlockFile(path, u"abc").status, LockResult::NoFile);
        // Asking whether the lock command is offered must give the same NoFile status.
        QCOMPARE(commandOffered(LockCommand::Lock, path).status, LockResult::NoFile);
    }

    // `header` is what inspectPath reports: at most the first 16 bytes, and fewer when the file is
    // shorter.
    void inspection_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("empty") << QByteArray() << int(PathKind::Plain) << QByteArray();
        QTest::newRow("short") << QByteArray("[Secret") << int(PathKind::Plain) << QByteArray("[Secret");
        // The marker alone makes a file count as locked, even with no check value after it.
        QTest::newRow("marker alone") << QByteArray("[Secret]") << int(PathKind::Locked) << QByteArray("[Secret]");
        QTest::newRow("locked") << QByteArray("[Secret]4FDCB708\r\nBLJWy") << int(PathKind::Locked)
                                << QByteArray("[Secret]4FDCB708");
        // The marker must match with its case: a lower-case marker gives a plain file.
        QTest::newRow("lower-case marker") << QByteArray("[secret]4FDCB708\r\n") << int(PathKind::Plain)
                                           << QByteArray("[secret]4FDCB708");
    }

    void inspection()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(QByteArray, header);
        QVERIFY(writeFile(file, content));
        const PathInspection inspection = inspectPath(file);
        QCOMPARE(int(inspection.kind), kind);
        QCOMPARE(inspection.header, header);
    }

    // Modes are written as `stat %a` prints them, with no leading zero. The set-group-id case
    // prints four digits.
    void modeAndOwnerKept_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("0600") << "600";
        QTest::newRow("0640") << "640";
        QTest::newRow("0755") << "755";
        QTest::newRow("0604") << "604";
        QTest::newRow("set-group-id") << "2750";
    }

    void modeAndOwnerKept()
    {
        QFETCH(QString, mode);
        QVERIFY(writeFile(file, "some text"));
        // Only root can give a file away; then the new content must keep the
        // old owner, or the owner would lose the file to root.
        if (runningAsRoot())
            QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534:65534"), file}), 0);
        // chmod must succeed, and `before` must start with the mode just set, so the test really
        // starts from that mode.
        QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {mode, file}), 0);
        const QString before = modeOf(file);
        QVERIFY(before.startsWith(mode + u' '));
        QVERIFY(lockFile(file, u"abc").ok());
        // Mode, owner and group must be the same after locking, and again after unlocking.
        QCOMPARE(modeOf(file), before);
        QVERIFY(unlockFile(file, u"abc").ok());
        QCOMPARE(modeOf(file), before);
        QCOMPARE(readFile(file), QByteArray("some text"));
    }

    // Through a symbolic link, the file it points to is locked and the link
    // stays a link.
    void symbolicLink()
    {
        QVERIFY(writeFile(file, "linked"));
        const QString link = folder + QStringLiteral("/link");
        // Makes a symbolic link to the file. Inspection follows it and reports the target's kind.
        QVERIFY(QFile::link(file, link));
        QCOMPARE(inspectPath(link).kind, PathKind::Plain);
        QVERIFY(lockFile(link, u"abc").ok());
        // After locking through the link, the link is still a link and the target holds the locked
        // content.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(inspectPath(file).kind, PathKind::Locked);
        QVERIFY(unlockFile(link, u"abc").ok());
        QCOMPARE(readFile(file), QByteArray("linked"));
    }

    // Locking one name of a file with several would leave the plain content
    // under the others; unlocking, the locked content. Refused, unchanged.
    void hardLinkRefused_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("lock") << true;
        QTest::newRow("unlock") << false;
    }

    void hardLinkRefused()
    {
        QFETCH(bool, lock);
        // For the unlock row, the file starts as compatible-format locked content.
        const QByteArray content = lock ? QByteArray("plain text") : lockedForm("plain text", QStringLiteral("abc"));
        QVERIFY(writeFile(file, content));
        const QString other = folder + QStringLiteral("/other name");
        // `ln` without `-s` gives the same file a second name.
        QCOMPARE(QProcess::execute(QStringLiteral("ln"), {file, other}), 0);
        const LockResult result = lock ? lockFile(file, u"abc") : unlockFile(file, u"abc");
        QCOMPARE(result.status, LockResult::OtherNames);
        QCOMPARE(result.message, QStringLiteral("\"%1\" has other names (hard links), which would keep its %2 content; "
                                                "it was not changed.")
                                     .arg(file, QLatin1String(lock ? "plain" : "locked")));
        QCOMPARE(readFile(file), content);
        QCOMPARE(readFile(other), content);
        // Both names remain with the same content, and nothing else appears. The list is in the
        // listing's name order.
        QCOMPARE(entries(folder), (QStringList{QStringLiteral("other name"), QStringLiteral("report.txt")}));
    }

    void injectedFailure_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("compatible");
        QTest::addColumn<int>("step");
        // A step is reached more than once when a run reads or writes repeatedly. Rows with
        // occurrence 3 let the first two passes succeed and fail the third.
        QTest::addColumn<int>("occurrence"); // which time the step is reached
        QTest::addColumn<QString>("what");
        // Two formats, two verbs and seven steps give 28 rows.
        for (const bool compatible : {false, true}) {
            for (const bool lock : {true, false}) {
                const char *verb = lock ? "lock" : "unlock";
                const char *format = compatible ? "compatible" : "sealed";
                const auto row = [&](const char *name, LockStep step, int occurrence, const char *what) {
                    QTest::addRow("%s, %s: %s", format, verb, name)
                        << lock << compatible << int(step) << occurrence << QString::fromLatin1(what);
                };
                row("open", LockStep::OpenFile, 1, "the file could not be opened for reading");
                row("new file", LockStep::CreateTemporary, 1, "no new file could be created in its folder");
                row("first read", LockStep::Read, 1, "reading the file failed");
                row("read in the middle", LockStep::Read, 3, "reading the file failed");
                row("first write", LockStep::Write, 1, "writing the new content failed");
                row("write in the middle", LockStep::Write, 3, "writing the new content failed");
                row("replace", LockStep::Replace, 1, "the new content could not be put in place of the file");
            }
        }
    }

    void injectedFailure()
    {
        QFETCH(bool, lock);
        QFETCH(bool, compatible);
        QFETCH(int, step);
        QFETCH(int, occurrence);
        QFETCH(QString, what);
        // Four chunks and five bytes. The rows that fail at the third read or write rely on a run
        // over this much data reaching those steps.
        const QByteArray plain = randomBytes(4 * LockChunkSize + 5, 3);
        const LockFormat format = compatible ? LockFormat::Compatible : LockFormat::Sealed;
        // Each format's locked file is made once for all rows.
        static QByteArray locked[2];
        QByteArray original = plain;
        if (!lock) {
            if (locked[compatible].isEmpty()) {
                QVERIFY(writeFile(file, plain));
                // `{}` passes default hooks, so the lock is made without injected failures.
                QVERIFY(lockFile(file, u"abc", {}, format).ok());
                locked[compatible] = readFile(file);
            }
            original = locked[compatible];
        }
        QVERIFY(writeFile(file, original));

        int reached = 0;
        LockRunHooks hooks;
        // `reached` counts only the chosen step. For example, with Read and occurrence 3, the
        // first two reads pass and the third one fails.
        hooks.failAt = [&](LockStep at) { return int(at) == step && ++reached == occurrence; };
        // Unlocking takes no format: the run must tell the format from the file.
        const LockResult result = lock ? lockFile(file, u"abc", hooks, format) : unlockFile(file, u"abc", hooks);
        QCOMPARE(result.status, LockResult::Failed);
        QCOMPARE(result.message, QStringLiteral("Could not %1 \"%2\": %3 (failure injected by a test).\nNothing was changed.")
                                     .arg(QLatin1String(lock ? "lock" : "unlock"), file, what));
        // After any injected failure, the file keeps its exact original bytes and no new file is
        // left beside it.
        QVERIFY(readFile(file) == original);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("report.txt")});
    }

    // Where the new content goes to a named file (a file system without
    // unnamed files), a run removes what killed runs left beside the same
    // file: only names of exactly the pattern, only the user's own regular
    // files with one name, only when no process has them open.
    void leftoversRemoved_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("named new file") << true;
        QTest::newRow("unnamed new file") << false;
    }

    void leftoversRemoved()
    {
        QFETCH(bool, named);
        QVERIFY(writeFile(file, "Hello, World!"));
        // Names to be removed: the file's name, the fixed infix and exactly eight letters or
        // digits.
        const QStringList removed = {"report.txt.sweepora-Ab3dE6gH", "report.txt.sweepora-00000000"};
        const QStringList kept = {
            "report.txt.sweepora-Ab3dE6g",   // one letter short
            "report.txt.sweepora-Ab3dE6gHi", // one letter more
            "report.txt.sweepora-Ab3d-6gH",  // a letter outside the pattern
            "other.txt.sweepora-Ab3dE6gH",   // another file's
            "report.txt.sweepora-OpenByPr",  // open in a process
            "report.txt.sweepora-HardLink",  // a second name of another file
            "report.txt.sweepora-SymLink0",  // a link
            "report.txt.sweepora-Folder00",  // a folder
        };
        // Each kept or removed name is made according to its kind: a symbolic link to report.txt,
        // a folder, or a regular file. The HardLink name is skipped here and made below as a
        // second name of keep.bin.
        for (const QString &name : removed + kept) {
            if (name.endsWith(QLatin1String("SymLink0")))
                QVERIFY(QFile::link(QStringLiteral("report.txt"), folder + u'/' + name));
            else if (name.endsWith(QLatin1String("Folder00")))
                QVERIFY(QDir(folder).mkdir(name));
            else if (!name.endsWith(QLatin1String("HardLink")))
                QVERIFY(writeFile(folder + u'/' + name, "left behind"));
        }
        // keep.bin exists only to give the HardLink entry a second name, and it is expected to
        // stay.
        QVERIFY(writeFile(folder + QStringLiteral("/keep.bin"), "x"));
        QCOMPARE(QProcess::execute(QStringLiteral("ln"), {folder + QStringLiteral("/keep.bin"),
                                                          folder + QStringLiteral("/report.txt.sweepora-HardLink")}),
                 0);
        QProcess holder;
        // bash opens the file on descriptor 3 and prints "ready". It then replaces itself with
        // sleep, which inherits the open descriptor, so the file stays open in another process.
        holder.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; echo ready; exec sleep 60"),
                                              QStringLiteral("holder"), folder + QStringLiteral("/report.txt.sweepora-OpenByPr")});
        // Waits for "ready", so the file is surely open before the run starts.
        QVERIFY(holder.waitForReadyRead(30000));
        // Kills the holder when the test leaves, including when a check fails early.
        const auto stopHolder = qScopeGuard([&holder] {
            holder.kill();
            holder.waitForFinished();
        });

        LockRunHooks hooks;
        hooks.namedTemporary = named;
        QVERIFY(lockFile(file, u"abc", hooks).ok());
        // In both rows, after locking only the kept names, keep.bin and report.txt remain. Sorting
        // matches the listing's name order.
        QStringList expected = kept + QStringList{QStringLiteral("keep.bin"), QStringLiteral("report.txt")};
        expected.sort();
        QCOMPARE(entries(folder), expected);
        // Unlocking must bring back the content and leave the folder listing as it was after
        // locking.
        QVERIFY(unlockFile(file, u"abc", hooks).ok());
        QCOMPARE(readFile(file), QByteArray("Hello, World!"));
        QCOMPARE(entries(folder), expected);
    }

    // The file is removed, or another file put in its place, while it is
    // being read: the new content must not take the place of whatever is
    // there now.
    void fileChangesDuringRun_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced") << true;
    }

    void fileChangesDuringRun()
    {
        QFETCH(bool, replace);
        QVERIFY(writeFile(file, randomBytes(3 * LockChunkSize, 4)));
        LockRunHooks hooks;
        bool changed = false;
        // Acts only on the first progress report: it removes the file while the run is reading it,
        // and for the replaced row writes other content under the same name.
        hooks.progress = [&](qint64, qint64) {
            if (changed)
                return;
            changed = true;
            QFile::remove(file);
            if (replace)
                writeFile(file, "newer content");
        };
        const LockResult result = lockFile(file, u"abc", hooks);
        QCOMPARE(result.status, LockResult::Failed);
        QVERIFY(result.message.contains(QLatin1String("the file was moved, removed or replaced while it was being read")));
        // A newer file under the name must keep its own content. A removed file must not come
        // back, and in both cases nothing new stays in the folder.
        if (replace) {
            QCOMPARE(readFile(file), QByteArray("newer content"));
            QCOMPARE(entries(folder), QStringList{QStringLiteral("report.txt")});
        } else {
            QVERIFY(entries(folder).isEmpty());
        }
    }

    // No new file can be made beside the original. Root passes the folder's
    // permission check, so there the case cannot be set up.
    void readOnlyFolder()
    {
        QVERIFY(writeFile(file, "keep me"));
        // Read and search only for the owner, so no new entry should be creatable in the folder.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // If writing a probe file still works, the process ignores folder permissions. The
        // permissions are then restored and the test is skipped.
        const bool privileged = writeFile(folder + QStringLiteral("/probe"), "x");
        QFile::remove(folder + QStringLiteral("/probe"));
        if (privileged) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running with privileges that ignore folder permissions");
        }
        const LockResult result = lockFile(file, u"abc");
        // Restored before the checks, because a failed check returns early and would otherwise
        // leave the folder unwritable for cleanup.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(result.status, LockResult::Failed);
        QVERIFY2(result.message.contains(QLatin1String("no new file could be created in its folder")),
                 qPrintable(result.message));
        QCOMPARE(readFile(file), QByteArray("keep me"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestLockedFile)
#include "tst_lockedfile.moc"
