// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Listing.h"

#include <algorithm>
#include <cstdint>

namespace sweepora {

// Turns the share of a walk done so far into the progress callback's
// figures (the value so far, and the total it promises at that rate),
// calling it only when the share has grown by a thousandth. There is no
// second walk to learn the total first.
class WalkProgressReporter
{
public:
    explicit WalkProgressReporter(const WalkProgress &progress) : m_progress(progress) {}

    void start()
    {
        if (m_progress)
            m_progress(0, 1);
    }

    // `doneShare` runs from 0 to 1 over the walk.
    void update(double doneShare, std::uint64_t value)
    {
        if (!m_progress)
            return;
        const int step = static_cast<int>(doneShare * kSteps);
        if (step <= m_lastStep || doneShare <= 0)
            return;
        m_lastStep = step;
        const double estimate = static_cast<double>(value) / doneShare;
        const std::uint64_t maximum = estimate < 1.8e19 ? static_cast<std::uint64_t>(estimate) : value;
        m_progress(value, std::max<std::uint64_t>({maximum, value, 1}));
    }

    void finish(std::uint64_t total)
    {
        if (m_progress)
            m_progress(total, std::max<std::uint64_t>(total, 1));
    }

private:
    static constexpr int kSteps = 1000;
    const WalkProgress &m_progress;
    int m_lastStep = 0;
};

} // namespace sweepora
