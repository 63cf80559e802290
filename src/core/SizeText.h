// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace sweepora {

// What the user gets told when a size cannot be read.
inline QString sizeEntryHint()
{
    return QStringLiteral("Please enter a size such as 500 MB or 2 GB");
}

// A monitoring limit as the user types it: a byte count ("1048576",
// "1,048,576"), or a number with a unit ("500 MB", "1.5 GB", "2 GiB",
// "700k"), units 1024-based as FormatSize shows them, with or without a
// blank, in any letter case. Empty or "none" reads as no limit.
struct SizeEntry
{
    bool valid = false;                 // false: the text is not a size
    std::optional<std::uint64_t> bytes; // no value: no limit
};
SizeEntry parseSizeEntry(const QString &text);

} // namespace sweepora
