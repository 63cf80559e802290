// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"

#include <cstdio>

namespace sweepora::cli {

QString escapeField(const QString &field)
{
    // Going through UTF-8 bytes makes a typed field escape exactly like a raw path: a tab inside
    // becomes \t.
    return QString::fromUtf8(reversiblePathText(field.toUtf8()));
}

QByteArrayList &verbArgumentBytes()
{
    // A single list for the whole process, created on the first call; callers fill and read it
    // through the returned reference.
    static QByteArrayList bytes;
    return bytes;
}

void printRecord(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // A tab goes only between fields, and escaping keeps tabs inside a field from splitting
        // it: {"a", "b"} gives "a\tb".
        if (i)
            line += u'\t';
        line += escapeField(fields.at(i));
    }
    printLine(line);
}

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void printError(const QString &line)
{
    // Flushing stdout first keeps earlier records ahead of this message when both streams reach
    // the same terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

int usageError(const QString &message)
{
    printError(QStringLiteral("sweepora-cli: ") + message);
    printError(QStringLiteral("Try 'sweepora-cli --help'."));
    return UsageError;
}

} // namespace sweepora::cli
