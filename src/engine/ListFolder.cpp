// SPDX-License-Identifier: GPL-3.0-or-later
// The listing walk: one pass over the tree, one look at each entry.

#include "engine/Listing.h"

#include "engine/EntryRules.h"
#include "engine/GroupFolder.h"
#include "engine/KeepPattern.h"
#include "engine/ListingData.h"
#include "engine/TreeWalk.h"
#include "engine/WalkProgressReporter.h"
#include "platform/Folder.h"
#include "platform/Process.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace sweepora {
namespace {

using platform::DirEntry;
using platform::EntryStat;
using platform::EntryType;
using platform::Folder;

// The listing's walker: each folder's entries are counted, its files become
// rows, and its sub-folders are entered afterwards in listing order.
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

    ListingWalk(const QByteArray &topPath, const WalkProgress &progress, const ListingOptions &options)
        : m_builder(topPath), m_data(m_builder.data()), m_progress(progress), m_options(options),
          m_keep(options.rules.keepPatterns)
    {
        constexpr std::int64_t day = 24 * 60 * 60;
        m_data.minimumAgeDays = options.rules.minimumAgeDays;
        m_data.keepPatterns = m_keep.texts();
        m_youngAfter = options.rules.minimumAgeDays > 0
            ? QDateTime::currentSecsSinceEpoch() - static_cast<std::int64_t>(options.rules.minimumAgeDays) * day
            : std::numeric_limits<std::int64_t>::max();
    }

    Listing run(GroupFolder group)
    {
        m_progress.start();
        m_data.refusal = group.refusal;
        if (group.isOpen()) {
            m_top = group.stat;
            m_user = platform::currentUserId();
            walkTree(*this, std::move(group.folder), group.stat, group.path,
                     {.state = {.id = 0, .share = 1.0, .sharedSticky = group.stat.sharedSticky}}, m_data.problems,
                     QStringLiteral("moved while it was being read"));
        }
        m_progress.finish(m_data.total);
        return m_builder.take();
    }

    void read(Stack &stack)
    {
        Stack::Entry &entry = stack.top();
        WalkLevel<State> &level = entry.level;
        DirEntry dirEntry;
        EntryStat stat;
        std::uint32_t sinceAsked = 0;
        while (!stopping(sinceAsked) && entry.folder.nextEntry(dirEntry)) {
            if (!entry.folder.statEntry(dirEntry.name, stat))
                continue; // vanished meanwhile
            ++m_data.fileCount;
            if (stat.type == EntryType::Folder) {
                ++m_data.dirCount;
                if (insideSameMount(m_top, stat)) // a mount point is counted, not entered
                    level.pending.add(dirEntry.name, dirEntry.nameLength);
                continue; // a folder entry has no size of its own
            }
            m_data.total += stat.size;
            if (!listingShowsFile(dirEntry.name, stat.size))
                continue;
            FileRow row;
            row.size = stat.size;
            row.created = fileTimeOf(stat.created);
            row.accessed = fileTimeOf(stat.accessed);
            row.modified = fileTimeOf(stat.modified);
            row.leftByRules = level.state.keptBy;
            if (row.leftByRules == 0 && !m_keep.isEmpty()) {
                const int pattern = m_keep.matchIndex(relativePath(stack, dirEntry.name), false);
                if (pattern >= 0)
                    row.leftByRules = static_cast<std::uint16_t>(kLeftByPattern + pattern);
            }
            if (row.leftByRules == 0 && std::max(stat.accessed.seconds, stat.modified.seconds) > m_youngAfter)
                row.leftByRules = kLeftByAge;
            m_builder.addRow(level.state.id, dirEntry.name, dirEntry.nameLength, row);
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
        if (m_data.stopped)
            return child;
        child.folder = openSubfolderForWalk(entry.folder, stack.path(), name, parent.sharedSticky, m_top, m_user,
                                            m_data.problems, child.stat);
        if (!child.folder.isOpen()) {
            finishedShare(share);
            return child;
        }
        const std::uint32_t id = m_builder.addFolder(parent.id, name, std::strlen(name));
        child.level.state = {.id = id, .share = share, .sharedSticky = child.stat.sharedSticky,
                             .keptBy = parent.keptBy};
        if (parent.keptBy == 0 && !m_keep.isEmpty()) {
            const int pattern = m_keep.matchIndex(relativePath(stack, name), true);
            if (pattern >= 0)
                child.level.state.keptBy = static_cast<std::uint16_t>((kLeftByPattern + pattern) | kLeftInKeptFolder);
        }
        return child;
    }

    void left(Stack &, WalkLevel<State> &, const std::string &) {}

private:
    // Asks whether to stop once a folder and then every few thousand entries.
    bool stopping(std::uint32_t &sinceAsked)
    {
        if (m_data.stopped)
            return true;
        if (sinceAsked++ % 4096 == 0 && m_options.stopRequested && m_options.stopRequested())
            m_data.stopped = true;
        return m_data.stopped;
    }

    QByteArray relativePath(const Stack &stack, const char *name) const
    {
        return stack.path().mid(m_data.topPath.size()) + name;
    }

    void finishedShare(double share)
    {
        m_walkedShare += share;
        m_progress.update(m_walkedShare, m_data.total);
    }

    ListingBuilder m_builder;
    ListingData &m_data;
    WalkProgressReporter m_progress;
    const ListingOptions &m_options;
    KeepPatterns m_keep;
    std::int64_t m_youngAfter = 0; // files read or changed after this are left by the age rule
    EntryStat m_top;
    std::uint32_t m_user = 0;
    double m_walkedShare = 0;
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
    ListingWalk walk(top, progress, options);
    return walk.run(std::move(group));
}

} // namespace sweepora
