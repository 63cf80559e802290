// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

namespace sweepora {

// A walk shared among threads: the top folder is read by the caller, and
// its sub-folders, each a share of the tree, are handed out one at a time.

// How many threads share a walk whose top folder has `topSubfolders`
// sub-folders: at most one a core and four in all (looking at entries is
// nearly all time in the kernel, which runs lookups in separate folders
// side by side), and one when the open-descriptor limit cannot hold a
// window of open folders for each.
unsigned sharedWalkerCount(std::size_t topSubfolders);

// Calls `walkShare(i)` once for each i below `shares`, on `walkers` threads
// at most, this one included; returns when every call has returned. A
// thread that cannot be started leaves its work to the others (logged with
// `what`, the walk's name).
void walkShares(std::size_t shares, unsigned walkers, const std::function<void(std::size_t)> &walkShare,
                const char *what);

} // namespace sweepora
