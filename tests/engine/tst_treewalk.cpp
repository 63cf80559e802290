// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CleaningRun.h"
#include "engine/GroupFolder.h"
#include "engine/TreeWalk.h"

#include "Fixtures.h"

#include "core/AppFiles.h"

#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;
using platform::EntryStat;
using platform::EntryType;
using platform::Folder;

namespace {

// A walker that enters every sub-folder and writes down what the walk told
// it: "read PATH", "left NAME", and what a hook does along the way.
class RecordingWalk
{
public:
    struct State
    {
        int depth = 0;
    };
    using Stack = WalkStack<State>;

    QStringList events;
    std::function<void(Stack &)> onRead;
    WalkProblems problems;

    void read(Stack &stack)
    {
        events.append(QStringLiteral("read ") + QString::fromUtf8(stack.path()));
        platform::DirEntry entry;
        EntryStat stat;
        while (stack.top().folder.nextEntry(entry)) {
            if (stack.top().folder.statEntry(entry.name, stat, false) && stat.type == EntryType::Folder)
                stack.top().level.pending.add(entry.name, entry.nameLength);
        }
        if (onRead)
            onRead(stack);
    }

    Descent<State> visit(Stack &stack, const char *name)
    {
        Descent<State> child;
        child.folder = openSubfolderForWalk(stack.top().folder, stack.path(), name, false, m_top, 0, problems,
                                            child.stat);
        child.level.state.depth = stack.top().level.state.depth + 1;
        return child;
    }

    void left(Stack &, WalkLevel<State> &done, const std::string &name)
    {
        events.append(QStringLiteral("left ") + QString::fromStdString(name) + (done.lost ? " (lost)" : ""));
    }

    void walk(const QString &path)
    {
        GroupFolder group = openGroupFolder(path);
        QVERIFY(group.isOpen());
        m_top = group.stat;
        walkTree(*this, std::move(group.folder), group.stat, group.path, {}, problems,
                 QStringLiteral("moved while it was being walked"));
    }

private:
    EntryStat m_top;
};

QByteArray chainPath(int depth)
{
    QByteArray path;
    for (int i = 1; i <= depth; ++i)
        path += "d" + QByteArray::number(i) + '/';
    return path;
}

// Builds the folders d1/d2/.../dN below `root`.
void buildChain(const QString &root, int depth)
{
    QVERIFY(QDir().mkpath(root + u'/' + QString::fromLatin1(chainPath(depth))));
}

// The move that no walk can follow: the folder just below the deepest closed
// one goes to the top, and a folder higher up goes too, so neither ".." nor
// the names from the top lead back.
void moveOutOfReach(const QString &root, int movedDepth, int brokenDepth)
{
    const QString chain = root + u'/';
    QVERIFY(QDir().rename(chain + QString::fromLatin1(chainPath(movedDepth)).chopped(1),
                          chain + QStringLiteral("away")));
    QVERIFY(QDir().rename(chain + QString::fromLatin1(chainPath(brokenDepth)).chopped(1),
                          chain + QStringLiteral("broken")));
}

} // namespace

class TestTreeWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup()
    {
        removeTree(env->root());
        env.reset();
    }

    // Depth first, sub-folders in listing order, each folder left once all
    // below it is done, the top last (with no name).
    void visitsDepthFirst()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        buildTree(root, {"a/b/f=1", "a/c/", "e=2"});
        RecordingWalk walk;
        walk.walk(root);
        const QString top = root + u'/';
        QStringList expected{"read " + top, "read " + top + "a/"};
        // The order of b and c is the folder listing's.
        const QStringList inA = QDir(root + QStringLiteral("/a")).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                          QDir::Unsorted);
        QCOMPARE(inA.size(), 2);
        QStringList fromListing;
        Folder a = Folder::openPath(QFile::encodeName(root + QStringLiteral("/a")));
        platform::DirEntry entry;
        while (a.nextEntry(entry))
            fromListing.append(QString::fromUtf8(entry.name));
        for (const QString &name : fromListing)
            expected << "read " + top + "a/" + name + '/' << "left " + name;
        expected << QStringLiteral("left a") << QStringLiteral("left ");
        QCOMPARE(walk.events, expected);
        QVERIFY(walk.problems.empty());
    }

    // Deeper than the window of open folders, a folder that moved out of
    // reach is reported once with its path, the rest of it is given up, and
    // the walk goes on above it.
    void folderMovedBeyondTheOpenWindow()
    {
        constexpr int depth = 40;
        constexpr int window = static_cast<int>(RecordingWalk::Stack::kOpenWindow);
        constexpr int movedDepth = depth - window + 1; // the shallowest folder still open at the bottom
        constexpr int brokenDepth = 3;
        const QString root = env->makeDir(QStringLiteral("g"));
        buildChain(root, depth);

        RecordingWalk walk;
        bool moved = false;
        walk.onRead = [&](RecordingWalk::Stack &stack) {
            if (stack.top().level.state.depth == depth && !std::exchange(moved, true))
                moveOutOfReach(root, movedDepth, brokenDepth);
        };
        walk.walk(root);
        QVERIFY(moved);

        // From the parent of the moved folder up to the broken one, none can
        // be opened again; each is reported, the deepest first.
        QCOMPARE(walk.problems.count, std::uint64_t(movedDepth - brokenDepth));
        const QByteArray top = QFile::encodeName(root) + '/';
        QCOMPARE(walk.problems.first.first().path, top + chainPath(movedDepth - 1));
        QCOMPARE(walk.problems.first.first().reason, QStringLiteral("moved while it was being walked"));
        QCOMPARE(walk.problems.first.last().path, top + chainPath(brokenDepth));
        // The walk is told which folder came back lost, and nothing of the
        // folders in between.
        QVERIFY(walk.events.contains(QStringLiteral("left d%1 (lost)").arg(brokenDepth)));
        QVERIFY(!walk.events.contains(QStringLiteral("left d%1").arg(movedDepth)));
        QCOMPARE(walk.events.last(), QStringLiteral("left "));
    }

    // The folder pass never removes anything through a folder it lost, and
    // the run says the group was not cleaned whole.
    void cleaningRunReportsALostFolder()
    {
        constexpr int depth = 40;
        constexpr int window = static_cast<int>(RecordingWalk::Stack::kOpenWindow);
        constexpr int movedDepth = depth - window + 1;
        const QString root = env->makeDir(QStringLiteral("g"));
        buildChain(root, depth);
        buildTree(root, {QString::fromLatin1(chainPath(depth)) + QStringLiteral("f=3")});

        CleaningRun run(reportPath());
        int opened = 0;
        run.setBeforeOpenFolder([&](const QByteArray &) {
            // The second pass's last folder: the first pass opened `depth` already.
            if (++opened == 2 * depth)
                moveOutOfReach(root, movedDepth, 3);
        });
        const CleanResult result = run.run({{QStringLiteral("k"), root}});
        QCOMPARE(opened, 2 * depth);
        QVERIFY(!result.complete());
        QVERIFY(result.problems.first().reason.contains(QStringLiteral("moved while it was being cleaned")));
        QVERIFY(result.folderPassFailed);
        // What the pass reached through its descriptors is gone; the lost
        // folders and what lies above them stay.
        QVERIFY(QDir(root + QStringLiteral("/d1/d2")).exists());
        QVERIFY(QDir(root + QStringLiteral("/broken")).exists());
        QCOMPARE(result.totals.first().files, 1u);
    }
};

QTEST_GUILESS_MAIN(TestTreeWalk)
#include "tst_treewalk.moc"
