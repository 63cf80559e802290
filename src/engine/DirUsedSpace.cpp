// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DirUsedSpace.h"

#include "engine/EntryRules.h"
#include "engine/GroupFolder.h"
#include "engine/SharedWalk.h"
#include "engine/TreeWalk.h"
#include "platform/Folder.h"
#include "platform/Process.h"

#include <QtDebug>

#include <algorithm>
#include <string>
#include <vector>

namespace sweepora {
namespace {

using platform::EntryStat;
using platform::EntryType;
using platform::Folder;

// What one walker found in its share of the tree.
struct Share
{
    std::uint64_t bytes = 0;
    WalkProblems problems;
};

// Adds the sizes of one folder's entries and notes the sub-folders to enter.
void sumFolder(Folder &folder, NameList &subfolders, std::uint64_t &total)
{
    platform::DirEntry dirEntry;
    EntryStat stat;
    while (folder.nextEntry(dirEntry)) {
        // A folder the folder listing names as one needs no look here: it
        // is looked at when entered, where a mount point is left.
        const bool listedAsFolder = dirEntry.type == EntryType::Folder;
        if (!listedAsFolder && !folder.statEntry(dirEntry.name, stat, false))
            continue; // vanished meanwhile
        if (!listedAsFolder && stat.type != EntryType::Folder)
            total += stat.size;
        else if (usedSpaceEntersFolder(dirEntry.name))
            subfolders.add(dirEntry.name, dirEntry.nameLength);
    }
}

// The used-space sum's walker over one share of the tree.
class SumWalk
{
public:
    struct State
    {
        bool sharedSticky = false;
    };
    using Stack = WalkStack<State>;

    SumWalk(const EntryStat &top, std::uint32_t user, Share &share) : m_top(top), m_user(user), m_share(share) {}

    void read(Stack &stack) { sumFolder(stack.top().folder, stack.top().level.pending, m_share.bytes); }

    Descent<State> visit(Stack &stack, const char *name)
    {
        Descent<State> child;
        child.folder = openSubfolderForWalk(stack.top().folder, stack.path(), name,
                                            stack.top().level.state.sharedSticky, m_top, m_user, m_share.problems,
                                            child.stat);
        child.level.state.sharedSticky = child.stat.sharedSticky;
        return child;
    }

    void left(Stack &, WalkLevel<State> &, const std::string &) {}

private:
    const EntryStat &m_top;
    std::uint32_t m_user;
    Share &m_share;
};

} // namespace

UsedSpace usedSpace(const QString &path)
{
    UsedSpace result;
    GroupFolder group = openGroupFolder(path);
    result.refusal = group.refusal;
    if (!group.isOpen())
        return result;
    platform::allowManyOpenFolders();
    const EntryStat top = group.stat;
    const std::uint32_t user = platform::currentUserId();

    // The top folder is read here; its sub-folders are then shared out
    // among the walkers one at a time, and each share's figures are added
    // up in the folder's order, so the result (problems included) does
    // not depend on which walker took which.
    NameList names;
    sumFolder(group.folder, names, result.bytes);
    std::vector<Share> shares(names.size());
    walkShares(names.size(), sharedWalkerCount(names.size()), [&](std::size_t i) {
        EntryStat childStat;
        Folder child = openSubfolderForWalk(group.folder, group.path, names[i], top.sharedSticky, top, user,
                                            shares[i].problems, childStat);
        if (!child.isOpen())
            return;
        SumWalk walker(top, user, shares[i]);
        walkTree(walker, std::move(child), childStat, group.path + names[i] + '/',
                 {.state = {.sharedSticky = childStat.sharedSticky}}, shares[i].problems,
                 QStringLiteral("moved while it was being read"));
    }, "Summing used space");
    for (const Share &share : shares) {
        result.bytes += share.bytes;
        result.problems.add(share.problems);
    }
    return result;
}

std::uint64_t DirUsedSpace(QString &path)
{
    if (path.isEmpty())
        return 0; // names no folder: never the root or the current folder
    if (!path.endsWith(u'/'))
        path += u'/';
    const UsedSpace used = usedSpace(path);
    if (!used.refusal.isEmpty())
        qWarning("%s", qUtf8Printable(used.refusal)); // only the figure is shown
    return used.bytes;
}

} // namespace sweepora
