// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/SessionEnd.h"

#include "platform/StopSignals.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <atomic>

namespace sweepora {
namespace {

std::atomic<bool> ending{false};

} // namespace

void watchSessionEnd()
{
    auto *app = qGuiApp;
    if (!app)
        return;
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager &) { ending = true; });
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { ending = true; });

    platform::catchStopSignals();
    const int fd = platform::stopSignalDescriptor();
    if (fd < 0)
        return;
    // Delivered also while long work waits (it is no user input). exit(),
    // unlike quit(), asks no window (they refuse to close under long work):
    // it ends that wait too, and the program leaves once the work has
    // stopped.
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [notifier] {
        notifier->setEnabled(false);
        qWarning("Stop signal %d: the program ends", platform::stopSignalCaught());
        ending = true;
        QCoreApplication::exit(1);
    });
}

bool sessionEnding()
{
    return ending.load() || platform::stopSignalCaught() != 0;
}

} // namespace sweepora
