// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CleaningRun.h"

#include "core/AppFiles.h"
#include "core/Settings.h"
#include "engine/EntryRules.h"
#include "engine/GroupFolder.h"
#include "engine/KeepList.h"
#include "engine/ProtectedFolders.h"
#include "engine/RecentDocuments.h"
#include "engine/TrashFolder.h"
#include "engine/TrashListing.h"
#include "engine/VolumeTrash.h"
#include "platform/Process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace sweepora {

using platform::DirEntry;
using platform::EntryStat;
using platform::EntryType;
using platform::Folder;
using platform::RemoveResult;

std::int64_t sharedMinimumAgeSetting()
{
    constexpr std::int64_t day = 24 * 60 * 60;
    return static_cast<std::int64_t>(Settings().sharedMinimumAgeDays()) * day;
}

QList<CleanTarget> withStoredRules(QList<CleanTarget> targets)
{
    const Settings settings;
    for (CleanTarget &target : targets)
        target.rules = settings.groupRules(target.key);
    return targets;
}

CleanResult runCleaning(const QList<CleanTarget> &targets, const QString &reportFile, const CleanOptions &options)
{
    QString noFolder;
    const QString report = reportFile.isEmpty() ? reportPath(&noFolder) : reportFile;
    CleaningRun run(report, options);
    CleanResult result = run.run(targets);
    if (!options.dryRun)
        result.reportError = report.isEmpty() ? noFolder : run.reportError();
    return result;
}

CleaningRun::CleaningRun(const QString &reportFile, const CleanOptions &options)
    : m_report(reportFile), m_options(options)
{
}

CleanResult CleaningRun::run(const QList<CleanTarget> &targets)
{
    m_result = {};
    m_user = platform::currentUserId();
    m_now = QDateTime::currentSecsSinceEpoch();
    m_openFiles = platform::OpenFiles::gather();
    m_youngFolders.clear();
    m_stopped = false;
    m_deletedFiles = 0;
    m_deletedBytes = 0;

    // Each group folder is opened once, by the path the table gives, and
    // both passes work on that same folder even if the path is changed
    // meanwhile; everything below it is reached through descriptors.
    struct Group
    {
        QByteArray path; // ends with "/"
        Folder folder;
        bool trash = false;
        Tree tree;
        std::vector<VolumeTrash> volumes; // the home trash's group: the other volumes' trashes
    };
    std::vector<Group> groups;
    for (const CleanTarget &target : targets) {
        GroupFolder opened = openGroupFolder(target.path);
        if (!opened.refusal.isEmpty()) {
            m_result.problems.append({target.key, opened.refusal});
            continue;
        }
        clearRecentListWith(target);
        VolumeTrashes volumes = volumeTrashesOf(target, opened);
        if (!opened.isOpen() && volumes.trashes.empty() && volumes.passedOver.empty())
            continue; // no group folder (yet): nothing to clean
        // The root, the home folder and the system's folders are never
        // cleaned, whatever the table says.
        if (opened.isOpen() && isProtectedFolder(opened.folder)) {
            qWarning("Not cleaning %s: the root, the home folder and system folders are never emptied",
                     opened.path.constData());
            m_result.problems.append(
                {target.key, u'"' + target.path
                     + QStringLiteral("\" is the root, the home folder or a system folder, which are never emptied")});
            m_result.folderPassFailed = true;
            continue;
        }
        Group group{opened.path, std::move(opened.folder), false, {}, {}};
        group.trash = isTrashFolder(group.folder);
        Tree &tree = group.tree;
        tree.key = target.key;
        tree.totals.key = target.key;
        tree.minimumAgeDays = target.rules.minimumAgeDays;
        tree.keep = KeepPatterns(target.rules.keepPatterns);
        tree.topPathLength = static_cast<std::size_t>(opened.path.size());
        planFor(tree, opened.path, opened.stat);
        group.volumes = std::move(volumes.trashes);
        tree.problems.add(volumes.passedOver);
        groups.push_back(std::move(group));
    }

    auto openTop = [](const Group &group, EntryStat &self) {
        Folder folder = group.folder.reopen();
        return folder.statSelf(self) ? std::move(folder) : Folder();
    };
    for (Group &group : groups) {
        if (stopping())
            break;
        EntryStat self;
        if (Folder top = openTop(group, self); top.isOpen()) {
            group.tree.top = self;
            if (group.trash)
                cleanTrash(std::move(top), group.path, group.tree);
            else
                filePass(std::move(top), self, group.path, group.tree);
        }
        cleanVolumeTrashes(group.volumes, group.tree);
    }
    for (Group &group : groups) {
        if (stopping())
            break;
        EntryStat self;
        if (group.trash)
            continue; // emptied item by item above
        if (stopping())
            break;
        if (Folder top = openTop(group, self); top.isOpen() && !folderPass(std::move(top), self, group.path, group.tree))
            m_result.folderPassFailed = true;
    }
    for (Group &group : groups) {
        Tree &tree = group.tree;
        m_result.totals.append(tree.totals);
        if (tree.inUse || !tree.programs.isEmpty()) {
            tree.programs.sort();
            tree.programs.removeDuplicates();
            m_result.inUse.append({tree.key, tree.programs});
        }
        if (!tree.problems.empty())
            m_result.problems.append({tree.key, tree.problems.summary()});
    }
    if (m_options.dryRun && m_options.recordPlan)
        m_options.recordPlan->finish(m_result.totals);
    m_report.finish();
    return m_result;
}

// The user's trash is every trash of the user's: a group of the home trash
// takes in the trash of each mounted volume.
VolumeTrashes CleaningRun::volumeTrashesOf(const CleanTarget &target, const GroupFolder &opened) const
{
    if (!isHomeTrashPath(target.path))
        return {};
    return findVolumeTrashes(opened.isOpen() ? &opened.stat : nullptr);
}

// Each volume's trash is emptied item by item as the home trash is, within
// that volume; what it did counts for the group.
void CleaningRun::cleanVolumeTrashes(std::vector<VolumeTrash> &volumes, Tree &tree)
{
    for (VolumeTrash &volume : volumes) {
        if (stopping())
            break;
        Tree part;
        part.key = tree.key;
        part.top = volume.stat;
        part.minimumAgeDays = tree.minimumAgeDays;
        part.keep = tree.keep;
        part.topPathLength = static_cast<std::size_t>(volume.path.size());
        planFor(part, volume.path, volume.stat);
        cleanTrash(std::move(volume.folder), volume.path, part);
        tree.inUse = tree.inUse || part.inUse;
        tree.programs += part.programs;
        tree.problems.add(part.problems);
        tree.totals.add(part.totals);
    }
}

void CleaningRun::planFor(Tree &tree, const QByteArray &path, const EntryStat &folder)
{
    if (m_options.plan)
        tree.planned = m_options.plan->groupFor(tree.key, path, folder);
    if (m_options.dryRun && m_options.recordPlan) {
        tree.recordIndex = m_options.recordPlan->groups().size();
        m_options.recordPlan->beginGroup(tree.key, path, folder);
    }
}

// GTK desktops keep no recent-documents folder but a list; KDE keeps both.
// Cleaning the group of that folder empties the list too, whether the
// folder exists or not.
void CleaningRun::clearRecentListWith(const CleanTarget &target)
{
    const bool recentGroup = isRecentDocumentsFolder(target.path)
        || QDir::cleanPath(target.path) == QDir::cleanPath(dataHome() + QStringLiteral("/RecentDocuments"));
    if (!recentGroup || m_options.dryRun)
        return;
    QString error;
    if (!clearRecentlyUsedList(&error))
        m_result.problems.append({target.key, error});
}

NameList CleaningRun::readNames(Folder &folder, bool &maySocket)
{
    NameList names;
    DirEntry entry;
    maySocket = false;
    while (folder.nextEntry(entry)) {
        names.add(entry.name, entry.nameLength);
        if (entry.type == EntryType::Socket || entry.type == EntryType::Unknown)
            maySocket = true;
    }
    return names;
}

bool CleaningRun::inUse(const EntryStat &entry) const
{
    return m_openFiles.inUse(entry);
}

void CleaningRun::noteInUse(Tree &tree, const EntryStat &entry, const Stack &stack, const char *name)
{
    tree.inUse = true;
    tree.programs += m_openFiles.processNames(entry.device, entry.inode);
    if (tree.top.sharedSticky)
        tree.inUseTopNames.insert(stack.depth() > 1 ? stack.topLevelName() : std::string(name));
}

bool CleaningRun::filePassTakes(const char *name, const EntryStat &entry)
{
    return entry.type != EntryType::Folder && filePassDeletesFile(name, entry.size);
}

QString CleaningRun::sharedFolderGuard(const char *name, const EntryStat &entry, const Place &place) const
{
    if (place.sharedSticky && entry.owner != m_user)
        return QStringLiteral("another user's, in a folder shared with everyone");
    if ((place.sharedSticky || place.depth == 1) && isKeptInSharedTemp(name, entry.type))
        return QStringLiteral("a desktop session's file that no program shows as open");
    return {};
}

CleaningRun::LeaveReason CleaningRun::leaveReason(const Tree &tree, const QByteArray &folderPath, const char *name,
                                                  const EntryStat &entry, const Place &place) const
{
    if (const QString why = sharedFolderGuard(name, entry, place); !why.isEmpty())
        return {why};
    if (inUse(entry)) {
        const QStringList programs = m_openFiles.processNames(entry.device, entry.inode);
        return {programs.isEmpty() ? QStringLiteral("in use")
                                   : QStringLiteral("in use by ") + programs.join(QStringLiteral(", "))};
    }
    if (entry.type != EntryType::Folder) {
        if (LeaveReason why = ageReason(tree, entry, place); !why.isEmpty())
            return why;
    }
    if (const KeepPattern *pattern = keptBy(tree, folderPath, name, entry.type == EntryType::Folder))
        return {QStringLiteral("matches keep pattern ") + pattern->text(), true};
    return {};
}

const KeepPattern *CleaningRun::keptBy(const Tree &tree, const QByteArray &folderPath, const char *name,
                                       bool isFolder) const
{
    if (tree.keep.isEmpty())
        return nullptr;
    return tree.keep.match(folderPath.mid(static_cast<qsizetype>(tree.topPathLength)) + name, isFolder);
}

CleaningRun::LeaveReason CleaningRun::ageReason(const Tree &tree, const EntryStat &entry, const Place &place) const
{
    if (place.minimumAge <= 0)
        return {};
    // A folder's access time changes whenever it is listed: its age is its
    // modification time alone.
    const std::int64_t newest = entry.type == EntryType::Folder
        ? entry.modified.seconds
        : std::max(entry.accessed.seconds, entry.modified.seconds);
    if (newest <= m_now - place.minimumAge)
        return {};
    if (place.ageByRule)
        return {QStringLiteral("changed or read within %1 days").arg(tree.minimumAgeDays), true};
    return {entry.type == EntryType::Folder ? QStringLiteral("changed recently, in a folder shared with everyone")
                                            : QStringLiteral("changed or read recently, in a folder shared with everyone")};
}

bool CleaningRun::statForRules(const Folder &folder, const char *name, const Place &place, EntryStat &entry) const
{
    // Times only where the age rule or a plan needs them.
    return folder.statEntry(name, entry, place.minimumAge > 0 || m_options.plan || m_options.recordPlan);
}

CleaningRun::Place CleaningRun::withAges(Place place) const
{
    const std::int64_t sharedAge = place.shared ? m_options.sharedMinimumAgeSeconds : 0;
    place.minimumAge = std::max(place.groupAge, sharedAge);
    place.ageByRule = place.groupAge > 0 && place.groupAge >= sharedAge;
    return place;
}

CleaningRun::Place CleaningRun::placeOf(const Place &parent, const EntryStat &folder) const
{
    return withAges({.sharedSticky = folder.sharedSticky,
                     .shared = parent.shared || folder.sharedSticky,
                     .groupAge = parent.groupAge,
                     .depth = parent.depth + 1});
}

CleaningRun::Place CleaningRun::topPlace(const Tree &tree, const EntryStat &self) const
{
    constexpr std::int64_t day = 24 * 60 * 60;
    return withAges({.sharedSticky = self.sharedSticky,
                     .shared = self.sharedSticky,
                     .groupAge = static_cast<std::int64_t>(tree.minimumAgeDays) * day,
                     .depth = 1});
}

bool CleaningRun::isSessionFolder(const Folder &folder, const NameList &names, bool maySocket, const Place &place,
                                  Tree &tree) const
{
    if (place.sharedSticky || !maySocket)
        return false;
    EntryStat entry;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char *name = names[i];
        if (folder.statEntry(name, entry, false) && entry.type == EntryType::Socket && inUse(entry)) {
            tree.inUse = true;
            tree.programs += m_openFiles.processNames(entry.device, entry.inode);
            return true;
        }
    }
    return false;
}

Folder CleaningRun::enter(const Folder &parent, const QByteArray &parentPath, const char *name, const Place &place,
                          Tree &tree, EntryStat &childStat)
{
    if (m_beforeOpenFolder)
        m_beforeOpenFolder(parentPath + name + '/');
    // Never follows a link: a folder swapped for one since it was looked at
    // does not open, and so cannot lead the run out of the group folder.
    return openSubfolderForWalk(parent, parentPath, name, place.sharedSticky, tree.top, m_user, tree.problems,
                                childStat);
}

RemoveResult CleaningRun::remove(const Folder &folder, const char *name, const EntryStat &entry, Tree &tree)
{
    if (m_options.dryRun) {
        if (!folder.mayChangeEntries())
            return RemoveResult::Refused;
        if (m_options.recordPlan && tree.recordIndex >= 0)
            m_options.recordPlan->add(tree.recordIndex, entry);
        return RemoveResult::Removed;
    }
    return entry.type == EntryType::Folder ? folder.removeFolder(name) : folder.removeEntry(name);
}

bool CleaningRun::isPlanned(const Tree &tree, const EntryStat &entry) const
{
    return !m_options.plan || m_options.dryRun || (tree.planned && tree.planned->allows(entry));
}

bool CleaningRun::changedSincePlan(Tree &tree, const QByteArray &path, const EntryStat &entry)
{
    if (isPlanned(tree, entry))
        return false;
    ++tree.totals.changedSinceQuestion;
    if (m_options.wouldLeave)
        m_options.wouldLeave(path, QStringLiteral("changed since the question"));
    return true;
}

bool CleaningRun::stopping()
{
    if (!m_stopped && m_options.stopRequested && m_options.stopRequested()) {
        m_stopped = true;
        m_result.stopped = true;
    }
    return m_stopped;
}

void CleaningRun::left(const QByteArray &path, const QString &why) const
{
    if (m_options.dryRun && m_options.wouldLeave)
        m_options.wouldLeave(path, why);
}

namespace {
const QString kLostWhileCleaning = QStringLiteral("moved while it was being cleaned");
} // namespace

// The file pass's walker: the listing's walk, handing every file to the
// delete and entering the sub-folders afterwards.
class CleaningRun::FilePass
{
public:
    using State = FolderState;

    FilePass(CleaningRun &run, Tree &tree) : m_run(run), m_tree(tree) {}

    void read(Stack &stack)
    {
        Stack::Entry &current = stack.top();
        Level &level = current.level;
        bool maySocket = false;
        const NameList names = readNames(current.folder, maySocket);
        if (m_run.isSessionFolder(current.folder, names, maySocket, level.state.place, m_tree))
            return; // a running program's session folder: kept whole
        EntryStat entry;
        for (std::size_t i = 0; i < names.size() && !m_run.stopping(); ++i) {
            const char *name = names[i];
            if (!m_run.statForRules(current.folder, name, level.state.place, entry))
                continue; // vanished meanwhile
            const bool mayTouch = m_run.sharedFolderGuard(name, entry, level.state.place).isEmpty();
            if (mayTouch && m_run.inUse(entry))
                m_run.noteInUse(m_tree, entry, stack, name);
            if (entry.type != EntryType::Folder) {
                if (mayTouch)
                    m_run.deleteFoundFile(current.folder, stack.path(), level.state.place, name, entry, m_tree);
                continue;
            }
            if (!mayTouch || !insideSameMount(m_tree.top, entry) || m_run.keptBy(m_tree, stack.path(), name, true))
                continue; // a folder that matches a keep pattern is kept whole: not even entered
            if (!m_run.ageReason(m_tree, entry, level.state.place).isEmpty())
                m_run.m_youngFolders.emplace(entry.device, entry.inode);
            // Entered afterwards; its entry has no size, so the delete passes it.
            level.pending.add(name, std::strlen(name));
        }
    }

    Descent<State> visit(Stack &stack, const char *name)
    {
        const Place &place = stack.top().level.state.place;
        Descent<State> child;
        if (m_run.stopping())
            return child;
        child.folder = m_run.enter(stack.top().folder, stack.path(), name, place, m_tree, child.stat);
        child.level.state.place = m_run.placeOf(place, child.stat);
        return child;
    }

    void left(Stack &, Level &, const std::string &) {}

private:
    CleaningRun &m_run;
    Tree &m_tree;
};

void CleaningRun::filePass(Folder top, const EntryStat &self, const QByteArray &topPath, Tree &tree)
{
    FilePass pass(*this, tree);
    walkTree(pass, std::move(top), self, topPath, {.state = {.place = topPlace(tree, self)}}, tree.problems,
             kLostWhileCleaning);
}

void CleaningRun::deleteFoundFile(const Folder &folder, const QByteArray &folderPath, const Place &place,
                                  const char *name, const EntryStat &entry, Tree &tree)
{
    if (!filePassTakes(name, entry)) {
        // Empty files and "desktop.ini" are not the report's. They go now,
        // by the rules the folder pass would apply, so that it need not look
        // at them again; one that stays is the folder pass's to judge.
        if (!m_options.dryRun && entry.type != EntryType::Folder
            && leaveReason(tree, folderPath, name, entry, place).isEmpty() && isPlanned(tree, entry))
            folder.removeEntry(name);
        return;
    }
    m_result.lastFileGroupKey = tree.key;
    // Passed over like a file that is locked. One that changed since the
    // plan is the folder pass's to report.
    if (!leaveReason(tree, folderPath, name, entry, place).isEmpty() || !isPlanned(tree, entry))
        return;
    if (remove(folder, name, entry, tree) != RemoveResult::Removed)
        return;
    ++tree.totals.files;
    tree.totals.bytes += entry.size;
    if (m_options.dryRun) {
        if (m_options.wouldDelete)
            m_options.wouldDelete(folderPath + name, entry.size);
    } else {
        if (m_report.add(folderPath, name, entry.size))
            ++m_result.filesReported;
        m_deletedFiles += 1;
        m_deletedBytes += entry.size;
        if (m_options.deleted)
            m_options.deleted(m_deletedFiles, m_deletedBytes, folderPath);
    }
}

// The folder pass's walker: removes everything left inside the group
// folder, depth first, each folder once it was left empty.
class CleaningRun::FolderPass
{
public:
    using State = FolderState;

    FolderPass(CleaningRun &run, Tree &tree) : m_run(run), m_tree(tree) {}

    // Whether nothing was left inside the group folder.
    bool emptied() const { return m_emptied; }

    void read(Stack &) {} // each folder's names are read before it is entered

    Descent<State> visit(Stack &stack, const char *name)
    {
        Stack::Entry &current = stack.top();
        FolderState &state = current.level.state;
        if (m_run.stopping()) {
            state.emptied = false;
            return {};
        }
        EntryStat entry;
        if (!m_run.statForRules(current.folder, name, state.place, entry))
            return {}; // gone already
        // The entry's path, for what a dry run tells.
        const auto path = [&] { return stack.path() + name; };
        const auto leaveIt = [&](const QByteArray &where, const QString &why) {
            m_run.left(where, why);
            state.emptied = false;
            return Descent<State>{};
        };
        // In a dry run the entries the file pass would delete are still
        // there: they count as gone, as they would be.
        if (m_run.m_options.dryRun && filePassTakes(name, entry)
            && m_run.leaveReason(m_tree, stack.path(), name, entry, state.place).isEmpty()
            && current.folder.mayChangeEntries())
            return {};
        if (const LeaveReason why = m_run.leaveReason(m_tree, stack.path(), name, entry, state.place);
            !why.isEmpty()) {
            if (why.byRule)
                ++m_tree.totals.leftByRules;
            return leaveIt(entry.type == EntryType::Folder ? path() + '/' : path(), why.text);
        }
        if (entry.type == EntryType::Folder) {
            if (!insideSameMount(m_tree.top, entry))
                return leaveIt(path() + '/', QStringLiteral("a mount point"));
            if (m_run.m_youngFolders.count({entry.device, entry.inode})) {
                const LeaveReason why = m_run.ageReason(m_tree, entry, state.place);
                if (why.byRule)
                    ++m_tree.totals.leftByRules;
                return leaveIt(path() + '/', why.isEmpty() ? QStringLiteral("changed recently") : why.text);
            }
            Descent<State> child;
            child.folder = m_run.enter(current.folder, stack.path(), name, state.place, m_tree, child.stat);
            if (child.folder.isOpen()) {
                child.level.state.inode = child.stat.inode;
                bool maySocket = false;
                child.level.pending = readNames(child.folder, maySocket);
                child.level.state.place = m_run.placeOf(state.place, child.stat);
                child.level.state.inUseScope = state.inUseScope
                    || (stack.depth() == 1 && m_tree.inUseTopNames.count(std::string(name)) > 0);
                if (m_run.isSessionFolder(child.folder, child.level.pending, maySocket, child.level.state.place,
                                          m_tree))
                    return leaveIt(path() + '/', QStringLiteral("a running program's session folder"));
                return child;
            }
            // Not opened: an unreadable folder may still be empty, and an
            // entry swapped for something else is taken as what it is now.
            if (!current.folder.statEntry(name, entry, false))
                return {};
            if (entry.type == EntryType::Folder) {
                if (keepsFolders(state)) {
                    state.emptied = false;
                    return {};
                }
                if (m_run.changedSincePlan(m_tree, path() + '/', entry)) {
                    state.emptied = false;
                    return {};
                }
                const RemoveResult result = m_run.remove(current.folder, name, entry, m_tree);
                if (result != RemoveResult::Removed && result != RemoveResult::Gone)
                    return leaveIt(path() + '/', QStringLiteral("cannot be read"));
                return {};
            }
            if (const LeaveReason why = m_run.leaveReason(m_tree, stack.path(), name, entry, state.place);
                !why.isEmpty())
                return leaveIt(path(), why.text);
        }
        if (m_run.changedSincePlan(m_tree, path(), entry)) {
            state.emptied = false;
            return {};
        }
        const RemoveResult result = m_run.remove(current.folder, name, entry, m_tree);
        if (result != RemoveResult::Removed && result != RemoveResult::Gone)
            return leaveIt(path(), QStringLiteral("its delete is refused"));
        return {};
    }

    // A folder left with everything in it visited goes too, unless something
    // stayed in it (a folder lost on the way back up counts as not emptied)
    // or the group keeps its folders. The group folder itself stays.
    void left(Stack &stack, Level &done, const std::string &name)
    {
        const bool doneEmptied = done.state.emptied && !done.lost;
        if (stack.empty()) {
            m_emptied = doneEmptied;
            return;
        }
        FolderState &parent = stack.top().level.state;
        if (!doneEmptied || keepsFolders(done.state) || m_run.m_stopped) {
            parent.emptied = false;
            return;
        }
        EntryStat folder;
        folder.type = EntryType::Folder;
        folder.device = m_tree.top.device;
        folder.inode = done.state.inode;
        if (m_run.changedSincePlan(m_tree, stack.path() + name.c_str() + '/', folder)) {
            parent.emptied = false;
            return;
        }
        const RemoveResult result = m_run.remove(stack.top().folder, name.c_str(), folder, m_tree);
        if (result != RemoveResult::Removed && result != RemoveResult::Gone)
            parent.emptied = false;
    }

private:
    // No folder of a group in use is removed (in a shared folder: of the
    // top-level entry in use), so running programs keep the layout they
    // expect.
    bool keepsFolders(const FolderState &state) const
    {
        return m_tree.top.sharedSticky ? state.inUseScope : m_tree.inUse;
    }

    CleaningRun &m_run;
    Tree &m_tree;
    bool m_emptied = true;
};

bool CleaningRun::folderPass(Folder top, const EntryStat &self, const QByteArray &topPath, Tree &tree)
{
    Level topLevel{.state = {.place = topPlace(tree, self)}};
    bool maySocket = false;
    topLevel.pending = readNames(top, maySocket);
    if (isSessionFolder(top, topLevel.pending, maySocket, topLevel.state.place, tree)) {
        left(topPath, QStringLiteral("a running program's session folder"));
        return false;
    }
    FolderPass pass(*this, tree);
    walkTree(pass, std::move(top), self, topPath, std::move(topLevel), tree.problems, kLostWhileCleaning);
    return pass.emptied();
}

// Empties one trashed folder with both passes. Each item is a program's
// data of its own: what is in use in one keeps no folder of another. True
// when it was emptied and nothing in it is in use.
bool CleaningRun::cleanTrashedFolder(Folder folder, const EntryStat &self, const QByteArray &path, Tree &trash)
{
    Tree item;
    item.key = trash.key;
    item.top = trash.top;
    item.minimumAgeDays = trash.minimumAgeDays;
    item.keep = trash.keep;
    item.topPathLength = trash.topPathLength;
    item.planned = trash.planned;
    item.recordIndex = trash.recordIndex;
    filePass(folder.reopen(), self, path, item);
    const bool emptied = folderPass(std::move(folder), self, path, item);
    trash.inUse = trash.inUse || item.inUse;
    trash.programs += item.programs;
    trash.problems.add(item.problems);
    trash.totals.add(item.totals);
    return emptied && !item.inUse;
}

// A freedesktop trash: each trashed item (its entry in files/) is emptied
// and removed, and its restore information in info/ goes only once the item
// is wholly gone, so nothing is ever left that cannot be restored.
void CleaningRun::cleanTrash(Folder trash, const QByteArray &path, Tree &tree)
{
    EntryStat filesStat;
    EntryStat infoStat;
    Folder files = enter(trash, path, "files", {}, tree, filesStat);
    Folder info = enter(trash, path, "info", {}, tree, infoStat);
    if (!files.isOpen() || !info.isOpen())
        return;
    const QByteArray filesPath = path + "files/";
    const QByteArray infoPath = path + "info/";
    QList<QByteArray> removedItems;
    const Place itemPlace = topPlace(tree, tree.top);

    bool maySocket = false;
    const NameList items = readNames(files, maySocket);
    for (std::size_t i = 0; i < items.size() && !stopping(); ++i) {
        const char *name = items[i];
        EntryStat entry;
        if (!statForRules(files, name, itemPlace, entry))
            continue;
        if (entry.type == EntryType::Folder && insideSameMount(tree.top, entry)) {
            EntryStat itemStat;
            Folder item = enter(files, filesPath, name, {}, tree, itemStat);
            if (!item.isOpen())
                continue;
            const QByteArray itemPath = filesPath + name + '/';
            if (!cleanTrashedFolder(std::move(item), itemStat, itemPath, tree)
                || changedSincePlan(tree, itemPath, entry)) {
                m_result.folderPassFailed = true;
                continue;
            }
            if (remove(files, name, entry, tree) != RemoveResult::Removed) {
                m_result.folderPassFailed = true;
                continue;
            }
        } else {
            const LeaveReason why = leaveReason(tree, filesPath, name, entry, itemPlace);
            if (!why.isEmpty()) {
                if (why.byRule)
                    ++tree.totals.leftByRules;
                if (inUse(entry)) {
                    tree.inUse = true;
                    tree.programs += m_openFiles.processNames(entry.device, entry.inode);
                }
                left(filesPath + name, why.text);
                m_result.folderPassFailed = true;
                continue;
            }
            if (changedSincePlan(tree, filesPath + name, entry))
                continue;
            if (filePassTakes(name, entry)) {
                deleteFoundFile(files, filesPath, itemPlace, name, entry, tree);
                EntryStat still;
                if (!m_options.dryRun && files.statEntry(name, still, false))
                    continue;
            } else if (remove(files, name, entry, tree) != RemoveResult::Removed) {
                continue;
            }
        }
        removedItems.append(QByteArray(name));
    }
    // Restore information goes with its item, or alone when its item is
    // missing already.
    const NameList infos = readNames(info, maySocket);
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const QByteArray name(infos[i]);
        if (!name.endsWith(".trashinfo"))
            continue;
        const QByteArray item = name.chopped(10);
        EntryStat entry;
        const bool itemThere = !removedItems.contains(item) && files.statEntry(item.constData(), entry, false);
        if (itemThere)
            continue;
        if (!m_options.dryRun)
            info.removeEntry(name.constData());
        removedItems.append(item);
    }
    if (!m_options.dryRun)
        forgetTrashedFolderSizes(trash, path, removedItems);

    // Whatever was expunged half-way stays no longer.
    EntryStat expungedStat;
    if (Folder expunged = enter(trash, path, "expunged", {}, tree, expungedStat); expunged.isOpen())
        cleanTrashedFolder(std::move(expunged), expungedStat, path + "expunged/", tree);
}

} // namespace sweepora
