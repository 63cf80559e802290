// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sweepora::platform {

// Puts the calling thread in the background: the idle I/O class (its disk
// reads wait for everyone else's) and the lowest CPU priority. Threads it
// starts afterwards inherit both. False, with a line in the log, where the
// system refuses either.
bool lowerCurrentThreadPriority();

// What the calling thread runs at, for tests: whether its I/O class is idle,
// and its nice value.
bool currentThreadIoIsIdle();
int currentThreadNice();

} // namespace sweepora::platform
