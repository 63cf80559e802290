// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UserServices.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sweepora {

// Cleaning on a schedule, without the window: a systemd user timer that runs
// `sweepora-cli clean --yes` with the chosen groups (or --all) at idle
// priority. The units live in the user's unit folder, where the user's
// service manager reads them at every log-in; the timer is enabled as
// `systemctl --user enable` does it, by a link in timers.target.wants.

enum class ScheduleChoice { Daily, Weekly, Monthly };

// "daily", "weekly", "monthly"; also the timer's OnCalendar= value.
QString scheduleChoiceName(ScheduleChoice choice);
std::optional<ScheduleChoice> scheduleChoiceFromName(const QString &name);

inline constexpr const char *kCleaningServiceName = "sweepora-clean.service";
inline constexpr const char *kCleaningTimerName = "sweepora-clean.timer";

// $XDG_CONFIG_HOME/systemd/user (default ~/.config/systemd/user).
QString userUnitFolder();
QString cleaningServicePath();
QString cleaningTimerPath();
// timers.target.wants/sweepora-clean.timer in the unit folder.
QString cleaningTimerLinkPath();

// One word of an Exec line, quoted as systemd reads command lines: in double
// quotes with \ and " escaped and control characters as \xHH where needed,
// "%" doubled (specifiers), and in an argument "$" doubled (variables). The
// program itself is not searched for variables, so its "$" stays single.
QString execWord(const QString &word, bool isProgram);
// The words of an Exec line as execWord writes them, unquoted again; empty
// when the line is not one execWord could have written.
std::optional<QStringList> splitExecLine(const QString &line);

// The service that runs `program` (an absolute path) with clean --yes and
// `keys`, or --all when there are none; the timer for `choice`.
QString cleaningServiceUnit(const QString &program, const QStringList &keys);
QString cleaningTimerUnit(ScheduleChoice choice);

struct ScheduleOutcome
{
    bool ok = false;
    QString error;             // why not, when !ok
    bool managerTold = false;  // the user's service manager reloaded (and started or stopped the timer)
};

// Writes both units atomically, enables the timer and, where a user manager
// answers, reloads it and starts the timer. A program path holding a control
// character, a quote or a backslash is refused: systemd runs no such program.
ScheduleOutcome writeSchedule(ScheduleChoice choice, const QString &program, const QStringList &keys);

// Stops the timer where a manager answers, removes both units and the link.
// Nothing to remove is success.
ScheduleOutcome removeSchedule();

// What the unit folder holds.
struct ScheduleState
{
    bool scheduled = false;   // both units and the enabling link are there
    QString calendar;         // the timer's OnCalendar= value
    bool all = false;         // clean --all
    QStringList keys;         // else the groups' keys
    std::optional<platform::TimerRuns> runs; // where the user manager tells
};
ScheduleState readSchedule();

} // namespace sweepora
