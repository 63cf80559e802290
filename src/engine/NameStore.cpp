// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NameStore.h"

#include <cstring>

namespace sweepora {

// Copies every block in full, unused tails included, and keeps `m_used`, so offsets from `other`
// stay valid here and new names go on at the same place in the last block.
NameStore::NameStore(const NameStore &other) : m_used(other.m_used)
{
    m_blocks.reserve(other.m_blocks.size());
    for (const auto &block : other.m_blocks) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        std::memcpy(m_blocks.back().get(), block.get(), blockSize);
    }
}

NameStore &NameStore::operator=(const NameStore &other)
{
    // Builds a copy and move-assigns it. The self check stops a store from copying all its own
    // blocks for nothing.
    if (this != &other)
        *this = NameStore(other);
    return *this;
}

std::uint64_t NameStore::appendBlocks(NameStore &&other)
{
    // The shift is the number of blocks already held times `blockSize`. With 3 blocks it is 3 <<
    // 16 = 196608, so a name at offset 5 in `other` moves to 196613.
    const std::uint64_t shift = std::uint64_t(m_blocks.size()) << blockBits;
    if (other.m_blocks.empty())
        return shift;
    for (auto &block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    // New names go on in `other`'s last block; the free tail of this store's old last block stays
    // unused.
    m_used = other.m_used;
    other.m_blocks.clear();
    // Leaves `other` empty with a full last block, so its next `add` opens a new block.
    other.m_used = blockSize;
    return shift;
}

std::uint64_t NameStore::add(const char *name, std::uint16_t length)
{
    // Opens a block when the name does not fit in what is left. On an empty store `m_used` equals
    // `blockSize`, so the first non-empty name opens the first block.
    if (blockSize - m_used < length) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        m_used = 0;
    }
    // Block index in the high bits and position in the low 16: block 2 with 100 bytes used gives
    // (2 << 16) | 100 = 131172.
    const std::uint64_t offset = (std::uint64_t(m_blocks.size() - 1) << blockBits) | m_used;
    std::memcpy(m_blocks.back().get() + m_used, name, length);
    m_used += length;
    return offset;
}

} // namespace sweepora
