// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "cli/Json.h"
#include "core/GroupTable.h"

namespace sweepora::cli {

int runGroups(const QStringList &args)
{
    if (!args.isEmpty())
        return usageError(QStringLiteral("'groups' takes no arguments"));
    const StartupLoad load = loadGroupsForStartup();
    if (load.error) {
        printError(load.error.text());
        if (jsonOutput())
            printJson({{"type", "totals"}, {"groups", 0}, {"problems", QJsonArray{load.error.text()}}});
        return Refused;
    }
    // As the tree shows them: one line a key, at its first line's place,
    // with the values of its last line.
    const GroupList groups = mergeDuplicateKeys(load.groups);
    for (const Group &group : groups) {
        if (jsonOutput()) {
            printJson({{"type", "group"}, {"key", jsonField(group.key)}, {"icon", group.iconNumber()},
                       {"path", jsonField(group.path)}, {"name", jsonField(group.name)}});
        } else {
            printRecord({group.key, QString::number(group.iconNumber()), group.path, group.name});
        }
    }
    if (jsonOutput())
        printJson({{"type", "totals"}, {"groups", groups.size()}, {"problems", QJsonArray{}}});
    return Success;
}

} // namespace sweepora::cli
