// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tray/GroupWatcher.h"

#include "core/Helpers.h"
#include "core/Settings.h"
#include "engine/Cleaning.h"
#include "engine/GroupFolder.h"
#include "platform/ThreadPriority.h"
#include "engine/GroupUsage.h"
#include "ui/tray/DesktopNotifier.h"

#include <QThread>
#include <QtDebug>

#include <memory>

namespace sweepora {
namespace {

// How long the watcher waits before it looks again whether the windows'
// run has ended.
constexpr int kBusyRetryMs = 2000;

} // namespace

// The heading line sums used space over all groups; for example, groups using 3 and 1 units give a
// total of 4 "in 2 groups", followed by one line for each group over its limit.
QString watchToolTip(const QList<WatchedGroup> &groups)
{
    std::uint64_t total = 0;
    for (const WatchedGroup &group : groups)
        total += group.used;
    QStringList lines{QStringLiteral("Wasted space: %1 in %2 groups").arg(FormatSize(total)).arg(groups.size())};
    for (const WatchedGroup &group : groups) {
        if (group.overLimit())
            lines.append(QStringLiteral("%1: %2 used, limit %3")
                             .arg(group.name, FormatSize(group.used), FormatSize(*group.limit)));
    }
    return lines.join(u'\n');
}

// Two timers both lead to measure: m_retry is a single 2-second retry while the windows are busy,
// and m_interval is the periodic measurement.
GroupWatcher::GroupWatcher(std::function<bool()> busy, DesktopNotifier *notifier, QObject *parent)
    : QObject(parent)
    , m_busy(std::move(busy))
    , m_notifier(notifier)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kBusyRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &GroupWatcher::measure);
    connect(&m_interval, &QTimer::timeout, this, &GroupWatcher::measure);
}

GroupWatcher::~GroupWatcher()
{
    // A walk cannot be cut short; the program ends once it has.
    if (m_thread) {
        // The destructor waits for the thread and deletes it itself, because the finished handler
        // that would delete it cannot run once this object is gone.
        m_thread->wait();
        delete m_thread;
    }
}

void GroupWatcher::start()
{
    const int seconds = Settings().monitorIntervalSeconds();
    // An interval of 0 or less means no periodic measuring; only the measurement at start runs.
    if (seconds > 0) {
        m_interval.setInterval(std::chrono::seconds(seconds));
        m_interval.start();
    }
    measure();
}

void GroupWatcher::runInBackground(std::function<void()> work, std::function<void()> done)
{
    // The priority is lowered inside the new thread, so only the background work runs at the lower
    // priority.
    m_thread = QThread::create([work = std::move(work)] {
        platform::lowerCurrentThreadPriority();
        work();
    });
    m_thread->setObjectName(QStringLiteral("group watcher"));
    // The handler runs in the watcher's thread and clears m_thread before calling done, so done
    // can start another run at once; for example, measurementDone leads to cleanOverLimit, which
    // checks m_thread.
    connect(m_thread, &QThread::finished, this, [this, done = std::move(done)] {
        m_thread->deleteLater();
        m_thread = nullptr;
        done();
    });
    m_thread->start();
}

void GroupWatcher::measure()
{
    if (m_thread)
        return; // the measurement under way is as fresh as this one
    if (m_busy && m_busy()) {
        // Restarting the single-shot timer postpones the retry by another 2 seconds rather than
        // stacking retries.
        m_retry.start();
        return;
    }

    // The group table is read here, on the calling thread; only the folder walks run in the
    // background, and both lambdas share the one list through the shared pointer.
    const UsageGroups usage = groupsForUsage();
    if (usage.error)
        qWarning("The monitor measures what it could read of the group table: %s", qUtf8Printable(usage.error.text()));
    auto measured = std::make_shared<QList<WatchedGroup>>();
    const Settings settings;
    for (const Group &group : usage.groups) {
        const GroupRules rules = settings.groupRules(group.key);
        // The used space starts at 0 and is filled in by the walk; limits and the clean-over-limit
        // flag come from each group's stored rules.
        measured->append({group.key, group.name, group.path, 0, rules.limitBytes, rules.cleanOverLimit});
    }
    runInBackground(
        [measured] {
            for (WatchedGroup &group : *measured) {
                Group g;
                g.key = group.key;
                g.path = group.path;
                const UsedSpace used = groupUsage(g);
                group.used = used.bytes;
                if (const QString problem = usageProblemText(g, used); !problem.isEmpty())
                    qWarning("%s", qUtf8Printable(problem));
            }
        },
        [this, measured] { measurementDone(*measured); });
}

void GroupWatcher::measurementDone(QList<WatchedGroup> groups)
{
    m_groups = std::move(groups);
    QList<WatchedGroup> toClean;
    for (const WatchedGroup &group : std::as_const(m_groups)) {
        const bool over = group.overLimit();
        // A group counts as crossed only when it goes from not over to over; for example, readings
        // of over, over, under, over act on the first and the fourth only, and a key not seen
        // before counts as not over.
        const bool crossed = over && !m_over.value(group.key, false);
        m_over.insert(group.key, over);
        if (!crossed)
            continue;
        // Groups that clean themselves get no over-limit notice; they get a "cleaned" notice after
        // the cleaning instead.
        if (group.cleanOverLimit) {
            toClean.append(group);
        } else if (m_notifier) {
            m_notifier->notify(group.key, QStringLiteral("%1 is over its limit").arg(group.name),
                               QStringLiteral("%1 used, limit %2").arg(FormatSize(group.used), FormatSize(*group.limit)),
                               true);
        }
    }
    // measured is emitted before any cleaning starts, so listeners see the figures that were over
    // the limit.
    emit measured();
    if (!toClean.isEmpty())
        cleanOverLimit(toClean);
}

void GroupWatcher::cleanOverLimit(const QList<WatchedGroup> &groups)
{
    if (m_busy && m_busy()) {
        // After the windows' run; the groups stay marked as over their
        // limit, so the next measurement does not add them again.
        m_toClean.append(groups);
        // Each busy call schedules its own timer; the first to fire takes all the waiting groups,
        // and later ones find the list empty.
        QTimer::singleShot(kBusyRetryMs, this, [this] {
            const QList<WatchedGroup> waiting = std::exchange(m_toClean, {});
            if (!waiting.isEmpty())
                cleanOverLimit(waiting);
        });
        return;
    }
    if (m_thread) {
        // A walk or cleaning is already running, so this batch is retried in 2 seconds.
        QTimer::singleShot(kBusyRetryMs, this, [this, groups] { cleanOverLimit(groups); });
        return;
    }

    QList<CleanTarget> targets;
    for (const WatchedGroup &group : groups)
        targets.append({group.key, group.path});
    CleanOptions options;
    options.sharedMinimumAgeSeconds = sharedMinimumAgeSetting();
    auto result = std::make_shared<CleanResult>();
    targets = withStoredRules(targets);
    // The result is shared between the thread and the done handler; done runs only after the
    // thread has finished, so it reads the complete result.
    runInBackground([targets, options, result] { *result = runCleaning(targets, {}, options); },
                    [this, groups, result] {
                        if (!result->reportError.isEmpty())
                            qWarning("%s", qUtf8Printable(result->reportError));
                        for (const WatchedGroup &group : groups) {
                            std::uint64_t freed = 0;
                            // Freed space is the sum of every totals entry carrying this group's
                            // key.
                            for (const GroupTotals &totals : result->totals) {
                                if (totals.key == group.key)
                                    freed += totals.bytes;
                            }
                            for (const GroupProblem &problem : result->problems) {
                                if (problem.key == group.key)
                                    qWarning("Not cleaned whole: %s",
                                             qUtf8Printable(groupRefusalText(problem.key, problem.reason)));
                            }
                            if (m_notifier)
                                m_notifier->notify(group.key,
                                                   QStringLiteral("%1 cleaned: freed %2").arg(group.name, FormatSize(freed)),
                                                   QString(), false);
                            // cleaned is emitted for every group handed in, even when nothing was
                            // freed.
                            emit cleaned(group.key, freed);
                        }
                    });
}

} // namespace sweepora
