// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdint>

namespace sweepora::cli {

// A progress line on a terminal's standard error, rewritten in place: shown
// only once the work has run for a second, at most ten times a second, and
// never when standard error is not a terminal.
class ProgressLine
{
public:
    ProgressLine();
    ~ProgressLine(); // ends the line, so what follows starts on a line of its own

    // The files and bytes done so far, and the folder being worked in.
    void update(std::uint64_t files, std::uint64_t bytes, const QByteArray &folder);

private:
    QElapsedTimer m_clock;
    qint64 m_lastShown = -1;
    bool m_enabled = false;
};

} // namespace sweepora::cli
