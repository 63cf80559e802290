// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace sweepora::platform {

// The user's own service manager (systemd's user instance), which runs the
// timer of a scheduled cleaning. It is asked over D-Bus on the session bus
// where it holds the name org.freedesktop.systemd1, otherwise through
// `systemctl --user` where that program is installed (which also reaches a
// manager through its private socket when no session bus is known).

struct ManagerReply
{
    enum Kind {
        Done,      // the manager did what was asked
        NoManager, // no manager answers: the units are read at the next log-in
        Failed,    // a manager answered and refused; `error` says why
    };
    Kind kind = NoManager;
    QString error;
};

// Makes the manager read the unit files again (systemctl --user daemon-reload).
ManagerReply reloadUserUnits();

// Starts or stops `unit` (systemctl --user start/stop UNIT). Stopping a unit
// the manager does not know is Done.
ManagerReply startUserUnit(const QString &unit);
ManagerReply stopUserUnit(const QString &unit);

// When a timer last fired and fires next, in seconds since 1970-01-01 UTC;
// 0 for never or not planned. Empty when no manager answers or it does not
// know the timer.
struct TimerRuns
{
    std::int64_t last = 0;
    std::int64_t next = 0;
};
std::optional<TimerRuns> userTimerRuns(const QString &timer);

} // namespace sweepora::platform
