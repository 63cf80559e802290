// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Settings.h"

#include "core/Helpers.h"

#include <QSettings>
#include <QUrl>
#include <QtDebug>

#include <limits>

namespace sweepora {
namespace {

// Names of the values in settings.ini. The four rule names below are used inside each group's own
// section, not at the top level.
const QString kSharedMinimumAgeDays = QStringLiteral("SharedTempMinimumAgeDays");
const QString kMonitorIntervalMinutes = QStringLiteral("MonitorIntervalMinutes");
const QString kMonitorIntervalSeconds = QStringLiteral("MonitorIntervalSeconds");
const QString kRulesGroup = QStringLiteral("GroupRules");
const QString kMinimumAgeDays = QStringLiteral("MinimumAgeDays");
const QString kKeepPatterns = QStringLiteral("KeepPatterns");
const QString kLimitBytes = QStringLiteral("LimitBytes");
const QString kCleanOverLimit = QStringLiteral("CleanOverLimit");

// QSettings reads "/" and "\" in a name as the start of a sub-group; every
// character but letters, digits and "-._~" is percent-encoded, so a group
// key of any text is one name of its own.
QString encodedKey(const QString &key)
{
    // For example, "a/b c" becomes "a%2Fb%20c".
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QString rulesGroupOf(const QString &key)
{
    // The key "a/b" gives "GroupRules/a%2Fb", so the only "/" left is the one that opens the
    // group's section.
    return kRulesGroup + u'/' + encodedKey(key);
}

} // namespace

Settings::Settings()
{
    // filePath fills m_unusableWhy with the reason, which sync later reports.
    const QString path = filePath(&m_unusableWhy);
    if (path.isEmpty()) {
        qWarning("Settings are not kept: %s", qUtf8Printable(m_unusableWhy));
        return;
    }
    m_store = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

Settings::~Settings()
{
    // The result of sync is discarded here; a failed write is only logged by sync.
    if (m_store)
        sync();
}

QString Settings::filePath(QString *why)
{
    const QString folder = GetWindowsDir(why);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/settings.ini");
}

int Settings::readWholeNumber(const QString &name, int fallback, int most) const
{
    // A missing value falls back silently; only a value that is present but malformed is logged.
    if (!m_store || !m_store->contains(name))
        return fallback;
    const QString text = m_store->value(name).toString().trimmed();
    bool ok = false;
    // Parsed as long long so that text past int's range fails the range check instead of
    // overflowing: " 15 " gives 15, while "-3" or "2.5" gives the fallback.
    const long long number = text.toLongLong(&ok);
    if (!ok || number < 0 || number > most) {
        qWarning("Setting %s is \"%s\", not a whole number from 0 to %d: %d is used", qUtf8Printable(name),
                 qUtf8Printable(text), most, fallback);
        return fallback;
    }
    return static_cast<int>(number);
}

int Settings::sharedMinimumAgeDays() const
{
    constexpr int mostDays = 1000000; // far past any file's age; keeps the seconds in range
    return readWholeNumber(kSharedMinimumAgeDays, kDefaultSharedMinimumAgeDays, mostDays);
}

void Settings::setSharedMinimumAgeDays(int days)
{
    if (m_store)
        m_store->setValue(kSharedMinimumAgeDays, days);
}

int Settings::monitorIntervalMinutes() const
{
    // 527040 minutes, one leap year.
    constexpr int mostMinutes = 60 * 24 * 366;
    return readWholeNumber(kMonitorIntervalMinutes, kDefaultMonitorIntervalMinutes, mostMinutes);
}

void Settings::setMonitorIntervalMinutes(int minutes)
{
    if (m_store)
        m_store->setValue(kMonitorIntervalMinutes, minutes);
}

int Settings::monitorIntervalSeconds() const
{
    constexpr int mostMinutes = 60 * 24 * 366;
    // For example, MonitorIntervalSeconds=30 gives 30; without that value, the default 60 minutes
    // gives 3600.
    if (m_store && m_store->contains(kMonitorIntervalSeconds))
        return readWholeNumber(kMonitorIntervalSeconds, monitorIntervalMinutes() * 60, mostMinutes * 60);
    return monitorIntervalMinutes() * 60;
}

GroupRules Settings::groupRules(const QString &key) const
{
    GroupRules rules;
    if (!m_store || key.isEmpty())
        return rules;
    // Between beginGroup and endGroup, names given to contains, value and readWholeNumber are
    // relative to this group's section.
    m_store->beginGroup(rulesGroupOf(key));
    constexpr int mostDays = 1000000;
    rules.minimumAgeDays = readWholeNumber(kMinimumAgeDays, 0, mostDays);
    rules.keepPatterns = m_store->value(kKeepPatterns).toStringList();
    rules.keepPatterns.removeAll(QString());
    // The limit is stored as decimal text by setGroupRules and parsed back here; text that does
    // not parse means no limit.
    if (m_store->contains(kLimitBytes)) {
        const QString text = m_store->value(kLimitBytes).toString().trimmed();
        bool ok = false;
        const qulonglong bytes = text.toULongLong(&ok);
        if (ok)
            rules.limitBytes = bytes;
        else
            qWarning("Group %s: monitoring limit \"%s\" is not a byte count; no limit is used", qUtf8Printable(key),
                     qUtf8Printable(text));
    }
    rules.cleanOverLimit = m_store->value(kCleanOverLimit, false).toBool();
    m_store->endGroup();
    return rules;
}

void Settings::setGroupRules(const QString &key, const GroupRules &rules)
{
    if (!m_store)
        return;
    if (key.isEmpty()) {
        qWarning("Rules of a group without a key are not kept");
        return;
    }
    // Clearing the section first means a field that is now default does not linger from earlier
    // rules. Only non-default fields are then written, and groupRules supplies the defaults for
    // the rest.
    removeGroupRules(key);
    if (rules.isDefault())
        return;
    m_store->beginGroup(rulesGroupOf(key));
    if (rules.minimumAgeDays > 0)
        m_store->setValue(kMinimumAgeDays, rules.minimumAgeDays);
    if (!rules.keepPatterns.isEmpty())
        m_store->setValue(kKeepPatterns, rules.keepPatterns);
    if (rules.limitBytes)
        m_store->setValue(kLimitBytes, QString::number(*rules.limitBytes));
    if (rules.cleanOverLimit)
        m_store->setValue(kCleanOverLimit, true);
    m_store->endGroup();
}

void Settings::removeGroupRules(const QString &key)
{
    if (m_store && !key.isEmpty())
        m_store->remove(rulesGroupOf(key));
}

void Settings::renameGroupRules(const QString &from, const QString &to)
{
    if (!m_store || from == to)
        return;
    // The rules are read before removal. When `from` has none, `to` keeps whatever rules it
    // already had.
    const GroupRules rules = groupRules(from);
    if (rules.isDefault())
        return;
    removeGroupRules(from);
    setGroupRules(to, rules);
}

bool Settings::sync(QString *error)
{
    if (!m_store) {
        if (error)
            *error = m_unusableWhy;
        return false;
    }
    // status() is checked after the write, so a file that could not be written, such as one in a
    // read-only folder, reports false with the file's name.
    m_store->sync();
    if (m_store->status() == QSettings::NoError)
        return true;
    const QString why = QStringLiteral("The settings could not be written to %1").arg(m_store->fileName());
    qWarning("%s", qUtf8Printable(why));
    if (error)
        *error = why;
    return false;
}

} // namespace sweepora
