// SPDX-License-Identifier: GPL-3.0-or-later
// Every walk stays inside its group folder, and says so when it cannot
// walk it whole: mounts of the same file system, relative paths, links
// planted by another user, deep trees with few descriptors, refused groups.

#include "TestEnv.h"
#include "core/AppFiles.h"
#include "engine/Fixtures.h"

#include <QStandardPaths>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

QByteArray groupLine(const QString &name, const QString &path, const QString &key)
{
    return QStringLiteral("\"%1\",\"%2\",\"%3\",\"3\"\r\n").arg(name, path, key).toUtf8();
}

// Runs a shell script with the command line's path as "$CLI", in the
// folder `workingFolder`; returns its exit status.
int runScript(const QString &script, const QStringList &args = {}, const QString &workingFolder = {},
              const QStringList &prefix = {})
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLI"), QStringLiteral(SWEEPORA_CLI_PATH));
    process.setProcessEnvironment(environment);
    const QStringList shell{QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh")};
    const QStringList command = prefix + shell + args;
    process.start(command.first(), command.mid(1));
    process.closeWriteChannel();
    process.waitForFinished(300000);
    if (process.exitCode() != 0)
        qWarning("%s", process.readAllStandardError().constData());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool canUnshareMounts()
{
    return runningAsRoot()
        && QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("true")}) == 0;
}

} // namespace

class TestCliConfinement : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // A folder of the same file system bound inside a group is a mount
    // point like any other: cleaning, listing and the used-space sum all
    // stop there.
    void bindMountsAreNotEntered()
    {
        if (!canUnshareMounts())
            QSKIP("needs a private mount namespace (root with unshare)");
        const QString root = env->makeDir(QStringLiteral("g"));
        const QString outside = env->makeDir(QStringLiteral("outside"));
        buildTree(root, {"bound/", "mine=3"});
        buildTree(outside, {"precious=7", "deep/precious=9"});
        writeFile(env->groupFile(), groupLine("G", root + u'/', "k"));
        const QString script = QStringLiteral(
            "mount --bind \"$1\" \"$2/bound\" || exit 10\n"
            "\"$CLI\" used \"$2\" | grep -qx '3\t3 bytes' || exit 11\n"
            "\"$CLI\" list k | grep -q precious && exit 12\n"
            "\"$CLI\" clean k --yes >/dev/null || exit 13\n"
            "test -f \"$1/precious\" && test -f \"$1/deep/precious\" || exit 14\n");
        const int status = runScript(script, {outside, root}, {},
                                     {QStringLiteral("unshare"), QStringLiteral("--mount"),
                                      QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--")});
        QCOMPARE(status, 0);
        QVERIFY(QFile::exists(outside + QStringLiteral("/precious")));
        QVERIFY(!QFile::exists(root + QStringLiteral("/mine")));
        QVERIFY(!readFile(reportPath()).contains("precious"));
    }

    // The Trash group is every trash of the user's: the home trash and, on
    // each mounted volume, $topdir/.Trash-$uid (GLib's own, filled by
    // "gio trash") and $topdir/.Trash/$uid, listed with their volume in the
    // full path and emptied item by item; planted links, a .Trash without
    // the sticky bit and another user's .Trash-$uid are left alone.
    void trashOnEveryVolume()
    {
        if (!canUnshareMounts())
            QSKIP("needs a private mount namespace (root with unshare)");
        if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("mkfs.ext2")).isEmpty())
            QSKIP("needs gio (libglib2.0-bin) and mkfs.ext2");
        const QString root = env->makeDir(QStringLiteral("volumes"));
        const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
        writeFile(env->groupFile(), groupLine("Trash", trash + u'/', "Recycle"));
        const QString script = QStringLiteral(
            "set -e; u=$(id -u); cd \"$1\"\n"
            "trashed() { mkdir -p \"$1/files\" \"$1/info\"; echo \"$3\" > \"$1/files/$2\";"
            " printf '[Trash Info]\\nPath=/x/%s\\nDeletionDate=2026-01-01T00:00:00\\n' \"$2\" > \"$1/info/$2.trashinfo\"; }\n"
            "mkdir v1 v2 v3 v4 home\n"
            "truncate -s 8M img; mkfs.ext2 -q -F img\n"
            "mount -o loop img v1 || exit 77\n"
            "for v in v2 v3 v4; do mount -t tmpfs none $v; done\n"
            // GLib's own trash on a volume, and the home trash.
            "echo hello > v1/letter.txt; mkdir -p v1/project/src; echo 12345 > v1/project/src/main.c\n"
            "gio trash v1/letter.txt v1/project; echo home > home/note; gio trash home/note\n"
            "test -d v1/.Trash-$u/files || exit 20\n"
            // The administrator's shared trash, with a link in place of the user's own.
            "mkdir v2/.Trash; chmod 1777 v2/.Trash; trashed v2/.Trash/$u shared.txt 123\n"
            "trashed v2/decoy decoy.txt 1; ln -s decoy v2/.Trash-$u\n"
            // No sticky bit; another user's.
            "mkdir v3/.Trash; chmod 0777 v3/.Trash; trashed v3/.Trash/$u unsticky.txt 1\n"
            "trashed v3/.Trash-$u foreign.txt 1; chown -R 65534 v3/.Trash-$u\n"
            // A link to a sticky folder elsewhere.
            "mkdir v4/target; chmod 1777 v4/target; trashed v4/target/$u linked.txt 1; ln -s target v4/.Trash\n"
            "\"$CLI\" list Recycle > listed || exit 21\n"
            "for f in v1/.Trash-$u/files/letter.txt v1/.Trash-$u/files/project v2/.Trash/$u/files/shared.txt; do\n"
            "  grep -q \"\t$PWD/$f\\$\" listed || exit 22; done\n"
            "grep -q 'note' listed || exit 23\n"
            "grep -q -e decoy -e unsticky -e foreign -e linked listed && exit 24\n"
            "\"$CLI\" clean Recycle --yes > /dev/null || exit 25\n"
            "test -z \"$(find v1/.Trash-$u v2/.Trash/$u -mindepth 2)\" || exit 26\n"
            "for f in v2/decoy/files/decoy.txt v3/.Trash/$u/files/unsticky.txt v3/.Trash-$u/files/foreign.txt"
            " v4/target/$u/files/linked.txt; do test -f $f || exit 27; done\n"
            "test -z \"$(ls -A \"$2/files\")\" || exit 28\n"
            "grep -q \"^$PWD/v1/.Trash-$u/files/project/src/main.c \" \"$3\" || exit 29\n"
            "grep -q \"^$PWD/v2/.Trash/$u/files/shared.txt \" \"$3\" || exit 30\n");
        const int status = runScript(script, {root, trash, reportPath()}, {},
                                     {QStringLiteral("unshare"), QStringLiteral("--mount"),
                                      QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--")});
        if (status == 77)
            QSKIP("no loop device for a volume");
        QCOMPARE(status, 0);
    }

    // A path that is not absolute would name a folder that depends on where
    // the program was started: every verb refuses it, naming the group.
    void relativePathsAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("sub-folder") << QStringLiteral("sub/");
        QTest::newRow("a key where a path belongs") << QStringLiteral("outside");
        QTest::newRow("home shorthand") << QStringLiteral("~/x/");
    }

    void relativePathsAreRefused()
    {
        QFETCH(QString, path);
        const QString cwd = env->makeDir(QStringLiteral("cwd"));
        buildTree(cwd, {"sub/keep=3", "outside/keep=4", "~/x/keep=5", "keep=6"});
        writeFile(env->groupFile(), groupLine("G", path, "k"));

        QProcess process;
        process.setWorkingDirectory(cwd);
        for (const QStringList &args : {QStringList{QStringLiteral("clean"), QStringLiteral("k"), QStringLiteral("--yes")},
                                        QStringList{QStringLiteral("list"), QStringLiteral("k")},
                                        QStringList{QStringLiteral("monitor")},
                                        QStringList{QStringLiteral("used"), path}}) {
            process.start(QStringLiteral(SWEEPORA_CLI_PATH), args);
            process.closeWriteChannel();
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 1);
            QVERIFY2(process.readAllStandardError().contains("is not a full path"), qPrintable(args.join(u' ')));
        }
        QCOMPARE(QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
        QVERIFY(QFile::exists(cwd + QStringLiteral("/sub/keep")));
        QVERIFY(QFile::exists(cwd + QStringLiteral("/keep")));
    }

    // In a folder shared with everyone under the sticky bit, a link that
    // another user put in the group folder's place is not followed, whatever
    // the machine's protected_symlinks setting; the user's own link is.
    void plantedLinksAreNotFollowed_data()
    {
        QTest::addColumn<bool>("planted");
        QTest::newRow("another user's link") << true;
        QTest::newRow("the user's own link") << false;
    }

    void plantedLinksAreNotFollowed()
    {
        QFETCH(bool, planted);
        if (!runningAsRoot())
            QSKIP("giving a link to another user needs root");
        const QString shared = env->makeDir(QStringLiteral("shared"));
        QVERIFY(changeMode(shared, 01777));
        const QString victim = env->makeDir(QStringLiteral("victim"));
        buildTree(victim, {"precious=7"});
        const QString link = shared + QStringLiteral("/group");
        QVERIFY(QFile::link(victim, link));
        if (planted)
            QVERIFY(::lchown(QFile::encodeName(link).constData(), otherUser, otherUser) == 0);
        writeFile(env->groupFile(), groupLine("G", link + u'/', "k"));

        const CliResult clean = runCli({QStringLiteral("clean"), QStringLiteral("k"), QStringLiteral("--yes")});
        const CliResult list = runCli({QStringLiteral("list"), QStringLiteral("k")});
        QCOMPARE(QFile::exists(victim + QStringLiteral("/precious")), planted);
        QCOMPARE(clean.exitCode, planted ? 1 : 0);
        QCOMPARE(list.exitCode, planted ? 1 : 0);
        if (planted) {
            QVERIFY(clean.err.contains("Group k: "));
            QVERIFY(clean.err.contains("belongs to another user"));
            QVERIFY(!list.out.contains("precious"));
        }
    }

    // However deep the tree and however few descriptors the process may
    // hold, every walk reaches the bottom and tells the truth.
    void deepTreesWithFewDescriptors()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"top=5"});
        QVERIFY(makeDeepTree(QFile::encodeName(root), 3000, "d", "leaf", "1234567"));
        writeFile(env->groupFile(), groupLine("G", root + u'/', "k"));
        const QString script = QStringLiteral(
            "ulimit -n 40 || exit 10\n"
            "\"$CLI\" used \"$1\" | grep -qx '12\t12 bytes' || exit 11\n"
            "test \"$(\"$CLI\" list k | grep -c '^leaf\t7 bytes')\" = 1 || exit 12\n"
            "\"$CLI\" clean k --yes >/dev/null || exit 13\n");
        QCOMPARE(runScript(script, {root}), 0);
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(readFile(reportPath()).count('\n'), 2);
    }

    // A group refused as the home folder fails the run, and the other
    // groups are still cleaned.
    void refusedGroupsFailTheRun()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"f=3"});
        buildTree(env->home(), {"keep=4"});
        writeFile(env->groupFile(), groupLine("Home", env->home() + u'/', "h") + groupLine("G", root + u'/', "k"));
        const CliResult result = runCli({QStringLiteral("clean"), QStringLiteral("--all"), QStringLiteral("--yes")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.startsWith("Operation Complete\n"));
        QVERIFY(result.err.contains("Group h: "));
        QVERIFY(QFile::exists(env->home() + QStringLiteral("/keep")));
        QVERIFY(!QFile::exists(root + QStringLiteral("/f")));
    }
};

QTEST_GUILESS_MAIN(TestCliConfinement)
#include "tst_cli_confinement.moc"
