// SPDX-License-Identifier: GPL-3.0-or-later
// Stop signals noted by a handler that only stores the number and writes a
// byte to a pipe (the self-pipe way), both safe inside a signal handler.

#include "platform/StopSignals.h"

#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sweepora::platform {
namespace {

std::atomic<int> caught{0};
std::atomic<int> pipeWrite{-1};
std::atomic<int> pipeRead{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void onStopSignal(int number)
{
    const int savedErrno = errno;
    int none = 0;
    caught.compare_exchange_strong(none, number);
    if (const int fd = pipeWrite.load(); fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1); // a full pipe is readable already
    }
    errno = savedErrno;
}

} // namespace

void catchStopSignals()
{
    static std::atomic<bool> done{false};
    if (done.exchange(true))
        return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        pipeRead.store(fds[0]);
        pipeWrite.store(fds[1]);
    } else {
        qWarning("No pipe for the stop signals (%s): they are still noted", std::strerror(errno));
    }
    struct sigaction action{};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Calls under way go on after the handler: the work decides when to stop.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the program was started to ignore (nohup, a background
        // job's SIGINT) stays ignored.
        struct sigaction before{};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(number, &action, nullptr) != 0)
            qWarning("Cannot catch signal %d (%s): it ends the program at once", number, std::strerror(errno));
    }
}

int stopSignalCaught()
{
    return caught.load();
}

int stopSignalDescriptor()
{
    return pipeRead.load();
}

} // namespace sweepora::platform
