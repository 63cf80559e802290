// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/AppFiles.h"
#include "core/GroupTable.h"
#include "engine/Cleaning.h"
#include "engine/DeletedFilesReport.h"
#include "engine/GroupFolder.h"
#include "platform/Process.h"

#include <QTextStream>

#include <algorithm>

#include <cstdio>

namespace sweepora::cli {
namespace {

// The "DELETE ALERT" question on the terminal; only an answer of yes goes on.
bool confirmed(bool all)
{
    std::fputs(all ? "DELETE ALERT\nWARNING:\nDo you wish to delete all the files on the Displayed Folders? [y/N] "
                   : "DELETE ALERT\nWARNING:\nDo you wish to delete all the files on the selected Folders? [y/N] ",
               stderr);
    std::fflush(stderr);
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

// Tells which groups running programs use, and which were not cleaned and
// why; Refused when any group was refused or not walked whole.
int reportOutcome(const CleanResult &result, Problems &problems)
{
    for (const GroupInUse &group : result.inUse) {
        if (jsonOutput())
            printJson({{"type", "in-use"}, {"key", jsonField(group.key)},
                       {"programs", QJsonArray::fromStringList(group.programs)}});
        else
            printRecord({QStringLiteral("In use"), group.key, group.programs.join(QStringLiteral(", "))});
    }
    for (const GroupProblem &problem : result.problems)
        problems.add(QStringLiteral("Not cleaned whole: ") + groupRefusalText(problem.key, problem.reason));
    return result.complete() ? Success : Refused;
}

// Each group's totals, where a dry run prints its "Would delete" lines.
void printGroupTotals(const CleanResult &result, bool dryRun)
{
    for (const GroupTotals &totals : result.totals) {
        if (jsonOutput())
            printJson({{"type", "group"}, {"key", jsonField(totals.key)}, {"files", jsonBytes(totals.files)},
                       {"bytes", jsonBytes(totals.bytes)}});
        else if (dryRun)
            printRecord({QStringLiteral("Would delete"), totals.key, QString::number(totals.files) + QStringLiteral(" files"),
                         QString::number(totals.bytes) + QStringLiteral(" bytes")});
    }
}

// With --json: the last object with the run's totals, `extra` and the
// problems.
void printTotalsJson(const CleanResult &result, bool dryRun, const Problems &problems, QJsonObject extra = {})
{
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    for (const GroupTotals &totals : result.totals) {
        files += totals.files;
        bytes += totals.bytes;
    }
    extra.insert("type", "totals");
    extra.insert("dryRun", dryRun);
    extra.insert("files", jsonBytes(files));
    extra.insert("bytes", jsonBytes(bytes));
    extra.insert("problems", problems.json());
    printJson(extra);
}

// A refusal before the run: with --json, the last object holds it.
int refuse(const QString &message)
{
    printError(message);
    if (jsonOutput())
        printJson({{"type", "totals"}, {"files", 0}, {"bytes", 0}, {"problems", QJsonArray{message}}});
    return Refused;
}

} // namespace

int runClean(const QStringList &args)
{
    bool all = false;
    bool yes = false;
    bool dryRun = false;
    QStringList keys;
    for (const QString &arg : args) {
        if (arg == QLatin1String("--all"))
            all = true;
        else if (arg == QLatin1String("--yes"))
            yes = true;
        else if (arg == QLatin1String("--dry-run"))
            dryRun = true;
        else if (arg.startsWith(u'-'))
            return usageError(QStringLiteral("unknown option '%1' for 'clean'").arg(arg));
        else
            keys.append(arg);
    }
    if (all == !keys.isEmpty())
        return usageError(QStringLiteral("'clean' takes --all or one or more group keys"));

    // The groups as the tree shows them: one per key, in table order.
    const GroupParse load = LoadGroups();
    if (load.error && load.error.number != GroupFileError::InputPastEnd)
        return refuse(load.error.text());
    const GroupList groups = mergeDuplicateKeys(load.complete);
    for (const QString &key : keys) {
        const bool known = std::any_of(groups.cbegin(), groups.cend(), [&](const Group &g) {
            return g.key == key && !g.path.isEmpty();
        });
        if (!known)
            return refuse(QStringLiteral("No group has the key ") + key);
    }
    QList<CleanTarget> targets;
    for (const Group &group : groups) {
        if (!group.path.isEmpty() && (all || keys.contains(group.key)))
            targets.append({group.key, group.path});
    }

    CleanOptions options;
    options.sharedMinimumAgeSeconds = sharedMinimumAgeSetting();
    if (dryRun) {
        // What the run would do, by the same walk and rules; nothing changes
        // and the report stays as it is.
        options.dryRun = true;
        options.wouldDelete = [](const QByteArray &path, std::uint64_t size) {
            if (jsonOutput()) {
                printJson({{"type", "delete"}, {"path", jsonText(path)}, {"size", jsonBytes(size)}});
                return;
            }
            QByteArray line = reportLine(path, size);
            line.chop(2); // the report's CR LF
            line += '\n';
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        };
        options.wouldLeave = [](const QByteArray &path, const QString &why) {
            if (jsonOutput()) {
                printJson({{"type", "leave"}, {"path", jsonText(path)}, {"reason", jsonField(why)}});
                return;
            }
            const QByteArray line = "Would leave\t" + escapeBytes(path) + '\t' + escapeField(why).toUtf8() + '\n';
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        };
        const CleanResult result = runCleaning(targets, {}, options);
        printGroupTotals(result, true);
        Problems problems;
        const int outcome = reportOutcome(result, problems);
        if (jsonOutput())
            printTotalsJson(result, true, problems);
        return outcome;
    }

    if (!yes) {
        if (!platform::standardInputIsTerminal())
            return refuse(QStringLiteral("sweepora-cli: 'clean' asks before deleting; without a terminal, give --yes"));
        if (!confirmed(all))
            return Refused;
    }

    // The run goes on without a report that cannot be written, and says so.
    QString reportProblem;
    emptyReport(&reportProblem);
    const CleanResult result = runCleaning(targets, {}, options);
    if (reportProblem.isEmpty())
        reportProblem = result.reportError;
    Problems problems;
    if (!jsonOutput()) {
        printLine(QStringLiteral("Operation Complete"));
        if (reportProblem.isEmpty())
            printRecord({reportPath()});
    }
    if (!reportProblem.isEmpty())
        problems.add(reportProblem);
    printGroupTotals(result, false);
    const int outcome = reportOutcome(result, problems);
    if (jsonOutput()) {
        printTotalsJson(result, false, problems,
                        {{"status", QStringLiteral("Operation Complete")},
                         {"report", reportProblem.isEmpty() ? QJsonValue(jsonField(reportPath())) : QJsonValue()}});
    }
    return reportProblem.isEmpty() ? outcome : Refused;
}

} // namespace sweepora::cli
