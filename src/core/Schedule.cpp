// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Schedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

namespace sweepora {
namespace {

// Characters that let execWord leave a word unquoted; a blank, a quote, a backslash, "%", "$" or
// any non-ASCII letter such as "é" forces the quoted form.
bool isPlainWordCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || QStringView(u"/_.,:+@=-").contains(c);
}

// C0 control characters and DEL; execWord writes them as \xHH, and writeSchedule refuses them in
// the program path.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Logs the reason and gives a failed outcome whose managerTold is false, so callers can return it
// directly.
ScheduleOutcome failure(const QString &why)
{
    qWarning("%s", qUtf8Printable(why));
    return {false, why, false};
}

// QSaveFile writes to a temporary file and replaces the unit only at commit, so a failed open,
// write or commit leaves the previous unit file as it was.
ScheduleOutcome writeUnit(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return failure(QStringLiteral("sweepora-cli: cannot write %1: %2").arg(path, file.errorString()));
    return {true, {}, false};
}

// A file already gone counts as success, which is how removeSchedule succeeds when there is
// nothing to remove.
ScheduleOutcome removeFile(const QString &path)
{
    // A link is removed as itself, whether or not its target exists.
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        return {true, {}, false};
    QFile file(path);
    if (!file.remove())
        return failure(QStringLiteral("sweepora-cli: cannot remove %1: %2").arg(path, file.errorString()));
    return {true, {}, false};
}

// The value of `name=` in a unit file's text, from its last line that sets it.
QString unitValue(const QString &path, QLatin1StringView name)
{
    // A missing or unreadable file gives an empty value; readSchedule then gets an empty word list
    // and leaves `all` false and `keys` empty.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString value;
    const QString prefix = name + u'=';
    // Each line is trimmed, then must start with the name directly followed by "=": "ExecStart=x"
    // matches, but "ExecStart = x" does not.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(prefix))
            value = line.mid(prefix.size()).trimmed();
    }
    return value;
}

// What the manager said, for the caller; a refusal makes the outcome a failure.
ScheduleOutcome told(const platform::ManagerReply &reply, ScheduleOutcome outcome)
{
    // A refusal turns the outcome into a failure; Done sets managerTold; any other kind keeps the
    // outcome's ok and leaves managerTold false.
    if (reply.kind == platform::ManagerReply::Failed)
        return failure(QStringLiteral("sweepora-cli: the user's service manager refused: ") + reply.error);
    outcome.managerTold = reply.kind == platform::ManagerReply::Done;
    return outcome;
}

} // namespace

QString scheduleChoiceName(ScheduleChoice choice)
{
    // No default branch: a value outside the three choices falls through to the empty text below.
    switch (choice) {
    case ScheduleChoice::Daily: return QStringLiteral("daily");
    case ScheduleChoice::Weekly: return QStringLiteral("weekly");
    case ScheduleChoice::Monthly: return QStringLiteral("monthly");
    }
    return {};
}

std::optional<ScheduleChoice> scheduleChoiceFromName(const QString &name)
{
    // Reverse lookup by comparing against scheduleChoiceName, so case matters: "weekly" gives
    // Weekly, "Weekly" gives nullopt.
    for (const ScheduleChoice choice : {ScheduleChoice::Daily, ScheduleChoice::Weekly, ScheduleChoice::Monthly}) {
        if (name == scheduleChoiceName(choice))
            return choice;
    }
    return std::nullopt;
}

QString userUnitFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
}

QString cleaningServicePath()
{
    return userUnitFolder() + u'/' + QLatin1String(kCleaningServiceName);
}

QString cleaningTimerPath()
{
    return userUnitFolder() + u'/' + QLatin1String(kCleaningTimerName);
}

QString cleaningTimerLinkPath()
{
    return userUnitFolder() + QStringLiteral("/timers.target.wants/") + QLatin1String(kCleaningTimerName);
}

QString execWord(const QString &word, bool isProgram)
{
    // A non-empty plain word is written bare, e.g. "--all" or "/usr/bin/sweepora-cli"; the empty
    // word falls through and becomes "" (two quotes).
    if (!word.isEmpty() && std::all_of(word.cbegin(), word.cend(), isPlainWordCharacter))
        return word;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == u'\\' || c == u'"') {
            quoted += u'\\';
            quoted += c;
        } else if (c == u'%') {
            quoted += QStringLiteral("%%");
        } else if (c == u'$' && !isProgram) {
            quoted += QStringLiteral("$$");
        } else if (isControl(c)) {
            // Two lowercase hex digits, zero-padded: a tab becomes \x09 and DEL becomes \x7f.
            quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        } else {
            quoted += c;
        }
    }
    return quoted + u'"';
}

// Scans word by word, skipping blanks. A bare word ends at the next blank, and a quoted word has
// execWord's escapes undone. It gives nullopt when a quote is never closed, a backslash ends the
// line, or \x is followed by non-hex digits.
std::optional<QStringList> splitExecLine(const QString &line)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        while (i < n && line.at(i).isSpace())
            ++i;
        if (i == n)
            return words;
        // The first word is the program; its "$$" stays two characters, matching execWord, which
        // never doubles "$" there.
        const bool program = words.isEmpty();
        QString word;
        if (line.at(i) != u'"') {
            while (i < n && !line.at(i).isSpace())
                word += line.at(i++);
            // A bare word only has its doubled "%" undone; other escapes are recognized only
            // inside quotes.
            word.replace(QStringLiteral("%%"), QStringLiteral("%"));
            words.append(word);
            continue;
        }
        for (++i;; ++i) {
            if (i == n)
                return std::nullopt; // no closing quote
            const QChar c = line.at(i);
            if (c == u'"') {
                ++i;
                break;
            }
            if (c == u'\\') {
                if (i + 1 == n)
                    return std::nullopt;
                const QChar next = line.at(++i);
                // \x with two hex digits after it decodes to one character, e.g. \x09 to a tab;
                // with fewer than two characters left, the x is kept as a plain letter.
                if (next == u'x' && i + 2 < n) {
                    bool ok = false;
                    word += QChar(line.mid(i + 1, 2).toUShort(&ok, 16));
                    if (!ok)
                        return std::nullopt;
                    i += 2;
                } else {
                    word += next;
                }
            } else if ((c == u'%' || (c == u'$' && !program)) && i + 1 < n && line.at(i + 1) == c) {
                word += c;
                ++i;
            } else {
                word += c;
            }
        }
        words.append(word);
    }
}

QString cleaningServiceUnit(const QString &program, const QStringList &keys)
{
    // The program word comes first, then the fixed "clean --yes", and readSchedule relies on those
    // three words. For example, keys {cache, my logs} give: /usr/bin/sweepora-cli clean --yes
    // cache "my logs".
    QString command = execWord(program, true) + QStringLiteral(" clean --yes");
    if (keys.isEmpty())
        command += QStringLiteral(" --all");
    for (const QString &key : keys)
        command += u' ' + execWord(key, false);
    return QStringLiteral(
               "# Written by sweepora-cli schedule; 'sweepora-cli schedule off' removes it.\n"
               "[Unit]\n"
               "Description=Sweepora cleaning run\n"
               "\n"
               "[Service]\n"
               "Type=oneshot\n"
               "ExecStart=%1\n"
               "Nice=19\n"
               "IOSchedulingClass=idle\n")
        .arg(command);
}

QString cleaningTimerUnit(ScheduleChoice choice)
{
    // The same name fills both Description and OnCalendar, e.g. "weekly".
    return QStringLiteral(
               "# Written by sweepora-cli schedule; 'sweepora-cli schedule off' removes it.\n"
               "[Unit]\n"
               "Description=Sweepora cleaning, %1\n"
               "\n"
               "[Timer]\n"
               "OnCalendar=%1\n"
               // A run missed while the user was away comes at the next log-in;
               // the delay keeps a fleet's machines from cleaning all at once.
               "Persistent=true\n"
               "RandomizedDelaySec=1h\n"
               "\n"
               "[Install]\n"
               "WantedBy=timers.target\n")
        .arg(scheduleChoiceName(choice));
}

ScheduleOutcome writeSchedule(ScheduleChoice choice, const QString &program, const QStringList &keys)
{
    // systemd runs no program whose path holds a control character, a quote
    // or a backslash, however it is quoted.
    if (std::any_of(program.cbegin(), program.cend(),
                    [](QChar c) { return isControl(c) || c == u'"' || c == u'\'' || c == u'\\'; }))
        return failure(QStringLiteral("sweepora-cli: systemd cannot run a program whose path holds a quote, a "
                                      "backslash or a control character: ") + program);
    const QString folder = userUnitFolder();
    const QString wants = QFileInfo(cleaningTimerLinkPath()).path();
    // Creating the wants folder also creates the unit folder above it.
    if (!QDir().mkpath(wants))
        return failure(QStringLiteral("sweepora-cli: cannot create the folder ") + wants);
    // The service is written first; if it fails, the timer is not touched. If the timer fails, the
    // new service file stays in place.
    ScheduleOutcome outcome = writeUnit(cleaningServicePath(), cleaningServiceUnit(program, keys));
    if (outcome.ok)
        outcome = writeUnit(cleaningTimerPath(), cleaningTimerUnit(choice));
    if (!outcome.ok)
        return outcome;

    // Enabled as systemctl --user enable does it: a link to the unit file
    // in the wants folder of timers.target.
    const QString link = cleaningTimerLinkPath();
    // symLinkTarget is empty for a non-link, so a plain file or a link pointing elsewhere is
    // removed and replaced, while a link that is already correct is left alone.
    if (QFileInfo(link).symLinkTarget() != cleaningTimerPath()) {
        outcome = removeFile(link);
        if (!outcome.ok)
            return outcome;
        QFile timer(cleaningTimerPath());
        if (!timer.link(link))
            return failure(QStringLiteral("sweepora-cli: cannot create the link %1: %2").arg(link, timer.errorString()));
    }

    // The timer is started only after a reload that reports Done. Otherwise the units and link
    // stay written, and told decides between failure and ok without managerTold.
    const platform::ManagerReply reload = platform::reloadUserUnits();
    if (reload.kind != platform::ManagerReply::Done)
        return told(reload, outcome);
    return told(platform::startUserUnit(QLatin1String(kCleaningTimerName)), outcome);
}

ScheduleOutcome removeSchedule()
{
    // The stop comes first, and a refusal returns before any file is removed. When no manager
    // answers, ok stays true and the files are still removed.
    ScheduleOutcome outcome = told(platform::stopUserUnit(QLatin1String(kCleaningTimerName)), {true, {}, false});
    if (!outcome.ok)
        return outcome;
    // Removal order is link, timer, service. The first failure is returned, and anything already
    // removed stays removed.
    for (const QString &path : {cleaningTimerLinkPath(), cleaningTimerPath(), cleaningServicePath()}) {
        const ScheduleOutcome removed = removeFile(path);
        if (!removed.ok)
            return removed;
    }
    // The wants folder goes when it held only our link, as systemctl leaves it.
    QDir().rmdir(QFileInfo(cleaningTimerLinkPath()).path());
    // The manager is reloaded only when it answered the stop.
    if (outcome.managerTold)
        return told(platform::reloadUserUnits(), outcome);
    return outcome;
}

ScheduleState readSchedule()
{
    ScheduleState state;
    const QFileInfo link(cleaningTimerLinkPath());
    // link.exists() follows the link, so a link whose target is gone counts as not scheduled even
    // though the link itself is there.
    state.scheduled = QFileInfo::exists(cleaningServicePath()) && QFileInfo::exists(cleaningTimerPath())
        && link.isSymLink() && link.exists();
    if (!state.scheduled)
        return state;
    state.calendar = unitValue(cleaningTimerPath(), QLatin1StringView("OnCalendar"));
    const std::optional<QStringList> words = splitExecLine(unitValue(cleaningServicePath(), QLatin1StringView("ExecStart")));
    if (words && words->size() >= 3) {
        // For example, [prog, clean, --yes, --all] sets all, and [prog, clean, --yes, a, b] gives
        // keys [a, b].
        const QStringList arguments = words->mid(3); // program, clean, --yes
        state.all = arguments == QStringList{QStringLiteral("--all")};
        if (!state.all)
            state.keys = arguments;
    }
    // Asked of the manager each time; the result stays empty where the manager does not tell.
    state.runs = platform::userTimerRuns(QLatin1String(kCleaningTimerName));
    return state;
}

} // namespace sweepora
