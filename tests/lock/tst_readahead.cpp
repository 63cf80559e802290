// SPDX-License-Identifier: GPL-3.0-or-later
// Reading ahead into a ring of buffers and writing behind from one: every
// chunk arrives once and in order, also while the consumer holds one back, a
// failure arrives after the chunks before it, and a side that stops early
// never leaves the other thread hanging.

#include "lock/ReadAhead.h"
#include "lock/WriteBehind.h"

#include <QtTest>

#include <atomic>

using namespace sweepora::lock;

namespace {

// A stream of `total` bytes (byte i is i mod 251) that fails on read number
// `failAt` (0: never).
struct Source
{
    qint64 total = 0;
    int failAt = 0;
    qint64 position = 0;
    std::atomic<int> reads = 0;

    qint64 read(char *data, qint64 size, QString *error)
    {
        if (++reads == failAt) {
            *error = QStringLiteral("Input/output error");
            return -1;
        }
        const qint64 n = qMin(size, total - position);
        for (qint64 i = 0; i < n; ++i)
            data[i] = char((position + i) % 251);
        position += n;
        return n;
    }
};

} // namespace

class TestReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void wholeStream_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("buffers");
        QTest::newRow("empty") << qint64(0) << 3;
        QTest::newRow("one short chunk") << qint64(5) << 3;
        QTest::newRow("exact chunks") << qint64(64) << 3;
        QTest::newRow("many rounds of the ring") << qint64(10000 + 7) << 3;
        QTest::newRow("one buffer") << qint64(1000) << 1;
    }

    void wholeStream()
    {
        QFETCH(qint64, total);
        QFETCH(int, buffers);
        Source source{total};
        ReadAhead ahead([&](char *d, qint64 s, QString *e) { return source.read(d, s, e); }, buffers, 16);
        QByteArray got;
        for (;;) {
            ReadAhead::Chunk chunk;
            QString error;
            QVERIFY(ahead.next(chunk, &error));
            if (chunk.size == 0)
                break;
            QVERIFY(chunk.size <= 16);
            got.append(chunk.data, chunk.size);
            ahead.release();
        }
        QCOMPARE(got.size(), total);
        for (qint64 i = 0; i < total; ++i)
            QCOMPARE(int(static_cast<unsigned char>(got[i])), int(i % 251));
    }

    // The chunks read before a failure still arrive, then the failure.
    void failureAfterChunks()
    {
        Source source{1000, 4};
        ReadAhead ahead([&](char *d, qint64 s, QString *e) { return source.read(d, s, e); }, 2, 16);
        QString error;
        ReadAhead::Chunk chunk;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(ahead.next(chunk, &error));
            QCOMPARE(chunk.size, qint64(16));
            ahead.release();
        }
        QVERIFY(!ahead.next(chunk, &error));
        QCOMPARE(error, QStringLiteral("Input/output error"));
    }

    // A consumer that holds each chunk until the next has come (as sealing
    // does, to know the last one) still gets every byte once and in order.
    void holdingOneBack()
    {
        Source source{10000 + 7};
        ReadAhead ahead([&](char *d, qint64 s, QString *e) { return source.read(d, s, e); }, 4, 16);
        QByteArray got;
        ReadAhead::Chunk held;
        bool holding = false;
        for (;;) {
            ReadAhead::Chunk chunk;
            QString error;
            QVERIFY(ahead.next(chunk, &error));
            if (holding) {
                QVERIFY(chunk.data != held.data);
                got.append(held.data, held.size);
                ahead.release();
            }
            if (chunk.size == 0)
                break;
            held = chunk;
            holding = true;
        }
        QCOMPARE(got.size(), source.total);
        for (qint64 i = 0; i < got.size(); ++i)
            QCOMPARE(int(static_cast<unsigned char>(got[i])), int(i % 251));
    }

    // Written behind: everything in order; a failed write is reported to the
    // producer at its next hand-over or at the end, and nothing after it is
    // written.
    void writeBehind_data()
    {
        QTest::addColumn<int>("failAt"); // 0: never
        QTest::newRow("whole stream") << 0;
        QTest::newRow("first write fails") << 1;
        QTest::newRow("a later write fails") << 40;
    }

    void writeBehind()
    {
        QFETCH(int, failAt);
        QByteArray written;
        int writes = 0;
        WriteBehind behind(
            [&](const char *d, qint64 s, QString *e) {
                if (++writes == failAt) {
                    *e = QStringLiteral("No space left on device");
                    return false;
                }
                written.append(d, s);
                return true;
            },
            3, 16);
        QString error;
        bool ok = true;
        for (int i = 0; i < 100 && ok; ++i) {
            char *buffer = behind.buffer();
            if (!buffer)
                break;
            for (int j = 0; j < 16; ++j)
                buffer[j] = char((i * 16 + j) % 251);
            ok = behind.submit(16, &error);
        }
        ok = behind.finish(&error) && ok;
        QCOMPARE(ok, failAt == 0);
        QCOMPARE(written.size(), failAt == 0 ? 1600 : (failAt - 1) * 16);
        for (qint64 i = 0; i < written.size(); ++i)
            QCOMPARE(int(static_cast<unsigned char>(written[i])), int(i % 251));
        if (failAt)
            QCOMPARE(error, QStringLiteral("No space left on device"));
    }

    // Stopping with a chunk in hand and the ring full: the reader, waiting
    // for a free buffer, is stopped and joined.
    void stopEarly()
    {
        Source source{1 << 20};
        {
            ReadAhead ahead([&](char *d, qint64 s, QString *e) { return source.read(d, s, e); }, 3, 16);
            ReadAhead::Chunk chunk;
            QString error;
            QVERIFY(ahead.next(chunk, &error));
            QTRY_COMPARE(source.reads.load(), 3);
        }
        QCOMPARE(source.reads.load(), 3);
    }
};

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
