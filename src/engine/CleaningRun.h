// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Cleaning.h"
#include "engine/CleanPlan.h"
#include "engine/DeletedFilesReport.h"
#include "engine/GroupFolder.h"
#include "engine/KeepPattern.h"
#include "engine/TreeWalk.h"
#include "engine/VolumeTrash.h"
#include "engine/WalkProblems.h"
#include "platform/Folder.h"
#include "platform/OpenFiles.h"

#include <QByteArray>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sweepora {

// The two passes of a cleaning run; runCleaning() is the way in. Kept as a
// class of its own so that tests can change the tree while a pass runs.
class CleaningRun
{
public:
    CleaningRun(const QString &reportFile, const CleanOptions &options = {});

    // Called with a sub-folder's path (ending in "/") just before either
    // pass opens it.
    void setBeforeOpenFolder(std::function<void(const QByteArray &folderPath)> hook)
    {
        m_beforeOpenFolder = std::move(hook);
    }

    CleanResult run(const QList<CleanTarget> &targets);

    // Why the deleted-files report lost lines; empty when it lost none.
    QString reportError() const { return m_report.error(); }

private:
    // The names of one folder's entries, read whole before any is touched,
    // so deleting never disturbs the listing being read. `maySocket` tells
    // whether the listing showed a socket (or did not say).
    static NameList readNames(platform::Folder &folder, bool &maySocket);
    void clearRecentListWith(const CleanTarget &target);

    // Where an entry lies, as the rules need it.
    struct Place
    {
        bool sharedSticky = false; // its folder is shared with everyone under the sticky bit
        bool shared = false;       // that, or any folder above it in the group
        // Entries changed or read within this many seconds stay: the larger
        // of the group's own minimum age and, where shared, that of the
        // shared folders. `ageByRule` when the group's own rule is the one.
        std::int64_t groupAge = 0; // the group's own minimum age
        std::int64_t minimumAge = 0;
        bool ageByRule = false;
        unsigned depth = 0;        // 1 for the group folder's own entries, 2 below, ...
    };

    // One folder of either pass, as the walk keeps it.
    struct FolderState
    {
        Place place;             // of this folder's entries
        std::uint64_t inode = 0; // the folder's own, for a plan
        bool emptied = true;     // nothing left behind so far (folder pass)
        bool inUseScope = false; // a top-level entry of a shared folder that something uses
    };
    using Level = WalkLevel<FolderState>;
    using Stack = WalkStack<FolderState>;
    // The walkers of the two passes.
    class FilePass;
    class FolderPass;

    // A group (or a trashed item) being cleaned.
    struct Tree
    {
        QString key;
        platform::EntryStat top;
        bool inUse = false;               // something in it is in use
        std::set<std::string> inUseTopNames; // shared folders: top-level entries in use
        WalkProblems problems;
        GroupTotals totals;
        QStringList programs;
        // The group's rules, as the run applies them.
        int minimumAgeDays = 0;
        KeepPatterns keep;
        std::size_t topPathLength = 0; // of the group folder's path, to make paths relative
        // The plan this run carries out for the group (nullptr: none, or a
        // group the plan does not hold, so nothing of it is removed), and
        // where a dry run records it (-1: nowhere).
        const CleanPlan::Group *planned = nullptr;
        qsizetype recordIndex = -1;
    };

    // Why an entry is left, and whether it was the group's own rules.
    struct LeaveReason
    {
        QString text;
        bool byRule = false;
        bool isEmpty() const { return text.isEmpty(); }
    };

    // Why an entry of the folder at `folderPath` may not go (empty when it
    // may): another user's, on the keep list, in use, too young, matching a
    // keep pattern of the group.
    LeaveReason leaveReason(const Tree &tree, const QByteArray &folderPath, const char *name,
                            const platform::EntryStat &entry, const Place &place) const;
    // The age rule alone: why an entry (a folder by its modification time
    // only) is too young to go.
    LeaveReason ageReason(const Tree &tree, const platform::EntryStat &entry, const Place &place) const;
    // Whether a plan is carried out and `entry` is no longer as planned:
    // then it is reported and counted, and stays.
    bool changedSincePlan(Tree &tree, const QByteArray &path, const platform::EntryStat &entry);
    // The same without a word: whether no plan is carried out, or `entry` is
    // planned and unchanged.
    bool isPlanned(const Tree &tree, const platform::EntryStat &entry) const;
    // The group's first keep pattern that the entry `name` of the folder at
    // `folderPath` matches, or nullptr.
    const KeepPattern *keptBy(const Tree &tree, const QByteArray &folderPath, const char *name, bool isFolder) const;
    // The first rules of leaveReason, which also keep the file pass out of a
    // folder: in a folder shared with everyone, other users' entries, and at
    // the top of such a folder or of any group folder the desktop session's
    // files (the keep list), are never touched, not even entered.
    QString sharedFolderGuard(const char *name, const platform::EntryStat &entry, const Place &place) const;
    bool inUse(const platform::EntryStat &entry) const;
    void noteInUse(Tree &tree, const platform::EntryStat &entry, const Stack &stack, const char *name);
    // Whether a folder (not shared) holds a socket a program has bound: a
    // running program's session folder, kept whole.
    // Notes the program in `tree`.
    bool isSessionFolder(const platform::Folder &folder, const NameList &names, bool maySocket, const Place &place,
                         Tree &tree) const;
    // Whether the file pass deletes (and reports) this entry once its place
    // allows it: a file with content whose name the file pass does not spare.
    static bool filePassTakes(const char *name, const platform::EntryStat &entry);
    bool statForRules(const platform::Folder &folder, const char *name, const Place &place,
                      platform::EntryStat &entry) const;
    Place placeOf(const Place &parent, const platform::EntryStat &folder) const;
    Place topPlace(const Tree &tree, const platform::EntryStat &self) const;
    Place withAges(Place place) const;
    platform::Folder enter(const platform::Folder &parent, const QByteArray &parentPath, const char *name,
                           const Place &place, Tree &tree, platform::EntryStat &childStat);

    VolumeTrashes volumeTrashesOf(const CleanTarget &target, const GroupFolder &opened) const;
    void cleanVolumeTrashes(std::vector<VolumeTrash> &volumes, Tree &tree);
    // The part of the plan that a tree of the group folder or a volume's
    // trash at `path` carries out, and where a dry run records it.
    void planFor(Tree &tree, const QByteArray &path, const platform::EntryStat &folder);
    void cleanTrash(platform::Folder folder, const QByteArray &path, Tree &tree);
    bool cleanTrashedFolder(platform::Folder folder, const platform::EntryStat &self, const QByteArray &path,
                            Tree &trash);
    void filePass(platform::Folder top, const platform::EntryStat &self, const QByteArray &topPath, Tree &tree);
    void deleteFoundFile(const platform::Folder &folder, const QByteArray &folderPath, const Place &place,
                         const char *name, const platform::EntryStat &entry, Tree &tree);
    bool folderPass(platform::Folder top, const platform::EntryStat &self, const QByteArray &topPath, Tree &tree);
    // Removes (in a dry run: would remove, and records in the plan) the
    // entry `name`, looked at as `entry`.
    platform::RemoveResult remove(const platform::Folder &folder, const char *name, const platform::EntryStat &entry,
                                  Tree &tree);
    void left(const QByteArray &path, const QString &why) const;
    // Whether the run is to stop now (asked once an entry); once true,
    // always true, and the result says so.
    bool stopping();

    DeletedFilesReport m_report;
    CleanOptions m_options;
    platform::OpenFiles m_openFiles;
    std::function<void(const QByteArray &)> m_beforeOpenFolder;
    std::uint32_t m_user = 0;
    std::int64_t m_now = 0;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_youngFolders; // seen by the file pass
    CleanResult m_result;
    bool m_stopped = false;
    std::uint64_t m_deletedFiles = 0;
    std::uint64_t m_deletedBytes = 0;
};

} // namespace sweepora
