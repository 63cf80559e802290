// SPDX-License-Identifier: GPL-3.0-or-later
// sweepora-cli: the scriptable front end over Sweepora's engine.

#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/Verbs.h"
#include "core/Helpers.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <iterator>

using namespace sweepora::cli;

namespace {

// This table drives both dispatch and help. Its usage and summary strings appear verbatim in
// --help, in this order.
const Verb verbs[] = {
    {"groups", "", "list the groups: Key, icon number, Path, Name", runGroups},
    {"list", "KEY", "list a group's files, then the two status texts", runList},
    {"used", "PATH", "the used-space sum of a folder tree", runUsed},
    {"clean", "--all | KEY... [--yes | --dry-run [--save-plan FILE]] | --plan FILE [--yes]",
     "clean all groups or the named ones, or carry out a saved plan", runClean},
    {"space", "", "the drive space figures of / with their shares", runSpace},
    {"monitor", "[--check]", "each group's name, used space and limit; --check: exit 3 when over", runMonitor},
    {"rules", "KEY [SETTING [VALUE]]", "a group's rules; min-age, keep, unkeep, clear, limit, clean-over-limit", runRules},
    {"startup", "on|off|status", "the start-at-log-in switch", runStartup},
    {"lock", "[--compatible] FILE", "lock FILE with the password on the first line of input (--compatible: old, weak format)",
     runLock},
    {"unlock", "FILE", "unlock FILE with the password on the first line of input", runUnlock},
    {"schedule", "daily|weekly|monthly [KEY...] | off | status", "clean on a schedule (systemd user timer)", runSchedule},
};

void printHelp()
{
    QString text = QStringLiteral(
        "Usage: sweepora-cli VERB [ARGUMENTS]\n"
        "Sweepora's command-line front end: the same files, engine and texts as the\n"
        "desktop program. Records are printed one a line, fields separated by a tab.\n\n"
        "Verbs:\n");
    for (const Verb &verb : verbs) {
        // trimmed drops the trailing space left by an empty usage, so the call reads "groups"
        // rather than "groups ".
        const QString call = QStringLiteral("%1 %2").arg(QLatin1String(verb.name), QLatin1String(verb.usage)).trimmed();
        // Pads the call to 27 columns so the summaries line up. leftJustified does not truncate
        // here, so a longer call, such as clean's, pushes its summary to the right.
        text += QStringLiteral("  %1 %2\n").arg(call.leftJustified(27), QLatin1String(verb.summary));
    }
    text += QStringLiteral(
        "\nOptions:\n"
        "  --help                      show this text\n"
        "  --version                   show the version\n"
        "  --json                      (groups, list, monitor, space, clean) print JSON Lines:\n"
        "                              one object a record, then one with the totals\n\n"
        "Exit status: 0 on success, 1 when the program refuses or fails, 2 on a usage error\n"
        "or a value that is not a number, size or pattern; 3 from 'monitor --check' when a\n"
        "group is over its monitoring limit.\n");
    // Writes the text to stdout as UTF-8 bytes.
    std::fputs(text.toUtf8().constData(), stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sweepora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SWEEPORA_VERSION));

    QStringList args = QCoreApplication::arguments();
    // Drops the program's name, so the verb comes first.
    args.removeFirst();
    if (args.isEmpty())
        return usageError(QStringLiteral("no verb given"));
    // Starting at 2 skips both the program name and the verb. These raw bytes then line up index
    // by index with args once the verb is taken off.
    for (int i = 2; i < argc; ++i)
        verbArgumentBytes().append(QByteArray(argv[i]));

    // --help, -h and --version count only as the first argument. After a verb they go to the verb
    // like any other argument.
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        printHelp();
        return Success;
    }
    if (first == QLatin1String("--version")) {
        printLine(QStringLiteral("sweepora-cli " SWEEPORA_VERSION));
        return Success;
    }
    for (const Verb &verb : verbs) {
        if (first != QLatin1String(verb.name))
            continue;
        // --json, anywhere among the arguments of a verb that prints records.
        if (verb.run == runGroups || verb.run == runList || verb.run == runMonitor || verb.run == runSpace
            || verb.run == runClean) {
            // Walks backwards so that removing an entry does not shift the ones still to visit.
            // The same index is removed from the byte list to keep the two aligned, and every
            // --json is removed.
            for (qsizetype i = args.size() - 1; i >= 0; --i) {
                if (args.at(i) == QLatin1String("--json")) {
                    args.removeAt(i);
                    verbArgumentBytes().removeAt(i);
                    setJsonOutput(true);
                }
            }
        }
        // The verbs that read the group table need the configuration folder;
        // without one there is no table to read, and no path at the root
        // stands in for it.
        if (verb.run == runGroups || verb.run == runList || verb.run == runClean || verb.run == runMonitor
            || verb.run == runRules) {
            QString why;
            // Checked before the verb runs, so these verbs refuse with the folder's reason and
            // never look at their arguments.
            if (sweepora::GetWindowsDir(&why).isEmpty()) {
                printError(QStringLiteral("sweepora-cli: ") + why);
                return Refused;
            }
        }
        // For the other verbs, --json stays in args and the verb sees it as an ordinary argument.
        return verb.run(args);
    }
    // Also reached for an option given as the first argument other than help or version, such as
    // --json before the verb.
    return usageError(QStringLiteral("unknown verb '%1'").arg(first));
}
