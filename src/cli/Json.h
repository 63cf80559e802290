// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Helpers.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace sweepora::cli {

// --json: the verb prints JSON Lines instead of its text records, one
// object a line, each with a "type"; the last object has the type "totals"
// and holds the totals and the problems (the messages also written to
// standard error). Text fields hold exactly what the text record's field
// holds, escapes included; numbers are numbers.
bool jsonOutput();
void setJsonOutput(bool on);

// Writes `object` as one compact line.
void printJson(const QJsonObject &object);

// A name or path from the system, escaped as in a record line.
QString jsonText(QByteArrayView raw);
// A text field, escaped as in a record line.
QString jsonField(const QString &field);

// A file time as seconds since 1970-01-01 UTC (rounded down).
qint64 unixSeconds(FileTime time);

// A byte count as a JSON integer (written exactly).
inline qint64 jsonBytes(std::uint64_t bytes)
{
    return static_cast<qint64>(bytes);
}

// Writes `message` to standard error and keeps it for the last object.
class Problems
{
public:
    void add(const QString &message);
    QJsonArray json() const { return m_messages; }
    bool isEmpty() const { return m_messages.isEmpty(); }

private:
    QJsonArray m_messages;
};

} // namespace sweepora::cli
