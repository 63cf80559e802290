// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/Helpers.h"
#include "engine/GroupUsage.h"

namespace sweepora::cli {

int runMonitor(const QStringList &args)
{
    if (!args.isEmpty())
        return usageError(QStringLiteral("'monitor' takes no arguments"));

    const UsageGroups usage = groupsForUsage();
    Problems problems;
    std::uint64_t total = 0;
    for (const Group &group : usage.groups) {
        const UsedSpace used = groupUsage(group);
        total += used.bytes;
        if (jsonOutput())
            printJson({{"type", "group"}, {"key", jsonField(group.key)}, {"name", jsonField(group.name)},
                       {"used", jsonBytes(used.bytes)}, {"usedText", FormatSize(used.bytes)}});
        else
            printRecord({group.name, FormatSize(used.bytes)});
        if (const QString problem = usageProblemText(group, used); !problem.isEmpty())
            problems.add(problem);
    }
    if (usage.error)
        problems.add(usage.error.text());
    if (jsonOutput())
        printJson({{"type", "totals"}, {"groups", usage.groups.size()}, {"used", jsonBytes(total)}, {"problems", problems.json()}});
    return problems.isEmpty() ? Success : Refused;
}

} // namespace sweepora::cli
