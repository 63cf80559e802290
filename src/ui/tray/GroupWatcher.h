// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace sweepora {

class DesktopNotifier;

// One group as the last measurement found it.
struct WatchedGroup
{
    QString key;
    QString name;
    QString path;
    std::uint64_t used = 0;
    std::optional<std::uint64_t> limit;
    bool cleanOverLimit = false;

    bool overLimit() const { return limit && used > *limit; }
};

// The notification-area icon's tooltip for a measurement: "Wasted space:
// SIZE in N groups", then a line for each group over its limit.
QString watchToolTip(const QList<WatchedGroup> &groups);

// Watches the groups while the program runs: measures every group's used
// space at start and then every MonitorIntervalMinutes (Settings; 0 =
// never again), on a worker thread at idle I/O and the lowest CPU priority,
// and never while a listing or a cleaning run of the windows is going on
// (it waits for the run to end).
//
// When a group goes over its limit (it was below, or it is the first
// measurement) it tells the desktop once, until the group has gone back
// below: "NAME is over its limit" with "Clean now" and "Show". A group set
// to clean by itself is cleaned instead, without a question (its rules and
// the in-use protection apply, the report is written), and the desktop
// hears "NAME cleaned: freed SIZE".
class GroupWatcher : public QObject
{
    Q_OBJECT

public:
    // `busy` says whether a listing or cleaning run of the windows is going on.
    GroupWatcher(std::function<bool()> busy, DesktopNotifier *notifier, QObject *parent = nullptr);
    ~GroupWatcher() override;

    // Measures now, then at the interval of the settings.
    void start();

    // Whether a measurement or a cleaning run of the watcher is going on.
    bool working() const { return m_thread != nullptr; }

    DesktopNotifier *notifier() const { return m_notifier; }
    const QList<WatchedGroup> &groups() const { return m_groups; }
    QString toolTip() const { return m_groups.isEmpty() ? QString() : watchToolTip(m_groups); }

signals:
    // A measurement has ended; groups() and toolTip() tell what it found.
    void measured();
    // An unattended cleaning run has ended.
    void cleaned(const QString &key, std::uint64_t freedBytes);

private:
    void measure();
    void measurementDone(QList<WatchedGroup> groups);
    void cleanOverLimit(const QList<WatchedGroup> &groups);
    // Runs `work` on a background thread, then `done` on this one.
    void runInBackground(std::function<void()> work, std::function<void()> done);

    std::function<bool()> m_busy;
    DesktopNotifier *m_notifier;
    QTimer m_interval;
    QTimer m_retry; // while the windows are busy
    QThread *m_thread = nullptr;
    QList<WatchedGroup> m_groups;
    QHash<QString, bool> m_over; // by key: over its limit at the last measurement
    QList<WatchedGroup> m_toClean;
};

} // namespace sweepora
