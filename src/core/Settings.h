// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

namespace sweepora {

// What a cleaning run and the monitor do differently for one group. A group
// without rules (the default) is cleaned and monitored as every group is.
struct GroupRules
{
    // Entries changed or read within this many days are left; 0 = none.
    int minimumAgeDays = 0;
    // Glob patterns on the path relative to the group folder; a matching
    // file is left, a matching folder is left whole.
    QStringList keepPatterns{};
    // The monitoring limit in bytes; none by default.
    std::optional<std::uint64_t> limitBytes{};
    // Whether the monitor cleans the group by itself when it is over its limit.
    bool cleanOverLimit = false;

    bool isDefault() const
    {
        return minimumAgeDays == 0 && keepPatterns.isEmpty() && !limitBytes && !cleanOverLimit;
    }
    bool operator==(const GroupRules &) const = default;
};

// The product's own choices, typed, with their defaults beside them, in
// GetWindowsDir() + "/settings.ini". (The two values that the start-at-log-in
// switch keeps stay in the settings store of Registry.h.)
//
// Each object reads the file when it is made and writes it at sync() or
// when it is destroyed; a value that is not a number of the allowed range
// reads as its default, with a line in the log. Without a usable
// configuration folder every getter gives its default and nothing is
// written (isUsable() is false, sync() says why).
class Settings
{
public:
    Settings();
    ~Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // The settings file's path; empty (with `why`) when there is no usable
    // configuration folder.
    static QString filePath(QString *why = nullptr);

    bool isUsable() const { return m_store != nullptr; }

    // Entries below a folder shared with everyone under the sticky bit that
    // were changed or read within this many days are left. Default 10, as
    // systemd-tmpfiles keeps /tmp.
    static constexpr int kDefaultSharedMinimumAgeDays = 10;
    int sharedMinimumAgeDays() const;
    void setSharedMinimumAgeDays(int days);

    // How often the running program measures the groups; 0 = never.
    static constexpr int kDefaultMonitorIntervalMinutes = 60;
    int monitorIntervalMinutes() const;
    void setMonitorIntervalMinutes(int minutes);
    // The measuring interval in seconds: "MonitorIntervalSeconds" when the
    // file has it (for short trial runs; 0 = never), else the minutes above.
    int monitorIntervalSeconds() const;

    // The rules of the group with `key` (any text: it is encoded so that
    // "/", "\", "=", ";", "#", blanks and any other character survive).
    GroupRules groupRules(const QString &key) const;
    // Stores the rules; default rules remove the group's entry.
    void setGroupRules(const QString &key, const GroupRules &rules);
    // Forgets a deleted group's rules.
    void removeGroupRules(const QString &key);
    // The rules follow a group whose key was edited (nothing happens when
    // the keys are equal or the old one had no rules).
    void renameGroupRules(const QString &from, const QString &to);

    // Writes what was changed. False when it could not be written, with the
    // reason in `error`.
    bool sync(QString *error = nullptr);

private:
    int readWholeNumber(const QString &name, int fallback, int most) const;

    std::unique_ptr<QSettings> m_store;
    QString m_unusableWhy;
};

} // namespace sweepora
