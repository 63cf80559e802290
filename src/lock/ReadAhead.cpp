// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/ReadAhead.h"

namespace sweepora::lock {

// The buffers are all allocated here, each `chunkSize` bytes, so memory stays at buffers ×
// chunkSize for the whole stream.
ReadAhead::ReadAhead(ReadFunction read, int buffers, qint64 chunkSize)
    : m_read(std::move(read)), m_chunkSize(chunkSize), m_sizes(std::size_t(buffers), 0)
{
    for (int i = 0; i < buffers; ++i)
        m_buffers.push_back(std::make_unique<char[]>(std::size_t(chunkSize)));
    // The thread is started last, once every buffer and size slot exists, because readLoop()
    // begins using them at once.
    m_thread = std::thread([this] { readLoop(); });
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        // Setting the flag under the mutex keeps the reader from missing it between its check and
        // its wait. A read already inside m_read is not interrupted, so join() waits for that call
        // to return.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReadAhead::readLoop()
{
    const int count = int(m_buffers.size());
    int nextEmpty = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Waits for a free buffer. With every buffer filled and unreleased, the reader sleeps
            // until release() or the destructor.
            m_changed.wait(lock, [&] { return m_stop || m_filled < count; });
            if (m_stop)
                return;
        }
        // The buffer is the reader's alone until it is counted as filled.
        QString error;
        const qint64 n = m_read(m_buffers[std::size_t(nextEmpty)].get(), m_chunkSize, &error);
        {
            const std::lock_guard lock(m_mutex);
            if (n < 0) {
                m_failed = true;
                m_error = error;
            } else if (n == 0) {
                m_ended = true;
            } else {
                m_sizes[std::size_t(nextEmpty)] = n;
                ++m_filled;
            }
        }
        m_changed.notify_all();
        // After the end or a failure the thread exits and is never restarted.
        if (n <= 0)
            return;
        nextEmpty = (nextEmpty + 1) % count;
    }
}

bool ReadAhead::next(Chunk &chunk, QString *error)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_filled > m_held || m_ended || m_failed; });
    // Chunks already read are handed out before the end or a failure is reported, so a failure
    // only shows once every earlier chunk has been taken.
    if (m_filled > m_held) {
        // The first chunk not yet held sits m_held places past the oldest. For example, with 3
        // buffers, m_nextFull 2 and m_held 1, the index is 0.
        const std::size_t index = std::size_t((m_nextFull + m_held) % int(m_buffers.size()));
        chunk = {m_buffers[index].get(), m_sizes[index]};
        ++m_held;
        return true;
    }
    if (m_failed) {
        if (error)
            *error = m_error;
        return false;
    }
    // An empty chunk, with a null data pointer and size 0, tells the caller the stream ended.
    chunk = {};
    return true;
}

void ReadAhead::release()
{
    {
        const std::lock_guard lock(m_mutex);
        // Precondition: at least one chunk is held from next(). The oldest one is freed, and the
        // ring's start moves past it.
        --m_filled;
        --m_held;
        m_nextFull = (m_nextFull + 1) % int(m_buffers.size());
    }
    m_changed.notify_all();
}

} // namespace sweepora::lock
