// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "core/GroupTable.h"
#include "core/Settings.h"
#include "core/SizeText.h"
#include "engine/KeepPattern.h"

namespace sweepora::cli {

namespace {

// The upper bound min-age accepts; anything above it, or below zero, is refused as a usage error.
constexpr int kMostDays = 1000000;

// Prints the records in a fixed order: the age, then one Keep record per pattern in stored order,
// then the limit in bytes or none, then the on/off switch.
void printRules(const GroupRules &rules)
{
    printRecord({QStringLiteral("MinimumAgeDays"), QString::number(rules.minimumAgeDays)});
    for (const QString &pattern : rules.keepPatterns)
        printRecord({QStringLiteral("Keep"), pattern});
    printRecord({QStringLiteral("Limit"), rules.limitBytes ? QString::number(*rules.limitBytes) : QStringLiteral("none")});
    printRecord({QStringLiteral("CleanOverLimit"), rules.cleanOverLimit ? QStringLiteral("on") : QStringLiteral("off")});
}

// Changes `rules` as the arguments after the key say. Returns Success, or
// the exit status with the message already written.
int changeRules(GroupRules &rules, const QString &key, const QStringList &args)
{
    // runRules calls this only when something follows the key, so args always has a first element
    // here.
    const QString what = args.first();
    // Yields Success when exactly one value follows the setting's name, otherwise the usage-error
    // status. The callers return any non-zero status it gives.
    const auto wantsOne = [&](const char *argument) {
        return args.size() == 2 ? Success
                                : usageError(QStringLiteral("'rules KEY %1' takes %2").arg(what, QLatin1String(argument)));
    };
    if (what == QLatin1String("clear")) {
        if (args.size() != 1)
            return usageError(QStringLiteral("'rules KEY clear' takes nothing more"));
        // Replaces the whole set with a default-constructed GroupRules, dropping every keep
        // pattern along with the other fields.
        rules = GroupRules();
        return Success;
    }
    if (what == QLatin1String("min-age")) {
        if (const int status = wantsOne("DAYS"))
            return status;
        bool ok = false;
        const int days = args[1].toInt(&ok);
        // toInt fails on text such as "7d" or an empty string. The range check then keeps 0 to
        // kMostDays, so both -1 and 1000001 are refused.
        if (!ok || days < 0 || days > kMostDays) {
            printError(QStringLiteral("sweepora-cli: '%1' is not a number of days from 0 to %2")
                           .arg(escapeField(args[1])).arg(kMostDays));
            return UsageError;
        }
        rules.minimumAgeDays = days;
        return Success;
    }
    if (what == QLatin1String("keep")) {
        if (const int status = wantsOne("PATTERN"))
            return status;
        QString error;
        // The pattern is only checked here. The text stored is the argument exactly as typed, not
        // the parsed form.
        if (!KeepPattern::parse(args[1], &error).isValid()) {
            printError(QStringLiteral("sweepora-cli: ") + escapeField(error));
            return UsageError;
        }
        // Adding a pattern that is already present is a silent success, so this path adds no
        // duplicates.
        if (!rules.keepPatterns.contains(args[1]))
            rules.keepPatterns.append(args[1]);
        return Success;
    }
    if (what == QLatin1String("unkeep")) {
        if (const int status = wantsOne("PATTERN"))
            return status;
        // removeAll returns how many copies it removed. Zero means the pattern was absent, and
        // that is a refusal rather than a usage error.
        if (rules.keepPatterns.removeAll(args[1]) == 0) {
            printError(QStringLiteral("sweepora-cli: '%1' is not a keep pattern of the group %2")
                           .arg(escapeField(args[1]), escapeField(key)));
            return Refused;
        }
        return Success;
    }
    if (what == QLatin1String("limit")) {
        if (const int status = wantsOne("SIZE or none"))
            return status;
        const SizeEntry entry = parseSizeEntry(args[1]);
        if (!entry.valid) {
            printError(QStringLiteral("sweepora-cli: '%1' is not a size. %2").arg(escapeField(args[1]), sizeEntryHint()));
            return UsageError;
        }
        // Stores the parsed byte count only in the local copy; nothing reaches the store until
        // runRules saves it.
        rules.limitBytes = entry.bytes;
        return Success;
    }
    if (what == QLatin1String("clean-over-limit")) {
        if (const int status = wantsOne("on or off"))
            return status;
        if (args[1] != QLatin1String("on") && args[1] != QLatin1String("off"))
            return usageError(QStringLiteral("'rules KEY clean-over-limit' takes on or off, not '%1'").arg(escapeField(args[1])));
        // Only the exact lowercase words pass the check above, so "On" is a usage error.
        rules.cleanOverLimit = args[1] == QLatin1String("on");
        return Success;
    }
    // Each branch above returns, so only a setting name that matched none of them reaches this
    // point.
    return usageError(QStringLiteral("'rules KEY' takes min-age, keep, unkeep, clear, limit or clean-over-limit, not '%1'")
                          .arg(escapeField(what)));
}

} // namespace

// Checks the key against the complete groups first. With the key alone it prints the rules;
// otherwise it changes, saves and reprints them.
int runRules(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("'rules' needs a group's key"));
    const QString key = args.first();

    const GroupParse table = LoadGroups();
    bool known = false;
    // A key is known only if some complete group has it. A load error is printed only when the key
    // is unknown, because the partial table may still hold the key.
    for (const Group &group : table.complete)
        known = known || group.key == key;
    if (!known) {
        if (table.error)
            printError(QStringLiteral("sweepora-cli: ") + table.error.text());
        printError(QStringLiteral("No group has the key ") + escapeField(key));
        return Refused;
    }

    Settings settings;
    GroupRules rules = settings.groupRules(key);
    if (args.size() == 1) {
        printRules(rules);
        return Success;
    }
    // An unusable store is reported with the reason sync gives. This happens before the setting
    // arguments are parsed, so even malformed ones get Refused here rather than a usage error.
    if (!settings.isUsable()) {
        QString why;
        settings.sync(&why);
        printError(QStringLiteral("sweepora-cli: ") + why);
        return Refused;
    }
    // setGroupRules runs only after changeRules succeeds, so a rejected change leaves the store
    // untouched.
    if (const int status = changeRules(rules, key, args.mid(1)))
        return status;
    settings.setGroupRules(key, rules);
    QString why;
    if (!settings.sync(&why)) {
        printError(QStringLiteral("sweepora-cli: ") + why);
        return Refused;
    }
    // Reads the rules back from the store after syncing, so the printout shows what was saved.
    printRules(settings.groupRules(key));
    return Success;
}

} // namespace sweepora::cli
