// SPDX-License-Identifier: GPL-3.0-or-later
// The listing walk: one pass over the tree, one look at each entry.

#include "engine/Listing.h"

#include "engine/EntryRules.h"
#include "engine/GroupFolder.h"
#include "engine/KeepPattern.h"
#include "engine/ListingData.h"
#include "engine/ListingFeed.h"
#include "engine/SharedWalk.h"
#include "engine/TreeWalk.h"
#include "engine/WalkProgressReporter.h"
#include "platform/Folder.h"
#include "platform/Process.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sweepora {
namespace {

using platform::DirEntry;
using platform::EntryStat;
using platform::EntryType;
using platform::Folder;

// The progress of a walk that one or several walkers share: each tells the
// share of the tree it has walked and the bytes it has met since it last
// told; the sum goes to the reporter.
class SharedProgress
{
public:
    explicit SharedProgress(const WalkProgress &progress) : m_reporter(progress) {}

    void start() { m_reporter.start(); }
    void add(double share, std::uint64_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_walkedShare += share;
        m_bytes += bytes;
        m_reporter.update(m_walkedShare, m_bytes);
    }
    void finish(std::uint64_t total) { m_reporter.finish(total); }
    // The bytes told so far.
    std::uint64_t bytes()
    {
        const std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    std::mutex m_mutex;
    WalkProgressReporter m_reporter;
    double m_walkedShare = 0;
    std::uint64_t m_bytes = 0;
};

// What every walker of one listing has in common.
struct ListingWalkContext
{
    const ListingOptions &options;
    KeepPatterns keep;
    std::int64_t youngAfter = 0; // files read or changed after this are left by the age rule
    std::size_t relativeFrom = 0; // length of the group folder's path, for keep patterns
    EntryStat top;                // the group folder
    std::uint32_t user = 0;
    SharedProgress &progress;
    std::atomic<bool> &stopped; // set once any walker stops, read by all
};

// The listing's walker: each folder's entries are counted, its files become
// rows, and its sub-folders are entered afterwards in listing order. It
// walks the whole tree, or one share of it (a sub-folder of the top) into
// a listing of its own that is joined to the others afterwards. Told where
// to hand them, it hands its rows over in pieces as it goes (see cutAfter).
class ListingWalk
{
public:
    // Of one folder: its id in the listing, its share of the whole tree
    // (split evenly among sub-folders, for the progress), and whether it is
    // shared with everyone under the sticky bit.
    struct State
    {
        std::uint32_t id = 0;
        double share = 0;
        bool sharedSticky = false;
        std::uint16_t keptBy = 0; // the folder lies in one that a keep pattern keeps whole (its leftByRules code)
    };
    using Stack = WalkStack<State>;

    using Cut = std::function<void(Listing piece)>;

    // A walk of the folder reached as `topPath` (ending in "/").
    ListingWalk(const QByteArray &topPath, ListingWalkContext &context)
        : m_builder(topPath), m_data(&m_builder.data()), m_context(context)
    {
        m_data->minimumAgeDays = context.options.rules.minimumAgeDays;
        m_data->keepPatterns = context.keep.texts();
    }

    ListingData &data() { return *m_data; }
    // Folders the walk could not enter or finish, until the rows are taken.
    WalkProblems &problems() { return m_problems; }
    // The rows since the last piece handed over, with their counts.
    Listing take()
    {
        m_data->problems.add(m_problems);
        m_problems = {};
        return m_builder.take();
    }

    // Hands the rows over to `cut` as a piece whenever they come to a few
    // hundred, then to twice as many each time up to kLargestPiece, and
    // goes on from where that piece ends, in the same folder.
    void cutAfter(Cut cut) { m_cut = std::move(cut); }

    // Walks the tree below `folder`, which `state` describes.
    void walk(Folder folder, const EntryStat &stat, const State &state)
    {
        walkTree(*this, std::move(folder), stat, m_data->topPath, {.state = state}, m_problems,
                 QStringLiteral("moved while it was being read"));
        finishedShare(0);
    }

    // The state of a sub-folder `name` of the folder that `parent`
    // describes, reached as `parentPath`, once opened (`stat`).
    State childState(const State &parent, const QByteArray &parentPath, const char *name, const EntryStat &stat,
                     std::uint32_t id, double share) const
    {
        State child{.id = id, .share = share, .sharedSticky = stat.sharedSticky, .keptBy = parent.keptBy};
        if (parent.keptBy == 0 && !m_context.keep.isEmpty()) {
            const int pattern = m_context.keep.matchIndex(relativePath(parentPath, name), true);
            if (pattern >= 0)
                child.keptBy = static_cast<std::uint16_t>((kLeftByPattern + pattern) | kLeftInKeptFolder);
        }
        return child;
    }

    void read(Stack &stack)
    {
        Stack::Entry &entry = stack.top();
        WalkLevel<State> &level = entry.level;
        DirEntry dirEntry;
        EntryStat stat;
        std::uint32_t sinceAsked = 0;
        while (!stopping(sinceAsked) && entry.folder.nextEntry(dirEntry)) {
            // A folder the folder listing names as one needs no look here.
            const bool listedAsFolder = dirEntry.type == EntryType::Folder;
            if (!listedAsFolder && !entry.folder.statEntry(dirEntry.name, stat))
                continue; // vanished meanwhile
            ++m_data->fileCount;
            if (listedAsFolder || stat.type == EntryType::Folder) {
                // Looked at when entered, where a mount point is counted but
                // left; a folder entry has no size of its own.
                ++m_data->dirCount;
                level.pending.add(dirEntry.name, dirEntry.nameLength);
                continue;
            }
            m_data->total += stat.size;
            if (!listingShowsFile(dirEntry.name, stat.size))
                continue;
            FileRow row;
            row.size = stat.size;
            row.created = fileTimeOf(stat.created);
            row.accessed = fileTimeOf(stat.accessed);
            row.modified = fileTimeOf(stat.modified);
            row.leftByRules = level.state.keptBy;
            if (row.leftByRules == 0 && !m_context.keep.isEmpty()) {
                const int pattern = m_context.keep.matchIndex(relativePath(stack.path(), dirEntry.name), false);
                if (pattern >= 0)
                    row.leftByRules = static_cast<std::uint16_t>(kLeftByPattern + pattern);
            }
            if (row.leftByRules == 0 && std::max(stat.accessed.seconds, stat.modified.seconds) > m_context.youngAfter)
                row.leftByRules = kLeftByAge;
            m_builder.addRow(level.state.id, dirEntry.name, dirEntry.nameLength, row);
            if (m_cut && m_data->rows.size() >= m_cutAt)
                cut(stack); // `level.state.id` names the folder in the new piece from here on
        }
        // A folder's share of the tree is walked once it has no sub-folders
        // left to enter.
        if (level.pending.empty())
            finishedShare(level.state.share);
    }

    Descent<State> visit(Stack &stack, const char *name)
    {
        Stack::Entry &entry = stack.top();
        const State &parent = entry.level.state;
        const double share = parent.share / static_cast<double>(entry.level.pending.size());
        Descent<State> child;
        if (m_data->stopped)
            return child;
        child.folder = openSubfolderForWalk(entry.folder, stack.path(), name, parent.sharedSticky, m_context.top,
                                            m_context.user, m_problems, child.stat);
        if (!child.folder.isOpen()) {
            finishedShare(share);
            return child;
        }
        const std::uint32_t id = m_builder.addFolder(parent.id, name, std::strlen(name));
        child.level.state = childState(parent, stack.path(), name, child.stat, id, share);
        return child;
    }

    void left(Stack &, WalkLevel<State> &, const std::string &) {}

    // Tells the progress that `share` more of the tree was walked, with
    // the bytes met since it last told.
    void finishedShare(double share)
    {
        m_context.progress.add(share, m_data->total - m_reportedBytes);
        m_reportedBytes = m_data->total;
    }

private:
    static constexpr std::size_t kFirstPiece = 256;
    static constexpr std::size_t kLargestPiece = 65536;

    // Hands the rows so far over as a piece, and starts the next one with
    // the folders down to the one being read, named again, so that the rows
    // to come have their folders in it.
    void cut(Stack &stack)
    {
        finishedShare(0);
        const QByteArray topPath = m_data->topPath;
        Listing piece = take();
        m_builder = ListingBuilder(topPath);
        m_data = &m_builder.data();
        m_data->minimumAgeDays = m_context.options.rules.minimumAgeDays;
        m_data->keepPatterns = m_context.keep.texts();
        m_reportedBytes = 0;
        std::uint32_t folder = 0;
        stack.at(0).level.state.id = folder;
        for (std::size_t i = 1; i < stack.depth(); ++i) {
            Stack::Entry &entry = stack.at(i);
            folder = m_builder.addFolder(folder, entry.name.data(), entry.name.size());
            entry.level.state.id = folder;
        }
        m_cutAt = std::min(2 * m_cutAt, kLargestPiece);
        m_cut(std::move(piece));
    }

    // Asks whether to stop once a folder and then every few thousand
    // entries; a stop of any walker stops all of them.
    bool stopping(std::uint32_t &sinceAsked)
    {
        if (m_data->stopped)
            return true;
        if (m_context.stopped.load(std::memory_order_relaxed)
            || (sinceAsked++ % 4096 == 0 && m_context.options.stopRequested && m_context.options.stopRequested())) {
            m_data->stopped = true;
            m_context.stopped = true;
        }
        return m_data->stopped;
    }

    QByteArray relativePath(const QByteArray &folderPath, const char *name) const
    {
        return folderPath.mid(static_cast<qsizetype>(m_context.relativeFrom)) + name;
    }

    ListingBuilder m_builder;
    ListingData *m_data;
    WalkProblems m_problems;
    ListingWalkContext &m_context;
    std::uint64_t m_reportedBytes = 0;
    Cut m_cut;
    std::size_t m_cutAt = kFirstPiece;
};

} // namespace

Listing listFolder(const QString &searchPath, const WalkProgress &progress)
{
    return listFolder(searchPath, progress, {});
}

Listing listFolder(const QString &searchPath, const WalkProgress &progress, const ListingOptions &options)
{
    GroupFolder group = openGroupFolder(searchPath);
    QByteArray top = group.path;
    if (top.isEmpty()) // an empty path names no folder (not the root, not the current folder)
        top = QByteArrayLiteral("/");

    constexpr std::int64_t day = 24 * 60 * 60;
    SharedProgress shared(progress);
    std::atomic<bool> stopped{false};
    ListingWalkContext context{
        .options = options,
        .keep = KeepPatterns(options.rules.keepPatterns),
        .youngAfter = options.rules.minimumAgeDays > 0
            ? QDateTime::currentSecsSinceEpoch() - static_cast<std::int64_t>(options.rules.minimumAgeDays) * day
            : std::numeric_limits<std::int64_t>::max(),
        .relativeFrom = static_cast<std::size_t>(top.size()),
        .top = group.stat,
        .user = platform::currentUserId(),
        .progress = shared,
        .stopped = stopped,
    };
    ListingWalk walk(top, context);
    walk.data().refusal = group.refusal;
    ListingFeed *feed = options.feed;
    shared.start();
    if (!group.isOpen()) {
        shared.finish(0);
        if (!feed)
            return walk.take();
        feed->push({{}, walk.take()});
        return {};
    }

    // The top folder is read here. With more than one sub-folder and more
    // than one core, its sub-folders are then walked as shares, each into a
    // listing of its own, and the shares are joined in the top folder's
    // order as they end, so the rows come in the same order as from one
    // walker. With a feed, each walker hands its rows over in pieces, and
    // the pieces go to the feed in that same order.
    platform::allowManyOpenFolders();
    const ListingWalk::State topState{.id = 0, .share = 1.0, .sharedSticky = group.stat.sharedSticky};
    ListingWalk::Stack stack(std::move(group.folder), group.stat, top, {.state = topState});
    // The group folder's own rows come first, whoever walks the rest.
    if (feed)
        walk.cutAfter([feed](Listing piece) { feed->push({{}, std::move(piece)}); });
    walk.read(stack);
    const NameList &names = stack.top().level.pending;
    const unsigned walkers = options.walkers > 0 ? options.walkers : sharedWalkerCount(names.size());
    if (walkers <= 1 || names.size() <= 1) {
        walkOn(walk, stack, walk.problems(), QStringLiteral("moved while it was being read"));
        walk.finishedShare(0);
        shared.finish(shared.bytes());
        if (!feed)
            return walk.take();
        feed->push({{}, walk.take()});
        return {};
    }
    walk.finishedShare(0); // the top folder's own files

    Listing joined;
    std::uint64_t joinedBytes = 0; // the total of what was joined, fed or not
    bool joinEnded = false; // a stopped piece was joined: the rest are not
    const auto join = [&](const char *under, Listing piece) {
        // A stopped walk shows what it found before the stop, in walk
        // order: nothing of the pieces after the first one stopped.
        if (joinEnded)
            return;
        joinEnded = piece.stopped();
        joinedBytes += piece.total();
        if (feed)
            feed->push({QByteArray(under), std::move(piece)});
        else
            appendPiece(joined, {QByteArray(under), std::move(piece)});
    };
    join("", walk.take());

    // A walker goes no further ahead of the join than this many shares, so
    // that the shares waiting to be joined stay few whatever their number.
    // A share's pieces wait until the shares before it are joined.
    const std::size_t lookahead = 2 * std::size_t(walkers);
    const double share = 1.0 / static_cast<double>(names.size());
    struct ShareOut
    {
        std::vector<Listing> pieces;
        bool ended = false;
    };
    std::vector<ShareOut> outs(names.size());
    std::size_t nextToJoin = 0;
    std::mutex joinMutex;
    std::condition_variable shareJoined;
    // Joins what is ready in order; called with joinMutex held.
    const auto joinReady = [&] {
        for (; nextToJoin < names.size(); ++nextToJoin) {
            ShareOut &out = outs[nextToJoin];
            for (Listing &piece : out.pieces)
                join(names[nextToJoin], std::move(piece));
            out.pieces.clear();
            if (!out.ended)
                break;
        }
        shareJoined.notify_all();
    };
    walkShares(names.size(), walkers, [&](std::size_t i) {
        {
            std::unique_lock lock(joinMutex);
            shareJoined.wait(lock, [&] { return i < nextToJoin + lookahead; });
        }
        const char *name = names[i];
        ListingWalk walker(top + name + '/', context);
        if (feed) {
            walker.cutAfter([&, i](Listing piece) {
                const std::lock_guard lock(joinMutex);
                outs[i].pieces.push_back(std::move(piece));
                joinReady();
            });
        }
        if (stopped.load(std::memory_order_relaxed)) {
            walker.data().stopped = true;
        } else {
            EntryStat childStat;
            Folder child = openSubfolderForWalk(stack.top().folder, top, name, group.stat.sharedSticky,
                                                group.stat, context.user, walker.problems(), childStat);
            if (child.isOpen())
                walker.walk(std::move(child), childStat,
                            walker.childState(topState, top, name, childStat, 0, share));
            else
                walker.finishedShare(share);
        }
        const std::lock_guard lock(joinMutex);
        outs[i].pieces.push_back(walker.take());
        outs[i].ended = true;
        joinReady();
    }, "Listing");
    shared.finish(joinedBytes);
    return joined; // empty when the rows went to the feed
}

} // namespace sweepora
