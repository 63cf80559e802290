// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Json.h"

#include "cli/Cli.h"

#include <QJsonDocument>

#include <cstdio>

namespace sweepora::cli {
namespace {

// Set once by setJsonOutput and read by every verb through jsonOutput; it starts false, so text
// records are the default.
bool json = false;

} // namespace

bool jsonOutput()
{
    return json;
}

void setJsonOutput(bool on)
{
    json = on;
}

void printJson(const QJsonObject &object)
{
    // Compact keeps the whole object on one line, so each call writes exactly one JSON Lines
    // record.
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    line += '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
}

QString jsonText(QByteArrayView raw)
{
    return QString::fromUtf8(reversiblePathText(raw));
}

QString jsonField(const QString &field)
{
    return escapeField(field);
}

qint64 unixSeconds(FileTime time)
{
    constexpr std::int64_t ticksPerSecond = 10000000;
    constexpr std::int64_t epochDifference = 11644473600LL; // 1601 to 1970
    // Division truncates toward zero, so a negative remainder steps back one second: -5 ticks
    // gives 0 then -1, rounding down as the header promises.
    std::int64_t seconds = time / ticksPerSecond;
    if (time % ticksPerSecond < 0)
        --seconds;
    return seconds - epochDifference;
}

void Problems::add(const QString &message)
{
    // Written at once and also kept for the final totals object.
    printError(message);
    m_messages.append(message);
}

} // namespace sweepora::cli
