// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/ProgressLine.h"
#include "core/AppFiles.h"
#include "core/GroupTable.h"
#include "engine/CleanPlan.h"
#include "engine/Cleaning.h"
#include "core/Helpers.h"
#include "engine/DeletedFilesReport.h"
#include "engine/GroupFolder.h"
#include "platform/Process.h"
#include "platform/StopSignals.h"

#include <QTextStream>

#include <algorithm>
#include <optional>

#include <cstdio>

namespace sweepora::cli {
namespace {

// The "DELETE ALERT" question on the terminal, with the totals of what the
// run will delete; only an answer of yes goes on.
bool confirmed(bool all, const QString &totals)
{
    const QByteArray text = QByteArrayLiteral("DELETE ALERT\nWARNING:\n")
        + (all ? "Do you wish to delete all the files on the Displayed Folders?"
               : "Do you wish to delete all the files on the selected Folders?")
        + "\n" + totals.toUtf8() + " [y/N] ";
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

// "N files, SIZE in G groups" (and "K in use will be left").
QString totalsText(const CleanResult &result)
{
    const GroupTotals sum = result.sum();
    const std::uint64_t files = sum.files;
    const std::uint64_t bytes = sum.bytes;
    QString text = QStringLiteral("%1 files, %2 in %3 groups")
                       .arg(files)
                       .arg(FormatSize(bytes))
                       .arg(result.totals.size());
    if (!result.inUse.isEmpty())
        text += QStringLiteral(" (%1 in use will be left)").arg(result.inUse.size());
    return text;
}

void writeLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
}

// Tells what the groups' rules left and what changed since the plan, which
// groups running programs use, and which were not cleaned and why; Refused
// when any group was refused or not walked whole, or the run was stopped.
int reportOutcome(const CleanResult &result, Problems &problems)
{
    for (const GroupTotals &totals : result.totals) {
        if (jsonOutput())
            continue; // in the group records
        if (totals.leftByRules > 0)
            printRecord({QStringLiteral("Left by rules"), totals.key, QString::number(totals.leftByRules)});
        if (totals.changedSinceQuestion > 0)
            printRecord({QStringLiteral("Changed since the question"), totals.key,
                         QString::number(totals.changedSinceQuestion)});
    }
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

// Each group's totals, where a dry run prints its "Would delete" lines;
// with --json also what the rules left and what changed since the plan.
void printGroupTotals(const CleanResult &result, bool dryRun)
{
    for (const GroupTotals &totals : result.totals) {
        if (jsonOutput())
            printJson({{"type", "group"}, {"key", jsonField(totals.key)}, {"files", jsonBytes(totals.files)},
                       {"bytes", jsonBytes(totals.bytes)}, {"leftByRules", jsonBytes(totals.leftByRules)},
                       {"changedSinceQuestion", jsonBytes(totals.changedSinceQuestion)}});
        else if (dryRun)
            printRecord({QStringLiteral("Would delete"), totals.key, QString::number(totals.files) + QStringLiteral(" files"),
                         QString::number(totals.bytes) + QStringLiteral(" bytes")});
    }
}

// With --json: the last object with the run's totals, `extra` and the
// problems.
void printTotalsJson(const CleanResult &result, bool dryRun, const Problems &problems, QJsonObject extra = {})
{
    const GroupTotals sum = result.sum();
    const std::uint64_t files = sum.files;
    const std::uint64_t bytes = sum.bytes;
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

// A path the run or dry run leaves: the text's `label` line, or a JSON
// object of `type`.
void printLeft(const char *label, const char *type, const QByteArray &path, const QString &why)
{
    if (jsonOutput())
        printJson({{"type", QLatin1String(type)}, {"path", jsonText(path)}, {"reason", jsonField(why)}});
    else
        writeLine(QByteArray(label) + '\t' + reversiblePathText(path) + '\t' + escapeField(why).toUtf8() + '\n');
}

} // namespace

int runClean(const QStringList &args)
{
    bool all = false;
    bool yes = false;
    bool dryRun = false;
    QString savePlan;
    QString planFile;
    QStringList keys;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--all")) {
            all = true;
        } else if (arg == QLatin1String("--yes")) {
            yes = true;
        } else if (arg == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (arg == QLatin1String("--save-plan") || arg == QLatin1String("--plan")) {
            if (i + 1 == args.size() || args[i + 1].isEmpty())
                return usageError(QStringLiteral("'%1' takes a file name").arg(arg));
            (arg == QLatin1String("--plan") ? planFile : savePlan) = args[++i];
        } else if (arg.startsWith(u'-')) {
            return usageError(QStringLiteral("unknown option '%1' for 'clean'").arg(arg));
        } else {
            keys.append(arg);
        }
    }
    if (!planFile.isEmpty()) {
        if (all || !keys.isEmpty() || dryRun || !savePlan.isEmpty())
            return usageError(QStringLiteral("'clean --plan FILE' takes no group keys, --all, --dry-run or --save-plan"));
    } else if (all == !keys.isEmpty()) {
        return usageError(QStringLiteral("'clean' takes --all or one or more group keys"));
    }
    if (!savePlan.isEmpty() && !dryRun)
        return usageError(QStringLiteral("'--save-plan' goes with --dry-run"));

    QList<CleanTarget> targets;
    std::optional<CleanPlan> plan;
    if (!planFile.isEmpty()) {
        QString why;
        plan = CleanPlan::load(planFile, &why);
        if (!plan)
            return refuse(why);
        targets = plan->targets();
    } else {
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
        for (const Group &group : groups) {
            if (!group.path.isEmpty() && (all || keys.contains(group.key)))
                targets.append({group.key, group.path});
        }
    }
    targets = withStoredRules(targets);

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
            writeLine(line);
        };
        options.wouldLeave = [](const QByteArray &path, const QString &why) {
            printLeft("Would leave", "leave", path, why);
        };
        CleanPlan recorded;
        if (!savePlan.isEmpty())
            options.recordPlan = &recorded;
        const CleanResult result = runCleaning(targets, {}, options);
        printGroupTotals(result, true);
        Problems problems;
        int outcome = reportOutcome(result, problems);
        QString why;
        if (!savePlan.isEmpty() && !recorded.save(savePlan, &why)) {
            problems.add(why);
            outcome = Refused;
        }
        if (jsonOutput())
            printTotalsJson(result, true, problems,
                            savePlan.isEmpty() ? QJsonObject{} : QJsonObject{{"plan", jsonField(savePlan)}});
        return outcome;
    }

    if (!yes) {
        if (!platform::standardInputIsTerminal())
            return refuse(QStringLiteral("sweepora-cli: 'clean' asks before deleting; without a terminal, give --yes"));
        // The question shows what a dry run found, and the run then deletes
        // exactly that: nothing that appears or changes while it is open.
        CleanResult shown;
        if (!plan) {
            CleanOptions dry = options;
            dry.dryRun = true;
            plan.emplace();
            dry.recordPlan = &*plan;
            shown = runCleaning(targets, {}, dry);
        } else {
            for (const CleanPlan::Group &group : plan->groups()) {
                if (plan->group(group.key) == &group) // a group's first part holds its totals
                    shown.totals.append(group.totals);
            }
        }
        if (!confirmed(all, totalsText(shown)))
            return Refused;
    }
    if (plan) {
        options.plan = &*plan;
        options.wouldLeave = [](const QByteArray &path, const QString &why) {
            printLeft("Left", "left", path, why);
        };
    }

    // Ctrl-C, a log-out or a closed terminal stops the run between two
    // entries, so that the report names every file that is gone.
    platform::catchStopSignals();
    options.stopRequested = [] { return platform::stopSignalCaught() != 0; };

    // The run goes on without a report that cannot be written, and says so.
    QString reportProblem;
    emptyReport(&reportProblem);
    CleanResult result;
    {
        ProgressLine progress;
        options.deleted = [&](std::uint64_t files, std::uint64_t bytes, const QByteArray &folder) {
            progress.update(files, bytes, folder);
        };
        result = runCleaning(targets, {}, options);
    }
    if (reportProblem.isEmpty())
        reportProblem = result.reportError;
    Problems problems;
    const GroupTotals sum = result.sum();
    const std::uint64_t files = sum.files;
    const std::uint64_t bytes = sum.bytes;
    const QString status = result.stopped ? QStringLiteral("Stopped") : QStringLiteral("Operation Complete");
    if (!jsonOutput()) {
        if (result.stopped)
            printRecord({status, QString::number(files) + QStringLiteral(" files"),
                         QString::number(bytes) + QStringLiteral(" bytes")});
        else
            printLine(status);
        if (reportProblem.isEmpty())
            printRecord({reportPath()});
    }
    if (!reportProblem.isEmpty())
        problems.add(reportProblem);
    printGroupTotals(result, false);
    const int outcome = reportOutcome(result, problems);
    if (jsonOutput()) {
        printTotalsJson(result, false, problems,
                        {{"status", status},
                         {"report", reportProblem.isEmpty() ? QJsonValue(jsonField(reportPath())) : QJsonValue()}});
    }
    return reportProblem.isEmpty() ? outcome : Refused;
}

} // namespace sweepora::cli
