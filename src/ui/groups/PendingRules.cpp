// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/groups/PendingRules.h"

namespace sweepora {

// Starts over from the table as read: one row a key, none with rules set, and earlier deletions
// forgotten so they are not applied again.
void PendingRules::reset(const QStringList &keys)
{
    m_rows.clear();
    m_removedKeys.clear();
    for (const QString &key : keys)
        m_rows.append(Row{key, std::nullopt});
}

void PendingRules::append()
{
    m_rows.append(Row{});
}

// Out-of-range positions are ignored; a deleted row's read key is kept so apply can drop its
// rules, while a new row has no key to keep.
void PendingRules::remove(int position)
{
    if (position < 0 || position >= m_rows.size())
        return;
    if (!m_rows[position].readKey.isEmpty())
        m_removedKeys.append(m_rows[position].readKey);
    m_rows.removeAt(position);
}

void PendingRules::setRules(int position, const GroupRules &rules)
{
    if (position >= 0 && position < m_rows.size())
        m_rows[position].set = rules;
}

GroupRules PendingRules::rules(int position, const Settings &settings) const
{
    if (position < 0 || position >= m_rows.size())
        return {};
    const Row &row = m_rows[position];
    if (row.set)
        return *row.set;
    // Without rules from RULES: the stored rules of the key read, or default rules for a new row.
    return row.readKey.isEmpty() ? GroupRules{} : settings.groupRules(row.readKey);
}

void PendingRules::apply(const QStringList &keys, Settings &settings) const
{
    // Rows and rules out of step could put rules on the wrong group, so nothing is written at all.
    if (keys.size() != m_rows.size()) {
        qWarning("The group list has %lld rows but rules for %lld; the rules are left as they were",
                 static_cast<long long>(keys.size()), static_cast<long long>(m_rows.size()));
        return;
    }
    // Everything is read before anything is written, so that keys swapped
    // between rows swap their rules too.
    QList<std::pair<QString, GroupRules>> writes;
    QStringList goneKeys = m_removedKeys;
    for (int position = 0; position < m_rows.size(); ++position) {
        const Row &row = m_rows[position];
        // Moved means the row's key differs from the one it was read with: an edited key, or a new
        // row (empty read key).
        const bool moved = row.readKey != keys[position];
        if (!row.set && !moved)
            continue;
        // Rules are taken now, before any write below: rows read as A, B and saved as B, A store
        // A's rules under B and B's under A; neither key is removed, as both are still in `keys`.
        writes.append({keys[position], rules(position, settings)});
        if (moved && !row.readKey.isEmpty())
            goneKeys.append(row.readKey);
    }
    for (const QString &key : goneKeys) {
        // A key another row still has (or takes over) keeps its entry.
        if (!keys.contains(key))
            settings.removeGroupRules(key);
    }
    // Written after the removals, so a key that is both removed and written keeps its new rules.
    for (const auto &[key, rules] : writes)
        settings.setGroupRules(key, rules);
}

} // namespace sweepora
