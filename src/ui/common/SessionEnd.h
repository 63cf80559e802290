// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sweepora {

// Watches for the end of the desktop session from now on: the session
// manager's request to save before it closes the session, the program being
// told to quit, and the stop signals (SIGTERM at a log-out or shutdown,
// SIGHUP, SIGINT). Once any of these has come, sessionEnding() is true for
// good: a cleaning run under way stops after the entry in hand and writes
// its report whole. A signal also ends the program: at once when no long
// work runs, else as soon as the work has stopped. Call once, after the
// QApplication exists.
void watchSessionEnd();

// Whether the session is ending (see watchSessionEnd()). Safe from any
// thread: it serves as a cleaning run's stop request.
bool sessionEnding();

} // namespace sweepora
