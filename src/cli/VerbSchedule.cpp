// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "core/GroupTable.h"
#include "core/Helpers.h"
#include "core/Schedule.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace sweepora::cli {
namespace {

// Every malformed schedule call ends here with one shared usage message.
int scheduleUsage()
{
    return usageError(QStringLiteral("'schedule' takes daily, weekly or monthly with group keys, off, or status"));
}

// Zero or negative values print as "never"; positive values are taken as Unix seconds and shown as
// a file time.
QString runTimeText(std::int64_t seconds)
{
    return seconds > 0 ? FileTimeText(fileTimeFromUnix(seconds)) : QStringLiteral("never");
}

void printState(const ScheduleState &state)
{
    if (!state.scheduled) {
        printRecord({QStringLiteral("Schedule"), QStringLiteral("off")});
        return;
    }
    printRecord({QStringLiteral("Schedule"), state.calendar});
    // Prints one record: "Groups" followed by either "all" or each key as its own field.
    printRecord(QStringList{QStringLiteral("Groups")} + (state.all ? QStringList{QStringLiteral("all")} : state.keys));
    // Run times are printed only when the state carries them.
    if (state.runs) {
        printRecord({QStringLiteral("Last run"), runTimeText(state.runs->last)});
        printRecord({QStringLiteral("Next run"), runTimeText(state.runs->next)});
    }
}

// Every key names a group of the table with a folder, as 'clean' needs it.
bool keysAreGroups(const QStringList &keys)
{
    // An empty key list needs no checks, and the group table is not even loaded.
    if (keys.isEmpty())
        return true;
    QString why;
    if (GetWindowsDir(&why).isEmpty()) {
        printError(QStringLiteral("sweepora-cli: ") + why);
        return false;
    }
    const GroupParse load = LoadGroups();
    // A table cut short (InputPastEnd) still counts, and its complete groups are checked. Any
    // other load error rejects every key.
    if (load.error && load.error.number != GroupFileError::InputPastEnd) {
        printError(load.error.text());
        return false;
    }
    // As 'clean' sees the table: one group a key, with its last line's values.
    const GroupList groups = mergeDuplicateKeys(load.complete);
    for (const QString &key : keys) {
        const bool known = std::any_of(groups.cbegin(), groups.cend(), [&](const Group &g) {
            // A key whose group has an empty path is treated as unknown.
            return g.key == key && !g.path.isEmpty();
        });
        if (!known) {
            printError(QStringLiteral("No group has the key ") + key);
            return false;
        }
    }
    return true;
}

// After a successful write, the state printed is read back from the schedule rather than taken
// from the outcome. When the manager was not told, the change waits for the next log-in.
int finish(const ScheduleOutcome &outcome)
{
    if (!outcome.ok) {
        printError(outcome.error);
        return Refused;
    }
    printState(readSchedule());
    if (!outcome.managerTold)
        printLine(QStringLiteral("The schedule takes effect at the next log-in"));
    return Success;
}

} // namespace

int runSchedule(const QStringList &args)
{
    if (args.isEmpty())
        return scheduleUsage();
    const QString &what = args.first();
    // status and off take no keys, so "off extra" is a usage error.
    if (what == QLatin1String("status") || what == QLatin1String("off")) {
        if (args.size() != 1)
            return scheduleUsage();
        if (what == QLatin1String("status")) {
            printState(readSchedule());
            return Success;
        }
        const ScheduleOutcome outcome = removeSchedule();
        if (!outcome.ok) {
            printError(outcome.error);
            return Refused;
        }
        printState(readSchedule());
        return Success;
    }
    const std::optional<ScheduleChoice> choice = scheduleChoiceFromName(what);
    if (!choice)
        return scheduleUsage();
    QStringList keys = args.mid(1);
    // Duplicate keys are dropped before checking, so "weekly a a b" writes the keys a and b.
    keys.removeDuplicates();
    if (!keysAreGroups(keys))
        return Refused;
    // The scheduled run is this very program, by its absolute path.
    return finish(writeSchedule(*choice, QDir::cleanPath(QCoreApplication::applicationFilePath()), keys));
}

} // namespace sweepora::cli
