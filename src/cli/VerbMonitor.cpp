// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "space/GroupUsage.h"

namespace sweepora::cli {

namespace {

// `monitor --check` ends with this status when a group is over its limit.
constexpr int kOverLimit = 3;

} // namespace

int runMonitor(const QStringList &args)
{
    const bool check = args == QStringList{QStringLiteral("--check")};
    if (!args.isEmpty() && !check)
        return usageError(QStringLiteral("'monitor' takes nothing or --check"));

    const UsageGroups usage = groupsForUsage();
    const Settings settings;
    bool whole = true;
    bool overLimit = false;
    for (const Group &group : usage.groups) {
        const UsedSpace used = groupUsage(group);
        const std::optional<std::uint64_t> limit = settings.groupRules(group.key).limitBytes;
        overLimit = overLimit || (limit && used.bytes > *limit);
        printRecord({group.name, FormatSize(used.bytes), limit ? FormatSize(*limit) : QString()});
        if (const QString problem = usageProblemText(group, used); !problem.isEmpty()) {
            printError(problem);
            whole = false;
        }
    }
    if (usage.error) {
        printError(usage.error.text());
        return Refused;
    }
    if (!whole)
        return Refused;
    return check && overLimit ? kOverLimit : Success;
}

} // namespace sweepora::cli
