// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SharedWalk.h"

#include "engine/FolderStack.h"
#include "platform/Process.h"

#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace sweepora {

unsigned sharedWalkerCount(std::size_t topSubfolders)
{
    constexpr unsigned mostWalkers = 4;
    constexpr std::size_t descriptorsKeptFree = 64; // for everything else the process has open
    // `hardware_concurrency` may return 0 when it cannot tell, so at least one core is assumed.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t limit = platform::openDescriptorLimit();
    const std::size_t perWalker = FolderStack<int>::kOpenWindow + 2;
    // At a limit of 64 descriptors or fewer nothing is affordable, and the result falls back to
    // one walker.
    const std::size_t affordable = limit > descriptorsKeptFree ? (limit - descriptorsKeptFree) / perWalker : 0;
    const std::size_t walkers = std::min<std::size_t>({cores, mostWalkers, affordable, topSubfolders});
    // Never below one, even with no sub-folders or no affordable descriptors.
    return static_cast<unsigned>(std::max<std::size_t>(walkers, 1));
}

void walkShares(std::size_t shares, unsigned walkers, const std::function<void(std::size_t)> &walkShare,
                const char *what)
{
    // Each post-increment hands one index to exactly one thread, so every share is walked once
    // whichever thread takes it. The counter may run past `shares`, which only ends the loops.
    std::atomic<std::size_t> next{0};
    const auto walk = [&] {
        for (std::size_t i = next++; i < shares; i = next++)
            walkShare(i);
    };
    // The `jthread`s join in their destructor. Being declared after `next`, they are destroyed
    // first, so no helper still reads `next` after it is gone.
    std::vector<std::jthread> helpers;
    // Starts at 1 because the calling thread is itself a walker.
    for (unsigned i = 1; i < walkers; ++i) {
        try {
            helpers.emplace_back(walk);
        } catch (const std::system_error &error) {
            qWarning("%s on fewer threads: %s", what, error.what());
            break; // the walkers already started, this one included, share the rest
        }
    }
    walk();
} // the helpers are joined here

} // namespace sweepora
