// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Settings.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace sweepora {

// What the group list changed in its groups' rules, held beside its rows
// until SAVE writes them, as the rows themselves are: the rules of a
// deleted group go, those of a group whose key was edited follow it, and
// rules set with RULES are stored under the row's key at SAVE.
//
// One entry a row of the list, in list order; the list tells of every row
// it adds or removes (an edit that puts its row back at the same place
// changes nothing here).
class PendingRules
{
public:
    // The rows read from the group table, by key.
    void reset(const QStringList &keys);
    // A row added at the end: a new group, without rules.
    void append();
    void remove(int position);
    // RULES gave the row at `position` these rules.
    void setRules(int position, const GroupRules &rules);

    // The rules the row at `position` has now: those set with RULES, else
    // what `settings` hold under the key the row was read with (none for a
    // row added since).
    GroupRules rules(int position, const Settings &settings) const;

    // Writes the changes into `settings` for the rows as the list saves
    // them, `keys` in list order: rules set with RULES are stored, rules
    // follow a row whose key changed, rules of a key that no row has any
    // more are removed, and a new row's key starts without rules. Rules of
    // rows left as they were are not touched.
    void apply(const QStringList &keys, Settings &settings) const;

private:
    struct Row
    {
        QString readKey; // the key the row was read with; empty for a new row
        std::optional<GroupRules> set;
    };
    QList<Row> m_rows;
    QStringList m_removedKeys; // read keys of the rows deleted
};

} // namespace sweepora
