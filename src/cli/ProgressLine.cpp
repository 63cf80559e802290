// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ProgressLine.h"

#include "cli/Cli.h"
#include "core/Helpers.h"
#include "platform/Process.h"

#include <cstdio>

namespace sweepora::cli {
namespace {

constexpr qint64 kFirstAfterMs = 1000;
constexpr qint64 kEveryMs = 100;
constexpr qsizetype kFolderShown = 50; // the end of a longer folder path, after "..."

} // namespace

ProgressLine::ProgressLine() : m_enabled(platform::standardErrorIsTerminal())
{
    m_clock.start();
}

ProgressLine::~ProgressLine()
{
    if (m_lastShown >= 0)
        std::fputc('\n', stderr);
}

void ProgressLine::update(std::uint64_t files, std::uint64_t bytes, const QByteArray &folder)
{
    if (!m_enabled)
        return;
    const qint64 now = m_clock.elapsed();
    if (now < kFirstAfterMs || (m_lastShown >= 0 && now - m_lastShown < kEveryMs))
        return;
    m_lastShown = now;
    QByteArray shown = reversiblePathText(folder);
    if (shown.size() > kFolderShown)
        shown = "..." + shown.right(kFolderShown);
    // "\r" back to the line's start, "\033[K" clears what a longer line left.
    const QByteArray line = "\r" + QByteArray::number(files) + " files, " + FormatSize(bytes).toUtf8() + ", "
        + shown + "\033[K";
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace sweepora::cli
