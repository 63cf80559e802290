// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sweepora::platform {

// The requests to stop that the system sends a program: an interrupt from
// the terminal (Ctrl-C), a termination (a log-out, a shutdown, `kill`) and a
// hang-up (a closed terminal). On Linux: SIGINT, SIGTERM and SIGHUP.
//
// Once catchStopSignals() has run, these no longer end the program at once:
// each is noted, and the program stops its work in its own time (finishing
// what it has in hand and writing what it owes). A kill that no program can
// catch (SIGKILL) still ends it at once; a signal the program was started
// to ignore (nohup) stays ignored. Safe to call more than once.
void catchStopSignals();

// The number of the first stop signal caught so far, or 0 when there was
// none. Safe from any thread.
int stopSignalCaught();

// A descriptor that becomes readable once a stop signal is caught, for an
// event loop to watch (a QSocketNotifier); -1 before catchStopSignals() or
// when it could not be made (stopSignalCaught() still answers).
int stopSignalDescriptor();

} // namespace sweepora::platform
