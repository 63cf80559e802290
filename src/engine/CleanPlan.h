// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Cleaning.h"
#include "platform/Folder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sweepora {

// What a dry run found it would remove, entry by entry, so that the run
// that follows the question removes exactly that: a planned entry only
// while it is still the same file (inode, size, modification and change
// time), nothing that appeared since.
//
// A group's entries all lie on its folder's file system (no walk enters a
// mount), so an entry is known by its inode; each takes 32 bytes.
class CleanPlan
{
public:
    struct Entry
    {
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0; // nanoseconds since 1970
        std::int64_t changed = 0;
    };
    static_assert(sizeof(Entry) == 32);

    struct Group
    {
        QString key;
        QByteArray path;             // the group folder as the run opened it, ending in "/"
        std::uint64_t device = 0;    // the group folder's own identity
        std::uint64_t folderInode = 0;
        GroupTotals totals;          // of the dry run
        std::vector<Entry> entries;  // sorted by inode once recording ends

        // Whether `entry` is planned and unchanged since the dry run. Folders
        // are matched by their inode alone: emptying one changes its times.
        bool allows(const platform::EntryStat &entry) const;
    };

    // Recording, by a dry run: each group, then the entries it would remove,
    // by the group's index in groups().
    void beginGroup(const QString &key, const QByteArray &path, const platform::EntryStat &folder);
    void add(qsizetype group, const platform::EntryStat &entry);
    // Sorts the entries and keeps the dry run's totals (in run order) with
    // each group's first part.
    void finish(const QList<GroupTotals> &totals);

    const QList<Group> &groups() const { return m_groups; }
    // The first part of the group with `key` (its folder; the parts after it
    // are the trash folders of other volumes that the user's trash covers).
    const Group *group(const QString &key) const;
    // The part of the group with `key` made for the folder at `path`, which
    // must still be the same folder; nullptr when there is none.
    const Group *groupFor(const QString &key, const QByteArray &path, const platform::EntryStat &folder) const;
    std::uint64_t entryCount() const;

    // The groups to clean when the plan is carried out: keys and paths as the
    // dry run had them.
    QList<CleanTarget> targets() const;

    // Writes the plan to `path` (atomically). False with the reason in `error`.
    bool save(const QString &path, QString *error) const;
    // Reads a plan written by save() for this user. Refused, with the reason
    // in `error`: a file that is no plan, one that is damaged, one of another
    // user, one whose group folders are no longer the folders it was made
    // for.
    static std::optional<CleanPlan> load(const QString &path, QString *error);

private:
    QList<Group> m_groups;
    std::uint32_t m_user = 0;
};

} // namespace sweepora
