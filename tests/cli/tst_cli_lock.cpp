// SPDX-License-Identifier: GPL-3.0-or-later
// sweepora-cli lock and unlock: the bytes they leave on disk in both formats,
// the password line, refusals with exit status 1, a write that the system
// cuts short, and runs killed at random moments.

#include "TestEnv.h"
#include "lock/LockVectors.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sweepora::test;

namespace {

// Lists every entry except . and .., hidden and system ones included, sorted by name, so a test
// can see any leftover file that a run leaves beside the one it worked on.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs a shell command line with the CLI's path in $CLI.
CliResult runShell(const QString &commandLine)
{
    // Runs the line through bash -c so that it can use pipes, traps and ulimit around the CLI.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Passing the CLI's path as $CLI lets the command line quote it itself, with no escaping here.
    environment.insert(QStringLiteral("CLI"), QStringLiteral(SWEEPORA_CLI_PATH));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), commandLine});
    process.waitForFinished(120000);
    // A run that ends by a signal reports -1, which no test expects, so a crash never passes for
    // exit status 0 or 1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

bool runningAsRoot()
{
    // The effective user id, not the real one, decides whether chown to any owner and setpriv's
    // changes of user are allowed.
    return ::geteuid() == 0;
}

bool setOwner(const QString &path, uid_t user, gid_t group)
{
    // True only when the system call succeeded; errno is not looked at.
    return ::chown(QFile::encodeName(path).constData(), user, group) == 0;
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Runs the command line as another user and group, without supplementary
// groups (root only).
CliResult runCliAs(uid_t user, gid_t group, const QStringList &args, const QByteArray &input)
{
    QProcess process;
    // setpriv sets real and effective user and group and drops supplementary groups, then runs the
    // CLI; putting the CLI's own arguments after "--" keeps setpriv from reading them as its
    // options.
    process.start(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(group),
                              QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral(SWEEPORA_CLI_PATH)}
                      + args);
    // The input is written in full and the channel closed, so the CLI sees end of input after the
    // password line.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Opens (making them as needed) `levels` nested folders of 200-character
// names under `root`: deeper than the system's path limit. Returns the
// deepest folder's descriptor and puts its path in `path`.
int openDeepFolder(const QString &root, int levels, QString *path)
{
    // Each level adds 201 characters (a slash and 200 'd'), so 25 levels add 5025, past the 4096
    // that deepFile checks.
    const QByteArray name(200, 'd');
    // If the root cannot be opened, fd is negative, the loop never runs and -1 comes back with
    // `path` left as `root`.
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    *path = root;
    // Each step works relative to the previous descriptor, because the full path soon grows too
    // long to open; mkdirat's result is ignored so an existing folder is simply reused, and a
    // failed openat ends the loop with -1.
    for (int i = 0; i < levels && fd >= 0; ++i) {
        ::mkdirat(fd, name.constData(), 0755);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        *path += u'/' + QString::fromLatin1(name);
    }
    return fd;
}

bool writeAt(int folder, const char *name, const QByteArray &bytes)
{
    // O_TRUNC replaces any earlier content, and 0644 only applies when the file is new.
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // One write call whose count must match exactly; a short write counts as failure, with no
    // retry.
    const bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (fd >= 0)
        ::close(fd);
    return ok;
}

QByteArray readAt(int folder, const char *name)
{
    QFile file;
    // Opening relative to the folder's descriptor reaches files whose full path is beyond the
    // limit; any failure gives an empty array, the same as an empty file.
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    // AutoCloseHandle hands the descriptor to QFile, which closes it when it is destroyed.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return file.readAll();
}

QString ownerOf(const QString &path)
{
    QFileInfo info(path);
    // Owner and group ids as "uid:gid", so a test can compare them as one string before and after
    // a run.
    return QStringLiteral("%1:%2").arg(info.ownerId()).arg(info.groupId());
}

} // namespace

// Every test function gets a fresh TestEnv from init and has its whole tree removed in cleanup, so
// no row sees files from another.
class TestCliLock : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // The "files" folder made in each fresh environment; refusals check that it holds nothing but
    // `file`.
    QString folder;
    // notes.txt inside `folder`, the path most tests hand to the CLI.
    QString file;

private slots:
    void init()
    {
        // Qt calls init before each test function and again before each of its data rows.
        env = std::make_unique<TestEnv>();
        folder = env->makeDir(QStringLiteral("files"));
        file = folder + QStringLiteral("/notes.txt");
    }
    void cleanup()
    {
        // Qt removes by full paths, which a tree deeper than the path limit
        // does not have.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), env->root()});
        env.reset();
    }

    void vectors_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("locked");
        // One row per vector, named by the vector's own name.
        for (const Vector &v : lockVectors())
            QTest::newRow(v.name) << v.password << v.plain << v.locked;
    }

    void vectors()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, locked);
        // The password goes in as one line ending in LF, the form passwordLine shows is read as
        // just the password.
        const QByteArray input = password.toUtf8() + '\n';

        QVERIFY(writeFile(file, plain));
        // With --compatible the output must equal the vector byte for byte, and a successful lock
        // prints nothing on standard output.
        CliResult result = runCli({QStringLiteral("lock"), QStringLiteral("--compatible"), file}, input);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(readFile(file), locked);

        result = runCli({QStringLiteral("unlock"), file}, input);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(file), plain);

        // A file locked elsewhere unlocks here.
        QVERIFY(writeFile(file, locked));
        QCOMPARE(runCli({QStringLiteral("unlock"), file}, input).exitCode, 0);
        QCOMPARE(readFile(file), plain);

        // Without --compatible the same content and password are sealed.
        result = runCli({QStringLiteral("lock"), file}, input);
        QCOMPARE(result.exitCode, 0);
        const QByteArray sealed = readFile(file);
        // 18 bytes: the 16-character "[Secret]Sealed01" tag and CR LF.
        QCOMPARE(sealed.left(18), QByteArray("[Secret]Sealed01\r\n"));
        // Only the header, the size and the round trip are checked, because each sealed file has a
        // salt of its own and so different bytes on each run.
        QVERIFY(sealed.size() > plain.size() + 115);
        result = runCli({QStringLiteral("unlock"), file}, input);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(file), plain);
    }

    // Only the first line counts, without its line end; the rest of the
    // input is not part of the password.
    void passwordLine_data()
    {
        QTest::addColumn<QByteArray>("input");
        // All four rows must give the same bytes as the first vector, whose password is "abc".
        QTest::newRow("LF") << QByteArray("abc\n");
        QTest::newRow("CR LF") << QByteArray("abc\r\n");
        QTest::newRow("no line end") << QByteArray("abc");
        QTest::newRow("more lines") << QByteArray("abc\nsomething else\n");
    }

    void passwordLine()
    {
        QFETCH(QByteArray, input);
        QVERIFY(writeFile(file, "Hello, World!"));
        QCOMPARE(runCli({QStringLiteral("lock"), QStringLiteral("--compatible"), file}, input).exitCode, 0);
        // Matching the first vector shows that the CR, a missing line end and any later lines are
        // all dropped from the password.
        QCOMPARE(readFile(file), lockVectors().first().locked);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        const QByteArray locked = lockVectors().first().locked; // password "abc"
        // The wrong-password message has no %1, so the arg call in refusals leaves its text as it
        // is.
        QTest::newRow("wrong password") << "unlock" << locked << QByteArray("abd\n")
                                        << "Sorry, password incorrect for this file.\n";
        QTest::newRow("no password") << "lock" << QByteArray("text") << QByteArray()
                                     << "No password was given; \"%1\" was not changed.\n";
        QTest::newRow("empty line") << "unlock" << locked << QByteArray("\n")
                                    << "No password was given; \"%1\" was not changed.\n";
        QTest::newRow("already locked") << "lock" << locked << QByteArray("abc\n") << "\"%1\" is already locked.\n";
        QTest::newRow("not locked") << "unlock" << QByteArray("text") << QByteArray("abc\n") << "\"%1\" is not locked.\n";
        // The first 17 bytes of a locked file: they begin like a header but are too short to hold
        // one.
        QTest::newRow("17 bytes") << "unlock" << locked.left(17) << QByteArray("abc\n")
                                  << "\"%1\" begins like a locked file, but its header is cut short or damaged: it holds "
                                     "no locked content to unlock.\n";
    }

    void refusals()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        QVERIFY(writeFile(file, content));
        const CliResult result = runCli({verb, file}, input);
        // Each refusal must exit with 1, print exactly its message, keep the file's bytes and
        // leave no other entry in the folder.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err), message.arg(file));
        QCOMPARE(readFile(file), content);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("notes.txt")});
    }

    // A sealed file refuses a wrong password, and any change to it, with a
    // message of its own for each; nothing changes.
    void sealedRefusals_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qint64>("flip"); // offset of a flipped byte; -1 for none
        QTest::addColumn<QString>("message");
        const QString damaged = QStringLiteral("\"%1\" was changed or damaged after it was locked: it cannot be "
                                               "unlocked, and it was not changed.\n");
        QTest::newRow("wrong password") << QByteArray("abd\n") << qint64(-1)
                                        << "Sorry, password incorrect for this file.\n";
        // The flip is XOR 0x80 on one byte; 40 lies in the sealed file's header and 120 beyond it,
        // both within a file of more than 27 + 115 bytes.
        QTest::newRow("header changed") << QByteArray("abc\n") << qint64(40) << damaged;
        QTest::newRow("content changed") << QByteArray("abc\n") << qint64(120) << damaged;
    }

    void sealedRefusals()
    {
        QFETCH(QByteArray, input);
        QFETCH(qint64, flip);
        QFETCH(QString, message);
        // 27 bytes of plain text, so the sealed file is longer than 142 bytes and both flip
        // offsets fall inside it.
        QVERIFY(writeFile(file, "Hello, World! Hello, World!"));
        QCOMPARE(runCli({QStringLiteral("lock"), file}, "abc\n").exitCode, 0);
        QByteArray content = readFile(file);
        if (flip >= 0) {
            content[flip] = char(content[flip] ^ 0x80);
            QVERIFY(writeFile(file, content));
        }
        const CliResult result = runCli({QStringLiteral("unlock"), file}, input);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err), message.arg(file));
        // Compared with the damaged bytes: unlock must not rewrite a file it refuses, even a
        // damaged one.
        QCOMPARE(readFile(file), content);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("notes.txt")});
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Wrong usage exits with 2, while a usable command line naming no file exits with 1;
        // unlock takes neither --compatible nor a second file.
        QTest::newRow("lock without file") << QStringList{"lock"} << 2;
        QTest::newRow("lock --compatible without file") << QStringList{"lock", "--compatible"} << 2;
        QTest::newRow("unlock --compatible") << QStringList{"unlock", "--compatible", "notes.txt"} << 2;
        QTest::newRow("unlock with two files") << QStringList{"unlock", "a", "b"} << 2;
        QTest::newRow("missing file") << QStringList{"lock", "no-such-file"} << 1;
    }

    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QCOMPARE(runCli(args, "abc\n").exitCode, exitCode);
    }

    // A file-size limit makes the system refuse the write part way, as a full
    // disk would: the run fails with the system's reason and the original
    // stays as it was, with nothing left beside it.
    void writeRefusedBySystem()
    {
        // 300 KiB, three times the 100 KiB that bash's `ulimit -f 100` allows (bash counts in
        // 1024-byte blocks), so the write is cut part way.
        QByteArray plain(300 * 1024, 'q');
        QVERIFY(writeFile(file, plain));
        // `trap '' XFSZ` ignores the signal, and ignored signals stay ignored across exec, so the
        // over-limit write fails with "File too large" instead of killing the CLI.
        const CliResult result = runShell(QStringLiteral("trap '' XFSZ; ulimit -f 100; echo abc | \"$CLI\" lock '%1'").arg(file));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err),
                 QStringLiteral("Could not lock \"%1\": writing the new content failed (File too large).\n"
                                "Nothing was changed.\n")
                     .arg(file));
        // Byte for byte, the file must still hold its starting content after the failed write.
        QVERIFY(readFile(file) == plain);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("notes.txt")});
    }

    // A user who may write a file but not give a new one its owner or group
    // (its owner or group is another's) would replace it by a file of their
    // own: refused before anything changes.
    void anotherUsersFileRefused_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<QString>("made");
        const uint nobody = 65534;
        // In each row one of owner and group is user 0's, so a new file made by `nobody` could not
        // keep it.
        QTest::newRow("lock: owner") << "lock" << 0u << nobody << "locked";
        QTest::newRow("lock: group") << "lock" << nobody << 0u << "locked";
        QTest::newRow("unlock: owner") << "unlock" << 0u << nobody << "unlocked";
        QTest::newRow("unlock: group") << "unlock" << nobody << 0u << "unlocked";
    }

    void anotherUsersFileRefused()
    {
        QFETCH(QString, verb);
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(QString, made);
        // chown to other users and running as `nobody` both need root and setpriv.
        if (!runningAsRoot() || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("needs root and setpriv to act as another user");
        const uid_t nobody = 65534;
        const QByteArray content = verb == QLatin1String("lock") ? QByteArray("Hello, World!") : lockVectors().first().locked;
        QVERIFY(writeFile(file, content));
        // 0711 lets `nobody` pass through the root without listing it, 0777 lets it make a new
        // file in `folder`, and 0666 lets it write `file`, so only the owner or group stands in
        // the way.
        QVERIFY(setMode(env->root(), 0711));
        QVERIFY(setMode(folder, 0777));
        QVERIFY(setOwner(file, owner, group));
        QVERIFY(setMode(file, 0666));
        const QString before = ownerOf(file);

        // Run as `nobody` with no supplementary groups, so no group of root's gives it extra
        // rights.
        const CliResult result = runCliAs(nobody, nobody, {verb, file}, "abc\n");
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err),
                 QStringLiteral("\"%1\" belongs to another user or group, which the %2 file could not keep; it was not "
                                "changed.\n")
                     .arg(file, made));
        QCOMPARE(readFile(file), content);
        QCOMPARE(ownerOf(file), before);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("notes.txt")});

        // The same user's own file in that folder locks and unlocks.
        QVERIFY(setOwner(file, nobody, nobody));
        QCOMPARE(runCliAs(nobody, nobody, {verb, file}, "abc\n").exitCode, 0);
        QCOMPARE(ownerOf(file), QStringLiteral("%1:%1").arg(nobody));
    }

    void hardLinkRefused()
    {
        QVERIFY(writeFile(file, "Hello, World!"));
        // ln gives the same file a second name, so its link count becomes 2.
        QCOMPARE(QProcess::execute(QStringLiteral("ln"), {file, folder + QStringLiteral("/second")}), 0);
        const CliResult result = runCli({QStringLiteral("lock"), file}, "abc\n");
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err),
                 QStringLiteral("\"%1\" has other names (hard links), which would keep its plain content; it was not "
                                "changed.\n")
                     .arg(file));
        // Both names must still read the plain content, so nothing was written through either.
        QCOMPARE(readFile(folder + QStringLiteral("/second")), QByteArray("Hello, World!"));
        QCOMPARE(readFile(file), QByteArray("Hello, World!"));
    }

    // A file deeper than the system's path limit locks and unlocks, also
    // through a link beside it whose target climbs up the tree and back.
    void deepFile_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("file") << false;
        QTest::newRow("relative link") << true;
    }

    void deepFile()
    {
        QFETCH(bool, throughLink);
        QString deep;
        const int fd = openDeepFolder(folder, 25, &deep);
        QVERIFY(fd >= 0);
        // Checks that the deepest folder's path is longer than 4096 characters, the limit this
        // test means to pass.
        QVERIFY(deep.size() > 4096);
        // The guard closes the descriptor on every way out, a failed QVERIFY's early return
        // included.
        const auto closeFolder = qScopeGuard([fd] { ::close(fd); });
        QVERIFY(writeAt(fd, "deep.txt", "Hello, World!"));
        QString path = deep + QStringLiteral("/deep.txt");
        if (throughLink) {
            // The target climbs to the parent folder and comes back down into the same one, so
            // following it needs the whole deep path.
            QVERIFY(::symlinkat("../" + QByteArray(200, 'd') + "/deep.txt", fd, "link") == 0);
            path = deep + QStringLiteral("/link");
        }

        CliResult result = runCli({QStringLiteral("lock"), QStringLiteral("--compatible"), path}, "abc\n");
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, 0);
        // Read through the descriptor, since the deep path is too long to open by name.
        QCOMPARE(readAt(fd, "deep.txt"), lockVectors().first().locked);
        // Locking again through the same path must be refused as already locked, so the file
        // behind the path was found both times.
        result = runCli({QStringLiteral("lock"), path}, "abc\n");
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err), QStringLiteral("\"%1\" is already locked.\n").arg(path));
        result = runCli({QStringLiteral("unlock"), path}, "abc\n");
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readAt(fd, "deep.txt"), QByteArray("Hello, World!"));
        struct stat st {};
        // With a link, "link" must still be a symbolic link after the unlock; without one, fstatat
        // fails and the check passes only because throughLink is false.
        QVERIFY(::fstatat(fd, "link", &st, AT_SYMLINK_NOFOLLOW) == 0 ? S_ISLNK(st.st_mode) : !throughLink);
    }

    // On a terminal the password is asked twice, as the window's dialog does.
    void terminalAsksTwice_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("same twice") << QByteArray("abc\nabc\n") << 0;
        QTest::newRow("different") << QByteArray("abc\nabd\n") << 1;
    }

    void terminalAsksTwice()
    {
        QFETCH(QByteArray, typed);
        QFETCH(int, exitCode);
        // script runs the CLI on a pseudo-terminal (-q quiet, -e passes on the CLI's exit status,
        // -c the command, /dev/null as the typescript), so it sees a terminal and not a pipe.
        if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
            QSKIP("no 'script' to run the program on a terminal");
        QVERIFY(writeFile(file, "Hello, World!"));
        // Each line end becomes the two characters \n, which printf turns back into a line end;
        // the prompts come back on standard output because script copies the terminal's output.
        const CliResult result = runShell(QStringLiteral("printf '%1' | script -qec \"\\\"$CLI\\\" lock --compatible '%2'\" /dev/null")
                                              .arg(QString::fromLatin1(typed).replace(u'\n', QLatin1String("\\n")), file));
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(result.out.contains("Enter the password... "));
        QVERIFY(result.out.contains("Please enter the same password again... "));
        if (exitCode == 0) {
            QCOMPARE(readFile(file), lockVectors().first().locked);
        } else {
            QVERIFY(result.out.contains("The two passwords are not the same!"));
            QCOMPARE(readFile(file), QByteArray("Hello, World!"));
        }
    }

    // Killed at any moment (as an out-of-memory kill, a crash or a log-out
    // does), a lock or unlock leaves the original or the finished file, and
    // nothing beside it.
    void killedAtRandomMoments_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<bool>("compatible");
        QTest::newRow("sealed lock") << "lock" << false;
        QTest::newRow("sealed unlock") << "unlock" << false;
        QTest::newRow("compatible lock") << "lock" << true;
        QTest::newRow("compatible unlock") << "unlock" << true;
    }

    void killedAtRandomMoments()
    {
        QFETCH(QString, verb);
        QFETCH(bool, compatible);
        const QString big = folder + QStringLiteral("/big.bin");
        // 32 MiB of random data from seed 11, the same on every run; fillRange writes plain.size()
        // / 4 32-bit words, which fills the whole array.
        QByteArray plain(32 << 20, Qt::Uninitialized);
        QRandomGenerator generator(11);
        generator.fillRange(reinterpret_cast<quint32 *>(plain.data()), plain.size() / 4);
        QStringList lockArgs{QStringLiteral("lock")};
        if (compatible)
            lockArgs << QStringLiteral("--compatible");
        QVERIFY(writeFile(big, plain));
        QElapsedTimer clock;
        clock.start();
        // This first lock is timed to set how long the kills may wait, at least 50 ms, and gives
        // the locked bytes that unlock rows start from.
        QCOMPARE(runCli(lockArgs + QStringList{big}, "abc\n").exitCode, 0);
        const qint64 runMs = std::max<qint64>(clock.elapsed(), 50);
        const QByteArray locked = readFile(big);
        const bool locking = verb == QLatin1String("lock");
        // A lock row starts from the plain data and an unlock row from the locked bytes of the run
        // above.
        const QByteArray original = locking ? plain : locked;
        const QStringList args = (locking ? lockArgs : QStringList{verb}) + QStringList{big};

        int finished = 0;
        bool leftBeside = false;
        for (int round = 0; round < 6; ++round) {
            QVERIFY(writeFile(big, original));
            QProcess process;
            process.start(QStringLiteral(SWEEPORA_CLI_PATH), args);
            QVERIFY(process.waitForStarted());
            process.write("abc\n");
            process.closeWriteChannel();
            // The wait is uniform over 0 to 6/5 of runMs, e.g. 0 to 600 ms for a 500 ms run, so
            // some kills land after the run has finished.
            QTest::qWait(int(QRandomGenerator::global()->bounded(runMs * 6 / 5 + 1)));
            // kill sends SIGKILL, which the CLI cannot catch or clean up after.
            process.kill();
            process.waitForFinished();
            // Killed in the instant between naming the finished file and
            // renaming it over the old one, it leaves that name beside the
            // old file; the next run of the same file removes it.
            QStringList left = entries(folder);
            left.removeOne(QStringLiteral("big.bin"));
            if (!left.isEmpty()) {
                // At most one name may be left, big.bin.sweepora- and eight letters or digits, and
                // it must already hold the finished content: for a sealed lock only the header can
                // be checked, since the salt differs.
                QCOMPARE(left.size(), 1);
                static const QRegularExpression namedNewFile(QStringLiteral("^big\\.bin\\.sweepora-[A-Za-z0-9]{8}$"));
                QVERIFY2(namedNewFile.match(left.first()).hasMatch(), qPrintable(left.first()));
                const QByteArray named = readFile(folder + u'/' + left.first());
                QVERIFY(locking && !compatible ? named.startsWith("[Secret]Sealed01") : named == (locking ? locked : plain));
                leftBeside = true;
            }
            const QByteArray after = readFile(big);
            // Unchanged content means the kill came before the new file took the old one's place.
            if (after == original)
                continue;
            ++finished;
            // A compatible lock and either unlock give the same bytes every time, so the finished
            // file is compared exactly.
            if (!locking || compatible) {
                QVERIFY2(after == (locking ? locked : plain), "neither the original nor the finished file");
                continue;
            }
            // A new sealed file has a salt of its own: finished means it
            // unlocks to the original whole.
            QVERIFY(after.startsWith("[Secret]Sealed01"));
            // Unlocking this round's result shows it holds the whole plain data; the next round
            // writes its starting content again anyway.
            QCOMPARE(runCli({QStringLiteral("unlock"), big}, "abc\n").exitCode, 0);
            QVERIFY2(readFile(big) == plain, "the sealed file does not unlock to the original");
        }
        // After any leftover, one full run on restored content must succeed and leave nothing in
        // the folder but big.bin.
        if (leftBeside) {
            QVERIFY(writeFile(big, original));
            QCOMPARE(runCli(args, "abc\n").exitCode, 0);
            QCOMPARE(entries(folder), QStringList{QStringLiteral("big.bin")});
        }
        // Reports how the six kills fell, which the random waits make differ from one run to the
        // next.
        qInfo("%d of 6 runs killed after they finished, the others before", finished);
    }
};

// QTEST_GUILESS_MAIN gives the test a main that creates a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCliLock)
#include "tst_cli_lock.moc"
