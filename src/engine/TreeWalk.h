// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FolderStack.h"
#include "engine/WalkProblems.h"
#include "platform/Folder.h"

#include <QByteArray>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace sweepora {

// Names of a folder's entries in one buffer, each followed by a NUL, in
// the order the folder's listing gave them.
class NameList
{
public:
    void add(const char *name, std::size_t length)
    {
        m_starts.push_back(m_bytes.size());
        m_bytes.append(name, length);
        m_bytes.push_back('\0');
    }
    std::size_t size() const { return m_starts.size(); }
    bool empty() const { return m_starts.empty(); }
    // Valid while the list is neither changed nor moved.
    const char *operator[](std::size_t i) const { return m_bytes.data() + m_starts[i]; }

private:
    std::string m_bytes;
    std::vector<std::size_t> m_starts;
};

// One folder on the way down: the walker's own state for it, and the names
// the walk still visits there.
template<typename State>
struct WalkLevel
{
    State state{};
    NameList pending{}; // what the walker chose to visit, in listing order
    std::size_t next = 0;
    // The folder could not be opened again on the way back up: it moved
    // while the walk was below it, the rest of its names were given up, and
    // nothing more is done through it.
    bool lost = false;
};

template<typename State>
using WalkStack = FolderStack<WalkLevel<State>>;

// A sub-folder a walker enters. A folder that is not open means "go on
// with the next name".
template<typename State>
struct Descent
{
    platform::Folder folder;
    platform::EntryStat stat;
    WalkLevel<State> level;
};

// The one traversal every walk of a tree uses: listings, used-space sums,
// the trash's item sizes and both passes of a cleaning run.
//
// Starting from the open folder `top` (looked at as `topStat`, reached as
// `topPath`, which ends in "/"), it goes depth first, holding a bounded
// number of folders open whatever the depth (see FolderStack). The walker
// says what to do; it provides:
//
//   using State = ...;                    its own state of one folder
//   void read(WalkStack<State> &stack);   the deepest folder was just
//       entered (the top included): read it and add to
//       stack.top().level.pending the names to visit there
//   Descent<State> visit(WalkStack<State> &stack, const char *name);
//       one pending name of the deepest folder, in order; returns the
//       sub-folder to enter next (opened with openSubfolderForWalk, so
//       never a link or a mount point), or a folder that is not open
//   void left(WalkStack<State> &stack, WalkLevel<State> &done, const std::string &name);
//       the deepest folder, `name` in the folder now deepest, was left
//       with all its names visited; the stack is empty when the top was
//       left (and `name` empty). Not called for a folder whose parent
//       could not be opened again: nothing is done through a lost folder.
//
// A folder that cannot be opened again as the same folder on the way back
// up (it was moved while the walk was below it and out of the window of
// open folders) is noted in `problems` with its path and `lostReason`; the
// rest of its names are given up and its level is marked `lost`.
template<typename Walker>
void walkOn(Walker &walker, WalkStack<typename Walker::State> &stack, WalkProblems &problems,
            const QString &lostReason);

template<typename Walker>
void walkTree(Walker &walker, platform::Folder top, const platform::EntryStat &topStat, const QByteArray &topPath,
              WalkLevel<typename Walker::State> topLevel, WalkProblems &problems, const QString &lostReason)
{
    WalkStack<typename Walker::State> stack(std::move(top), topStat, topPath, std::move(topLevel));
    walker.read(stack);
    walkOn(walker, stack, problems, lostReason);
}

// The same walk, going on from a stack whose deepest folder was read by
// `walker.read` already (for a caller that looks at the top folder first).
template<typename Walker>
void walkOn(Walker &walker, WalkStack<typename Walker::State> &stack, WalkProblems &problems,
            const QString &lostReason)
{
    using State = typename Walker::State;
    while (!stack.empty()) {
        typename WalkStack<State>::Entry &entry = stack.top();
        WalkLevel<State> &level = entry.level;
        if (level.next == level.pending.size()) {
            WalkLevel<State> done = std::move(level);
            const std::string name = std::move(entry.name);
            if (!stack.pop()) {
                problems.add(stack.path(), lostReason);
                WalkLevel<State> &lost = stack.top().level;
                lost.next = lost.pending.size();
                lost.lost = true;
                continue;
            }
            walker.left(stack, done, name);
            continue;
        }
        const char *name = level.pending[level.next++];
        Descent<State> child = walker.visit(stack, name);
        if (!child.folder.isOpen())
            continue;
        stack.push(std::move(child.folder), child.stat, name, std::move(child.level));
        walker.read(stack); // `entry`, `level` and `name` are invalid from here on

    }
}

} // namespace sweepora
