// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DeletedFilesReport.h"

#include "core/PathText.h"
#include "platform/OwnFiles.h"

#include <QtDebug>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>


namespace sweepora {
namespace {

constexpr int printZone = 14;

qsizetype columns(const QString &text)
{
    qsizetype count = 0;
    for (QChar c : text) {
        if (!c.isLowSurrogate())
            ++count;
    }
    return count;
}

// Whether every byte is printable ASCII: such a path is its own one-line
// text, a column a byte. Eight bytes are looked at a time (asked for every
// deleted file's path): in `below` a byte under 0x20 sets its top bit, in
// `above` a byte from 0x7f up does.
bool printableAscii(const char *bytes, std::size_t length)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t tops = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        const std::uint64_t below = (word - 0x20 * ones) & ~word;
        const std::uint64_t above = (word + ones) | word;
        if ((below | above) & tops)
            return false;
    }
    for (; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c >= 0x7f)
            return false;
    }
    return true;
}

} // namespace

void appendReportLine(QByteArray &out, const QByteArray &folder, const char *name, std::uint64_t size)
{
    const std::size_t nameLength = std::strlen(name);
    if (!printableAscii(folder.constData(), static_cast<std::size_t>(folder.size()))
        || !printableAscii(name, nameLength)) {
        out += reportLine(folder + name, size);
        return;
    }
    const qsizetype length = folder.size() + static_cast<qsizetype>(nameLength);
    const qsizetype blanks = printZone - length % printZone;
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, size);
    Q_UNUSED(ec); // 24 characters hold any 64-bit number
    constexpr char tail[] = " Bytes\r\n";
    const qsizetype digitCount = end - digits;
    const qsizetype at = out.size();
    out.resize(at + length + blanks + digitCount + qsizetype(sizeof tail - 1));
    char *to = out.data() + at;
    to = std::copy_n(folder.constData(), folder.size(), to);
    to = std::copy_n(name, nameLength, to);
    to = std::fill_n(to, blanks, ' ');
    to = std::copy_n(digits, digitCount, to);
    std::copy_n(tail, sizeof tail - 1, to);
}

QByteArray reportLine(const QByteArray &fullPath, std::uint64_t size)
{
    const QString path = oneLinePathText(fullPath);
    const qsizetype blanks = printZone - columns(path) % printZone;
    QByteArray line = path.toUtf8();
    line += QByteArray(blanks, ' ');
    line += QByteArray::number(static_cast<qulonglong>(size));
    line += " Bytes\r\n";
    return line;
}

DeletedFilesReport::DeletedFilesReport(const QString &file) : m_path(file) {}

DeletedFilesReport::~DeletedFilesReport()
{
    finish();
}

bool DeletedFilesReport::finish()
{
    if (m_pending.isEmpty())
        return m_error.isEmpty();
    const bool written = m_file.write(m_pending) == m_pending.size() && m_file.flush();
    m_pending.clear();
    m_sinceWrite.start();
    if (!written && m_error.isEmpty()) {
        m_error = QStringLiteral("Cannot write to the deleted-files report %1: %2").arg(m_path, m_file.errorString());
        qWarning("%s", qUtf8Printable(m_error));
    }
    return m_error.isEmpty();
}

bool DeletedFilesReport::add(const QByteArray &folder, const char *name, std::uint64_t size)
{
    if (m_failed)
        return false;
    if (!m_opened) {
        const platform::OwnFileOpen opened = platform::openOwnFile(m_path, platform::OwnFileMode::Append);
        if (opened.fd < 0 || !m_file.open(opened.fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
            m_error = QStringLiteral("Cannot write the deleted-files report %1: %2")
                          .arg(m_path, opened.fd < 0 ? opened.error : m_file.errorString());
            qWarning("%s", qUtf8Printable(m_error));
            m_failed = true;
            return false;
        }
        m_opened = true;
    }
    // Lines go to the file in batches: a write a line cost a cleaning run
    // as much as a tenth of its deletes. A batch is written once it is
    // large, or once the oldest line waited a moment, so the report is never
    // far behind the run, and whole when the run ends.
    if (!m_sinceWrite.isValid())
        m_sinceWrite.start();
    appendReportLine(m_pending, folder, name, size);
    const bool clockRead = ++m_linesSinceClockRead == kLinesBetweenClockReads;
    if (clockRead)
        m_linesSinceClockRead = 0;
    if (m_pending.size() >= kBatchBytes || (clockRead && m_sinceWrite.hasExpired(kBatchMilliseconds)))
        return finish();
    return m_error.isEmpty();
}

} // namespace sweepora
