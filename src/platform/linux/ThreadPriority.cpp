// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ThreadPriority.h"

#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sweepora::platform {
namespace {

// From linux/ioprio.h, which not every system's headers carry.
constexpr int kIoprioWhoProcess = 1; // a thread id names one thread
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;

pid_t threadId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

} // namespace

bool lowerCurrentThreadPriority()
{
    bool done = true;
    const pid_t tid = threadId();
    if (::syscall(SYS_ioprio_set, kIoprioWhoProcess, tid, kIoprioClassIdle << kIoprioClassShift) != 0) {
        qWarning("Cannot put the monitor's thread in the idle I/O class: %s", std::strerror(errno));
        done = false;
    }
    // On Linux the nice value belongs to the thread that PRIO_PROCESS names.
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19) != 0) {
        qWarning("Cannot give the monitor's thread the lowest CPU priority: %s", std::strerror(errno));
        done = false;
    }
    return done;
}

bool currentThreadIoIsIdle()
{
    const long value = ::syscall(SYS_ioprio_get, kIoprioWhoProcess, threadId());
    return value >= 0 && (value >> kIoprioClassShift) == kIoprioClassIdle;
}

int currentThreadNice()
{
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(threadId()));
}

} // namespace sweepora::platform
