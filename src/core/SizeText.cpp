// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SizeText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace sweepora {
namespace {

// The power of 1024 a unit stands for; -1 for no unit we know.
int unitPower(const QString &unit)
{
    const QString u = unit.toLower();
    if (u.isEmpty() || u == QLatin1String("b") || u == QLatin1String("byte") || u == QLatin1String("bytes"))
        return 0;
    static const char *const letters = "kmgtpe";
    for (int power = 1; letters[power - 1]; ++power) {
        const QChar letter = QLatin1Char(letters[power - 1]);
        if (u == QString(letter) || u == QString(letter) + u'b' || u == QString(letter) + QLatin1String("ib"))
            return power;
    }
    return -1;
}

// The number before the unit, with a "." or the user's own decimal point.
std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        value = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

SizeEntry parseSizeEntry(const QString &text)
{
    const QString entry = text.trimmed();
    if (entry.isEmpty() || entry.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return {true, std::nullopt};

    static const QRegularExpression shape(QStringLiteral("^([0-9][0-9.,\\x{a0}\\x{202f}']*)\\s*([A-Za-z]*)$"));
    const QRegularExpressionMatch match = shape.match(entry);
    if (!match.hasMatch())
        return {};
    const int power = unitPower(match.captured(2));
    if (power < 0)
        return {};
    const QString number = match.captured(1);

    if (power == 0) {
        // A byte count is whole: "1,024" groups, "1.5 bytes" is no size.
        bool ok = false;
        qulonglong bytes = number.toULongLong(&ok);
        if (!ok)
            bytes = QLocale().toULongLong(number, &ok);
        if (!ok)
            bytes = QLocale::c().toULongLong(number, &ok);
        return ok ? SizeEntry{true, bytes} : SizeEntry{};
    }
    const std::optional<double> value = readNumber(number);
    if (!value)
        return {};
    const double bytes = std::round(*value * std::pow(1024.0, power));
    // 2^64 and past cannot be a limit.
    if (bytes >= 18446744073709551616.0)
        return {};
    return {true, static_cast<std::uint64_t>(bytes)};
}

} // namespace sweepora
