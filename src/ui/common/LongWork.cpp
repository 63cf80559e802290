// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/LongWork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>

#include <memory>

namespace sweepora {

namespace {

int running = 0;

// Runs `work` on a worker thread under the wait cursor, handling the
// window's events as `flags` say until it has returned.
void waitForWorker(const std::function<void()> &work, QEventLoop::ProcessEventsFlags flags)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++running;

    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued: the signal comes from the worker and is delivered once the
    // loop below runs, however quickly the work ends.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(flags);
    thread->wait();

    --running;
    QApplication::restoreOverrideCursor();
}

// Drops the user's input while stoppable work runs, but for the Stop button
// and Escape.
class StopOnly : public QObject
{
public:
    StopOnly(QAbstractButton *button, std::function<void()> stop) : m_button(button), m_stop(std::move(stop)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept(); // no shortcut fires meanwhile
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && watched->isWidgetType())
                m_stop();
            return watched->isWidgetType();
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            // The window hands the mouse on to the widget under it; only
            // the Stop button takes it there.
            return watched->isWidgetType() && watched != m_button.data();
        default:
            return false;
        }
    }

private:
    QPointer<QAbstractButton> m_button;
    std::function<void()> m_stop;
};

} // namespace

void runLongWork(const std::function<void()> &work)
{
    waitForWorker(work, QEventLoop::ExcludeUserInputEvents);
}

void runLongWork(const std::function<void()> &work, QAbstractButton *stopButton, const std::function<void()> &stop)
{
    StopOnly filter(stopButton, stop);
    QMetaObject::Connection clicked;
    if (stopButton) {
        clicked = QObject::connect(stopButton, &QAbstractButton::clicked, stopButton, [stop] { stop(); });
        stopButton->show();
        stopButton->raise();
    }
    qApp->installEventFilter(&filter);
    waitForWorker(work, QEventLoop::AllEvents); // the filter lets only Stop through
    qApp->removeEventFilter(&filter);
    if (stopButton) {
        QObject::disconnect(clicked);
        stopButton->hide();
    }
}

bool longWorkRunning()
{
    return running > 0;
}

} // namespace sweepora
