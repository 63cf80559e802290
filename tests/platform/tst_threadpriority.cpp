// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ThreadPriority.h"

#include <QtTest>

#include <thread>

using namespace sweepora::platform;

// The monitor's thread goes to the background and takes only itself and
// the threads it starts along, never the rest of the program.
class TestThreadPriority : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheCallingThreadAndItsHelpers()
    {
        const int mainNice = currentThreadNice();
        bool lowered = false, idle = false, helperIdle = false;
        int nice = 0, helperNice = 0;
        std::thread worker([&] {
            lowered = lowerCurrentThreadPriority();
            idle = currentThreadIoIsIdle();
            nice = currentThreadNice();
            std::thread helper([&] {
                helperIdle = currentThreadIoIsIdle();
                helperNice = currentThreadNice();
            });
            helper.join();
        });
        worker.join();
        QVERIFY(lowered);
        QVERIFY(idle);
        QCOMPARE(nice, 19);
        QVERIFY(helperIdle);
        QCOMPARE(helperNice, 19);
        QCOMPARE(currentThreadNice(), mainNice);
        QVERIFY(!currentThreadIoIsIdle());
    }
};

QTEST_GUILESS_MAIN(TestThreadPriority)
#include "tst_threadpriority.moc"
