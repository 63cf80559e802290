// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "engine/GroupUsage.h"

namespace sweepora::cli {

namespace {

// `monitor --check` ends with this status when a group is over its limit.
constexpr int kOverLimit = 3;

} // namespace

// Walks the usage groups once, printing one record per group and, with JSON output, a final totals
// object. Any problem from a group's usage or from loading the groups makes the status Refused,
// and that wins over the over-limit status.
int runMonitor(const QStringList &args)
{
    // Only the exact list {--check} turns the check on. Any other non-empty list is a usage error,
    // including --check given twice.
    const bool check = args == QStringList{QStringLiteral("--check")};
    if (!args.isEmpty() && !check)
        return usageError(QStringLiteral("'monitor' takes nothing or --check"));

    const UsageGroups usage = groupsForUsage();
    const Settings settings;
    Problems problems;
    std::uint64_t total = 0;
    bool overLimit = false;
    for (const Group &group : usage.groups) {
        const UsedSpace used = groupUsage(group);
        total += used.bytes;
        const std::optional<std::uint64_t> limit = settings.groupRules(group.key).limitBytes;
        // The test is strictly greater, so a group using exactly its limit is not over. A group
        // with no limit is never over.
        const bool over = limit && used.bytes > *limit;
        overLimit = overLimit || over;
        const QString limitText = limit ? FormatSize(*limit) : QString();
        if (jsonOutput())
            printJson({{"type", "group"}, {"key", jsonField(group.key)}, {"name", jsonField(group.name)},
                       {"used", jsonBytes(used.bytes)}, {"usedText", FormatSize(used.bytes)},
                       {"limit", limit ? QJsonValue(jsonBytes(*limit)) : QJsonValue()}, {"limitText", limitText},
                       {"overLimit", over}});
        else
            printRecord({group.name, FormatSize(used.bytes), limitText});
        if (const QString problem = usageProblemText(group, used); !problem.isEmpty())
            problems.add(problem);
    }
    if (usage.error)
        problems.add(usage.error.text());
    if (jsonOutput())
        printJson({{"type", "totals"}, {"groups", usage.groups.size()}, {"used", jsonBytes(total)},
                   {"overLimit", overLimit}, {"problems", problems.json()}});
    if (!problems.isEmpty())
        return Refused;
    // Without --check an over-limit group still exits Success. For example, with one group over
    // its limit, 'monitor' returns Success and 'monitor --check' returns 3.
    return check && overLimit ? kOverLimit : Success;
}

} // namespace sweepora::cli
