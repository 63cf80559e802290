// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Verbs.h"

#include "cli/Cli.h"
#include "cli/Json.h"
#include "space/DriveFigures.h"

namespace sweepora::cli {

int runSpace(const QStringList &args)
{
    if (!args.isEmpty())
        return usageError(QStringLiteral("'space' takes no arguments"));

    const DriveFigures figures = computeDriveFigures();
    const DriveSpace &drive = figures.drive;
    // This is the base for every share. A zero base gives a null JSON share.
    const std::uint64_t base = drive.shareBase();
    // One record a figure; the total has no share.
    const auto figure = [&](const char *name, std::optional<std::uint64_t> bytes, bool share) {
        const QString text = QLatin1String(name) + QStringLiteral(" = ") + sizeText(bytes);
        if (!jsonOutput()) {
            printRecord(share ? QStringList{text, shareText(bytes, base)} : QStringList{text});
            return;
        }
        QJsonObject record{{"type", "figure"}, {"figure", QLatin1String(name)},
                           {"bytes", bytes ? QJsonValue(jsonBytes(*bytes)) : QJsonValue()}, {"text", text}};
        if (share) {
            // The share is null when the figure is unknown or the base is zero, which keeps the
            // division away from zero. For example, 25 GiB of a 100 GiB base gives 25.0.
            record.insert("share", bytes && base ? QJsonValue(100.0 * double(*bytes) / double(base)) : QJsonValue());
            record.insert("shareText", shareText(bytes, base));
        }
        printJson(record);
    };
    figure("Total Space", drive.total, false);
    figure("Used Space", drive.used, true);
    figure("Wasted Space", figures.wasted, true);
    figure("Free Space", drive.free, true);

    Problems problems;
    // An unknown wasted figure is reported with the text of the table error.
    if (!figures.wasted)
        problems.add(figures.tableError.text());
    // A total of zero is taken as a drive whose size could not be read.
    if (drive.total == 0)
        problems.add(QStringLiteral("sweepora-cli: cannot read the size of %1").arg(QLatin1String(kDrivePath)));
    if (jsonOutput()) {
        printJson({{"type", "totals"},
                   {"drive", QLatin1String(kDrivePath)},
                   {"total", jsonBytes(drive.total)},
                   {"used", jsonBytes(drive.used)},
                   {"wasted", figures.wasted ? QJsonValue(jsonBytes(*figures.wasted)) : QJsonValue()},
                   {"free", jsonBytes(drive.free)},
                   {"shareBase", jsonBytes(base)},
                   {"problems", problems.json()}});
    }
    // The figures are printed first in every case; problems only turn the status into Refused.
    return problems.isEmpty() ? Success : Refused;
}

} // namespace sweepora::cli
