// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the main window in the notification area as `sweepora -m` does,
// waits for the watcher's first measurement, chooses "Restore" and prints
// the milliseconds until the window's first frame is painted:
//
//   restore_to_paint_ms <ms>
//
// Needs an X server with a notification area (bench/tray_memory.sh starts
// Xvfb and trayer).

#include "ui/main/MainWindow.h"
#include "ui/tray/GroupWatcher.h"
#include "ui/tray/frmIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace sweepora;

namespace {

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QElapsedTimer *clock) : m_clock(clock) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_clock->isValid() && !m_done) {
            m_done = true;
            std::printf("restore_to_paint_ms %.1f\n", double(m_clock->nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            QTimer::singleShot(500, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    QElapsedTimer *m_clock;
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sweepora"));
    for (int i = 0; i < 300 && !QSystemTrayIcon::isSystemTrayAvailable(); ++i)
        QThread::msleep(100);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::fputs("no notification area\n", stderr);
        return 1;
    }
    frmMain window;
    QElapsedTimer clock;
    FirstPaint paint(&clock);
    window.findChild<QWidget *>(QStringLiteral("client"))->installEventFilter(&paint);
    window.startInTray();
    QObject::connect(window.groupWatcher(), &GroupWatcher::measured, &window, [&] {
        // Once the icon is in place and the program has settled.
        QTimer::singleShot(1000, &window, [&] {
            frmIcon *icon = frmIcon::of(&window);
            if (!icon) {
                std::fputs("the window is not in the notification area\n", stderr);
                QCoreApplication::exit(1);
                return;
            }
            clock.start();
            icon->mnuRestore_Click();
        });
    });
    QTimer::singleShot(120000, &app, [] {
        std::fputs("no painted window within two minutes\n", stderr);
        QCoreApplication::exit(1);
    });
    return app.exec();
}
