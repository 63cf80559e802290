// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sweepora {

// A path from the disk written as text, in the two ways the product needs;
// they differ on purpose.

// One line for a person to read (the deleted-files report): the path read
// as UTF-8, so bytes that are not UTF-8 show as U+FFFD; control characters
// written as \t, \n, \r or \xHH, so every deleted file keeps to one line.
// A backslash stays as it is. Not meant to be read back.
QString oneLinePathText(const QByteArray &fullPath);

// Reversible, for sweepora-cli's records and messages: well-formed UTF-8
// stays as it is; a backslash is written as \\, the control characters as
// \t, \n, \r or \xHH, and every byte that is not part of well-formed UTF-8
// as \xHH, so each printed path names one file, byte for byte.
QByteArray reversiblePathText(QByteArrayView raw);

} // namespace sweepora
