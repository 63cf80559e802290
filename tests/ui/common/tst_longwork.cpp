// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/LongWork.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

using namespace sweepora;

class TestLongWork : public QObject
{
    Q_OBJECT

private slots:
    // The work runs off the user-interface thread while that thread goes on
    // handling its events (so windows keep painting) under the busy pointer.
    void windowsKeepGoingWhileWorkRuns()
    {
        std::atomic<bool> released = false;
        QThread *workThread = nullptr;
        int ticks = 0;
        Qt::CursorShape cursorMeanwhile = Qt::ArrowCursor;
        bool runningMeanwhile = false;

        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (++ticks == 1) {
                cursorMeanwhile = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                                 : Qt::ArrowCursor;
                runningMeanwhile = longWorkRunning();
            }
            if (ticks == 3)
                released = true; // only this thread's events can end the work
        });
        ticker.start(5);

        const int result = runLongWork([&] {
            workThread = QThread::currentThread();
            while (!released)
                QThread::msleep(1);
            return 42;
        });
        ticker.stop();

        QCOMPARE(result, 42);
        QVERIFY(workThread && workThread != QThread::currentThread());
        QVERIFY(ticks >= 3);
        QCOMPARE(cursorMeanwhile, Qt::WaitCursor);
        QVERIFY(runningMeanwhile);
        QVERIFY(!longWorkRunning());
        QVERIFY(!QApplication::overrideCursor());
    }

    void workThatEndsAtOnce()
    {
        bool ran = false;
        runLongWork([&] { ran = true; });
        QVERIFY(ran);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Stoppable work: the Stop button shows and takes its click, Escape
    // stops as well, and any other click or key is dropped. The work here
    // runs until it is told to stop.
    void stopByButtonOrEscape_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Stop button") << false;
        QTest::newRow("Escape") << true;
    }

    void stopByButtonOrEscape()
    {
        QFETCH(bool, byEscape);
        QWidget window;
        auto *other = new QPushButton(QStringLiteral("Other"), &window);
        auto *stop = new QPushButton(QStringLiteral("Stop"), &window);
        stop->move(0, 40);
        stop->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int otherClicks = 0;
        connect(other, &QPushButton::clicked, this, [&] { ++otherClicks; });

        std::atomic<bool> stopped{false};
        bool shownMeanwhile = false;
        QTimer::singleShot(0, this, [&] {
            shownMeanwhile = stop->isVisible();
            QTest::mouseClick(other, Qt::LeftButton);
            QTest::keyClick(other, Qt::Key_Space);
            if (byEscape)
                QTest::keyClick(other, Qt::Key_Escape);
            else
                QTest::mouseClick(stop, Qt::LeftButton);
        });
        runLongWork([&] {
            while (!stopped)
                QThread::msleep(1);
        }, stop, [&] { stopped = true; });
        QVERIFY(stopped);
        QVERIFY(shownMeanwhile);
        QVERIFY(!stop->isVisible());
        QCOMPARE(otherClicks, 0);
        QVERIFY(!longWorkRunning());
    }
};

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
