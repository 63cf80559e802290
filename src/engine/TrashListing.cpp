// SPDX-License-Identifier: GPL-3.0-or-later
// The Trash's listing: one row per trashed item, named and dated from its
// info file, sized as a whole.

#include "engine/TrashListing.h"

#include "engine/ListingFeed.h"

#include "engine/GroupFolder.h"
#include "engine/ListingData.h"
#include "engine/TrashInfo.h"
#include "engine/TreeWalk.h"
#include "engine/WalkProgressReporter.h"
#include "engine/VolumeTrash.h"
#include "platform/Folder.h"
#include "platform/Process.h"
#include "platform/ReadFile.h"

#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <string>
#include <vector>

namespace sweepora {
namespace {

using platform::DirEntry;
using platform::EntryStat;
using platform::EntryType;
using platform::Folder;

// An info file is a few lines; anything far larger is not one.
constexpr std::size_t infoFileLimit = 64 * 1024;

// What lies below one trashed folder, added to the listing's counts; the trashed folder itself is
// counted by the caller.
struct TreeCount
{
    std::uint64_t entries = 0;
    std::uint64_t folders = 0;
    std::uint64_t bytes = 0;
};

// Counts everything below one trashed folder, as far as it lies on the
// trash's own mount.
class TrashedFolderCount
{
public:
    // Carried per level so each sub-folder is opened under the sticky-shared rule of the folder
    // that holds it.
    struct State
    {
        bool sharedSticky = false;
    };
    using Stack = WalkStack<State>;

    // Keeps references: `count`, `problems` and `trashTop` must outlive the walker.
    TrashedFolderCount(const EntryStat &trashTop, std::uint32_t user, TreeCount &count, WalkProblems &problems)
        : m_trashTop(trashTop), m_user(user), m_count(count), m_problems(problems)
    {
    }

    void read(Stack &stack)
    {
        // Reads the rest of the top folder. Every entry is counted, a folder's own size is not
        // added, and only folders on the trash's mount are queued for entering.
        Stack::Entry &current = stack.top();
        DirEntry entry;
        EntryStat stat;
        while (current.folder.nextEntry(entry)) {
            // An entry whose stat fails is neither counted nor sized.
            if (!current.folder.statEntry(entry.name, stat, false))
                continue; // vanished meanwhile
            ++m_count.entries;
            if (stat.type == EntryType::Folder) {
                ++m_count.folders;
                if (insideSameMount(m_trashTop, stat)) // a mount point is counted, not entered
                    current.level.pending.add(entry.name, entry.nameLength);
                continue;
            }
            m_count.bytes += stat.size;
        }
    }

    Descent<State> visit(Stack &stack, const char *name)
    {
        Descent<State> child;
        child.folder = openSubfolderForWalk(stack.top().folder, stack.path(), name,
                                            stack.top().level.state.sharedSticky, m_trashTop, m_user, m_problems,
                                            child.stat);
        // The child's own flag, recorded for when its sub-folders are opened.
        child.level.state.sharedSticky = child.stat.sharedSticky;
        return child;
    }

    // Nothing is kept per folder, so leaving one needs no work.
    void left(Stack &, WalkLevel<State> &, const std::string &) {}

private:
    const EntryStat &m_trashTop;
    std::uint32_t m_user;
    TreeCount &m_count;
    WalkProblems &m_problems;
};

// Reads "<trash>/info/<name>.trashinfo", so `trashPath` must end in "/". A file that is missing,
// unreadable or over the limit gives a default TrashInfo, and the caller then falls back to the
// name and time on disk.
TrashInfo readInfo(const QByteArray &trashPath, const std::string &name)
{
    QByteArray content;
    const QByteArray path = trashPath + "info/" + QByteArray::fromStdString(name) + ".trashinfo";
    if (!platform::readSmallFile(path, infoFileLimit, content))
        return {};
    return parseTrashInfo(content);
}

} // namespace

bool isTrashFolder(const Folder &folder)
{
    // A trash is an open folder in which both "files" and "info" can be opened.
    return folder.isOpen() && folder.openChild("files").isOpen() && folder.openChild("info").isOpen();
}

bool isTrashFolder(const QByteArray &path)
{
    return !path.isEmpty() && isTrashFolder(Folder::openPath(path));
}

Listing listTrash(const QByteArray &trashPath, const WalkProgress &progress)
{
    GroupFolder group = openGroupFolder(QFile::decodeName(trashPath));
    // The refusal is only logged; the folder may then be unopened, and `listTrashFolder` returns
    // an empty listing for it.
    if (!group.refusal.isEmpty())
        qWarning("%s", qUtf8Printable(group.refusal)); // a trash listing has no refusal of its own
    return listTrashFolder(std::move(group.folder), group.path, progress);
}

Listing listTrashFolder(Folder trash, const QByteArray &trashPath, const WalkProgress &progress)
{
    // Ends in "/" because the top path of a listing does, and "files/" and "info/" are appended to
    // it.
    QByteArray top = trashPath;
    if (!top.endsWith('/'))
        top += '/';
    ListingBuilder builder(top);
    WalkProgressReporter reporter(progress);
    reporter.start();
    Folder files = trash.isOpen() ? trash.openChild("files") : Folder();
    EntryStat filesStat;
    EntryStat trashStat;
    // Not a trash, or a stat fails: an empty listing, with progress ended at 0.
    if (!isTrashFolder(trash) || !files.statSelf(filesStat) || !trash.statSelf(trashStat)) {
        reporter.finish(0);
        return builder.take();
    }
    platform::allowManyOpenFolders();
    const std::uint32_t user = platform::currentUserId();

    // Names are read in full first, so the item count is known for the progress fraction.
    std::vector<std::string> names;
    DirEntry entry;
    while (files.nextEntry(entry))
        names.emplace_back(entry.name, entry.nameLength);

    ListingData &data = builder.data();
    // Every row lies in this one folder, so a row's full path is top + "files/" + its name on
    // disk.
    const std::uint32_t filesId = builder.addFolder(0, "files", 5);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string &name = names[i];
        EntryStat stat;
        if (!files.statEntry(name.c_str(), stat))
            continue; // restored or removed meanwhile
        ++data.fileCount;
        std::uint64_t size = stat.size;
        // A trashed folder is sized as the sum of the non-folder entries below it; if it cannot be
        // opened, `tree` stays zero and the row's size is 0.
        if (stat.type == EntryType::Folder) {
            ++data.dirCount;
            TreeCount tree;
            const QByteArray filesPath = top + "files/";
            EntryStat itemStat;
            Folder item = openSubfolderForWalk(files, filesPath, name.c_str(), filesStat.sharedSticky, trashStat,
                                               user, data.problems, itemStat);
            if (item.isOpen()) {
                TrashedFolderCount walker(trashStat, user, tree, data.problems);
                walkTree(walker, std::move(item), itemStat, filesPath + name.c_str() + '/',
                         {.state = {.sharedSticky = itemStat.sharedSticky}}, data.problems,
                         QStringLiteral("moved while it was being read"));
            }
            data.fileCount += tree.entries;
            data.dirCount += tree.folders;
            size = tree.bytes;
        }
        data.total += size;

        const TrashInfo info = readInfo(top, name);
        // The original name from the info file is what the row shows; without one, the name on
        // disk is shown.
        QByteArray shown = info.originalName();
        if (shown.isEmpty())
            shown = QByteArray::fromStdString(name);
        FileRow row;
        row.size = size;
        row.created = fileTimeOf(stat.created);
        row.accessed = fileTimeOf(stat.accessed);
        // The modification column shows the deletion date when the info file gives one.
        row.modified = info.deletionDate != 0 ? info.deletionDate : fileTimeOf(stat.modified);
        // Every row gets a shown name, so the whole listing keeps shown names for all its rows.
        builder.addRow(filesId, name.data(), name.size(), row, shown);
        // Progress is the share of items done: the 3rd of 4 gives 0.75.
        reporter.update(static_cast<double>(i + 1) / static_cast<double>(names.size()), data.total);
    }
    reporter.finish(data.total);
    return builder.take();
}

Listing listGroupFolder(const QString &searchPath, const WalkProgress &progress, const ListingOptions &options)
{
    // Opened as every walk opens a group folder: a refused one is listed
    // (as nothing, with the refusal) by the folder walk.
    GroupFolder group = openGroupFolder(searchPath);
    // The home trash path counts as a trash even when it is not yet laid out as one, so its
    // listing still goes on to add the volume trashes.
    const bool homeTrash = group.refusal.isEmpty() && isHomeTrashPath(searchPath);
    const bool trash = group.isOpen() && isTrashFolder(group.folder);
    // Neither kind: an ordinary walk, with the feed passed on.
    if (!trash && !homeTrash)
        return listFolder(searchPath, progress, options);

    // A trash is listed whole, and comes through a feed as one piece.
    ListingOptions whole = options;
    // Without the feed `listFolder` returns the whole listing, which the volume trashes are then
    // appended to before it is handed over.
    whole.feed = nullptr;
    Listing listing = trash ? listTrashFolder(std::move(group.folder), group.path, progress)
                            : listFolder(searchPath, progress, whole);
    // The user's trash is every trash of the user's: the home trash and
    // that of each mounted volume.
    if (homeTrash)
        addVolumeTrashes(listing, group.stat.inode != 0 ? &group.stat : nullptr);
    if (!options.feed)
        return listing;
    // Pushed as one piece with an empty `under`, taken whole by the reader; the empty return
    // matches what a fed walk returns.
    options.feed->push({{}, std::move(listing)});
    return {};
}

} // namespace sweepora
