// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/WriteBehind.h"

namespace sweepora::lock {

// Each buffer gets its full size now, and m_sizes gets one byte count per buffer for submit() to
// fill in. The thread starts last because writeLoop() reads m_buffers straight away.
WriteBehind::WriteBehind(WriteFunction write, int buffers, qint64 bufferSize)
    : m_write(std::move(write)), m_sizes(std::size_t(buffers), 0)
{
    for (int i = 0; i < buffers; ++i)
        m_buffers.push_back(std::make_unique<char[]>(std::size_t(bufferSize)));
    m_thread = std::thread([this] { writeLoop(); });
}

WriteBehind::~WriteBehind()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

// Writes buffers in the same ring order that submit() queues them, so nextFull trails m_nextFree
// by m_queued. With 3 buffers and two submits, m_nextFree is 2, m_queued is 2 and the writer is at
// 0.
void WriteBehind::writeLoop()
{
    const int count = int(m_buffers.size());
    int nextFull = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || m_queued > 0; });
            // Stop is checked before queued work, so queued buffers are dropped rather than
            // written.
            if (m_stop)
                return;
        }
        // The buffer is the writer's alone until it is counted as written.
        QString error;
        const bool ok = m_write(m_buffers[std::size_t(nextFull)].get(), m_sizes[std::size_t(nextFull)], &error);
        {
            const std::lock_guard lock(m_mutex);
            if (!ok) {
                m_failed = true;
                m_error = error;
            }
            // Counted down only after the write, so buffer() cannot hand out a buffer that is
            // still being written.
            --m_queued;
        }
        m_changed.notify_all();
        // On failure the thread ends; waiters in buffer() and finish() wake on m_failed.
        if (!ok)
            return;
        nextFull = (nextFull + 1) % count;
    }
}

// Always false, so callers can return it directly.
bool WriteBehind::failure(QString *error) const
{
    if (error)
        *error = m_error;
    return false;
}

char *WriteBehind::buffer()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_failed || m_queued < int(m_buffers.size()); });
    // Nothing is reserved here: two calls without a submit() between them return the same buffer.
    return m_failed ? nullptr : m_buffers[std::size_t(m_nextFree)].get();
}

bool WriteBehind::submit(qint64 size, QString *error)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_failed)
            return failure(error);
        // The size is stored under the lock before m_queued grows, so the writer only reads sizes
        // that are set.
        m_sizes[std::size_t(m_nextFree)] = size;
        m_nextFree = (m_nextFree + 1) % int(m_buffers.size());
        ++m_queued;
    }
    m_changed.notify_all();
    return true;
}

bool WriteBehind::finish(QString *error)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_failed || m_queued == 0; });
    return m_failed ? failure(error) : true;
}

} // namespace sweepora::lock
