// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CleanPlan.h"

#include "engine/GroupFolder.h"
#include "platform/Process.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace sweepora {
namespace {

// The file: this magic line, then the plan as a QDataStream, then the
// SHA-256 of everything before it, so a cut or changed file is seen.
const QByteArray kMagic = QByteArrayLiteral("Sweepora cleaning plan 1\n");
// Length of a SHA-256 digest; load() takes it off the file size to find where the body ends.
constexpr qsizetype kHashSize = 32;
// Fixed so that save() and load() encode the streamed values the same way, whatever the running
// Qt's default stream version is.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// Folds a timestamp into one count, as Entry keeps it: 2 seconds and 5 nanoseconds give
// 2000000005.
std::int64_t nanoseconds(const platform::Timestamp &t)
{
    return t.seconds * 1000000000 + t.nanoseconds;
}

// The one ordering used by finish() to sort, by allows() to search and by load() to check; all
// three must agree.
bool byInode(const CleanPlan::Entry &a, const CleanPlan::Entry &b)
{
    return a.inode < b.inode;
}

} // namespace

// Binary search: entries must already be sorted by inode, by finish() or as load() checks. An
// entry on another device is never planned.
bool CleanPlan::Group::allows(const platform::EntryStat &entry) const
{
    if (entry.device != device)
        return false;
    // Only the inode is filled in, since byInode compares nothing else.
    const Entry key{.inode = entry.inode};
    const auto found = std::lower_bound(entries.begin(), entries.end(), key, byInode);
    if (found == entries.end() || found->inode != entry.inode)
        return false;
    if (entry.type == platform::EntryType::Folder)
        return true;
    // A non-folder must still have the recorded size and both recorded times, to the nanosecond.
    return found->size == entry.size && found->modified == nanoseconds(entry.modified)
        && found->changed == nanoseconds(entry.changed);
}

// Groups are appended in order, so a group's index in groups() is its position here, which add()
// takes.
void CleanPlan::beginGroup(const QString &key, const QByteArray &path, const platform::EntryStat &folder)
{
    Group group;
    group.key = key;
    group.path = path;
    group.device = folder.device;
    group.folderInode = folder.inode;
    m_groups.append(std::move(group));
}

// A folder is recorded with size 0; allows() never compares a folder's size.
void CleanPlan::add(qsizetype group, const platform::EntryStat &entry)
{
    m_groups[group].entries.push_back(
        {entry.inode, entry.type == platform::EntryType::Folder ? 0 : entry.size, nanoseconds(entry.modified),
         nanoseconds(entry.changed)});
}

// If several totals share a key, the last one in the list is kept.
void CleanPlan::finish(const QList<GroupTotals> &totals)
{
    m_user = platform::currentUserId();
    for (Group &group : m_groups) {
        std::sort(group.entries.begin(), group.entries.end(), byInode);
        group.entries.shrink_to_fit();
        // group() returns the first part with this key, so comparing addresses tells whether this
        // part is that first one.
        if (this->group(group.key) != &group)
            continue; // a later part of a group: its totals are the first part's
        for (const GroupTotals &t : totals) {
            if (t.key == group.key)
                group.totals = t;
        }
    }
}

const CleanPlan::Group *CleanPlan::group(const QString &key) const
{
    for (const Group &group : m_groups) {
        if (group.key == key)
            return &group;
    }
    return nullptr;
}

// Counts the entries of every part, first parts and later ones alike.
std::uint64_t CleanPlan::entryCount() const
{
    std::uint64_t count = 0;
    for (const Group &group : m_groups)
        count += group.entries.size();
    return count;
}

// All four must match, so a different folder now at the same path gets no part and nothing in it
// counts as planned.
const CleanPlan::Group *CleanPlan::groupFor(const QString &key, const QByteArray &path,
                                            const platform::EntryStat &folder) const
{
    for (const Group &group : m_groups) {
        if (group.key == key && group.path == path && group.device == folder.device
            && group.folderInode == folder.inode)
            return &group;
    }
    return nullptr;
}

// One target per key, from its first part, in recording order; rules stay at their defaults.
QList<CleanTarget> CleanPlan::targets() const
{
    QList<CleanTarget> targets;
    for (const Group &group : m_groups) {
        if (this->group(group.key) == &group)
            targets.append({group.key, QFile::decodeName(group.path)});
    }
    return targets;
}

bool CleanPlan::save(const QString &path, QString *error) const
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << quint32(m_user) << quint32(m_groups.size());
        for (const Group &group : m_groups) {
            out << group.key << group.path << quint64(group.device) << quint64(group.folderInode)
                << quint64(group.totals.files) << quint64(group.totals.bytes) << quint64(group.totals.leftByRules)
                << quint64(group.entries.size());
            for (const Entry &entry : group.entries)
                out << quint64(entry.inode) << quint64(entry.size) << qint64(entry.modified) << qint64(entry.changed);
        }
    }
    // The hash covers the magic line and the body together, as load() recomputes it.
    const QByteArray content = kMagic + body;
    // QSaveFile replaces the file at `path` only on a successful commit(); on any earlier failure
    // the old file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || file.write(QCryptographicHash::hash(content, QCryptographicHash::Sha256)) != kHashSize || !file.commit()) {
        if (error)
            *error = QStringLiteral("The plan could not be written to %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<CleanPlan> CleanPlan::load(const QString &path, QString *error)
{
    const auto refuse = [&](const QString &why) -> std::optional<CleanPlan> {
        if (error)
            *error = QStringLiteral("%1 %2; nothing was deleted").arg(path, why);
        return std::nullopt;
    };
    // Read where it lies, never whole: a plan of a million files is tens of
    // megabytes, and the run holds its entries already.
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot be read"));
    if (file.read(kMagic.size()) != kMagic)
        return refuse(QStringLiteral("is not a cleaning plan"));
    // For a 1000-byte file the body ends at byte 968 and the last 32 bytes are the stored hash.
    const qint64 bodyEnd = file.size() - kHashSize;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(kMagic);
    // Shorter than the magic line plus a hash: no room for a stored digest.
    if (bodyEnd < kMagic.size())
        return refuse(QStringLiteral("is a damaged cleaning plan"));
    QByteArray chunk;
    for (qint64 at = kMagic.size(); at < bodyEnd; at += chunk.size()) {
        // At most 1 MiB at a time, so memory stays small whatever the plan's size.
        chunk = file.read(std::min<qint64>(1 << 20, bodyEnd - at));
        // An empty read before bodyEnd means a read error or a file that shrank meanwhile.
        if (chunk.isEmpty())
            return refuse(QStringLiteral("cannot be read"));
        hash.addData(chunk);
    }
    // The loop stops exactly at bodyEnd, so the next 32 bytes are the stored hash.
    if (file.read(kHashSize) != hash.result())
        return refuse(QStringLiteral("is a damaged cleaning plan"));
    // Back to just after the magic line, to parse what the hash vouched for.
    file.seek(kMagic.size());

    CleanPlan plan;
    QDataStream in(&file);
    in.setVersion(kStreamVersion);
    quint32 user = 0;
    quint32 groupCount = 0;
    in >> user >> groupCount;
    // Both the user recorded inside and the file's owner must be the current user.
    if (user != platform::currentUserId() || info.ownerId() != platform::currentUserId())
        return refuse(QStringLiteral("is another user's cleaning plan"));
    plan.m_user = user;
    for (quint32 g = 0; g < groupCount && in.status() == QDataStream::Ok; ++g) {
        Group group;
        quint64 device = 0, inode = 0, files = 0, bytes = 0, left = 0, count = 0;
        in >> group.key >> group.path >> device >> inode >> files >> bytes >> left >> count;
        // A count larger than the remaining bytes can hold (32 per entry) is refused before the
        // resize: 3200 bytes left allow at most 100 entries.
        if (in.status() != QDataStream::Ok || count > quint64(bodyEnd - file.pos()) / sizeof(Entry))
            return refuse(QStringLiteral("is a damaged cleaning plan"));
        group.device = device;
        group.folderInode = inode;
        group.totals = {.key = group.key, .files = files, .bytes = bytes, .leftByRules = left};
        group.entries.resize(count);
        for (Entry &entry : group.entries) {
            quint64 entryInode = 0, size = 0;
            qint64 modified = 0, changed = 0;
            in >> entryInode >> size >> modified >> changed;
            entry = {entryInode, size, modified, changed};
        }
        // allows() searches by binary search, which needs sorted entries.
        if (!std::is_sorted(group.entries.begin(), group.entries.end(), byInode))
            return refuse(QStringLiteral("is a damaged cleaning plan"));
        plan.m_groups.append(std::move(group));
    }
    // The last group must end exactly where the hash begins; trailing or missing bytes are
    // refused.
    if (in.status() != QDataStream::Ok || file.pos() != bodyEnd)
        return refuse(QStringLiteral("is a damaged cleaning plan"));
    // Each group folder must still be the folder the plan was made for.
    for (const Group &group : std::as_const(plan.m_groups)) {
        // The folder is reopened now and must have the recorded device and inode.
        const GroupFolder opened = openGroupFolder(QFile::decodeName(group.path));
        if (!opened.isOpen() || opened.stat.device != group.device || opened.stat.inode != group.folderInode)
            return refuse(QStringLiteral("was made for group folders that are no longer there (%1)")
                              .arg(QFile::decodeName(group.path)));
    }
    return plan;
}

} // namespace sweepora
