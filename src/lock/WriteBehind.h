// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sweepora::lock {

// Writes a stream behind its producer on a thread of its own, from a small
// ring of buffers, so that the producer's work (encrypting the next chunk)
// overlaps the writes and the waits for the disk. Memory stays at the ring's
// size whatever the stream's. The counterpart of ReadAhead.
class WriteBehind
{
public:
    // Writes all `size` bytes at `data`; false on failure with `error` set.
    // Called on the writing thread only.
    using WriteFunction = std::function<bool(const char *data, qint64 size, QString *error)>;

    WriteBehind(WriteFunction write, int buffers, qint64 bufferSize);
    // Stops the writing thread and waits for it; what was not written yet
    // is dropped.
    ~WriteBehind();
    WriteBehind(const WriteBehind &) = delete;
    WriteBehind &operator=(const WriteBehind &) = delete;

    // Waits for a free buffer of the ring and returns it; it is the
    // caller's until submit(). Null once a write failed.
    char *buffer();
    // Hands the buffer from buffer() over with `size` bytes to write. False
    // when an earlier write failed, with `error` set.
    bool submit(qint64 size, QString *error);
    // Waits until everything submitted is written. False when a write
    // failed, with `error` set.
    bool finish(QString *error);

private:
    void writeLoop();
    bool failure(QString *error) const;

    WriteFunction m_write;
    std::vector<std::unique_ptr<char[]>> m_buffers;
    std::vector<qint64> m_sizes;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_queued = 0;    // buffers submitted and not yet written
    int m_nextFree = 0;  // the buffer buffer() gives out next
    bool m_failed = false;
    QString m_error;
    bool m_stop = false;

    std::thread m_thread;
};

} // namespace sweepora::lock
