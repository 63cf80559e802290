// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PathText.h"

namespace sweepora {

namespace {

// Length of the well-formed UTF-8 sequence that starts `bytes` (of `left`
// bytes), or 0 when it is not one: a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF or a sequence cut short.
int utf8SequenceLength(const unsigned char *bytes, qsizetype left)
{
    // Bytes below 0x80 are single-byte ASCII and need no range checks.
    const unsigned lead = bytes[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    // The leads C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the second byte must be A0 or more, which excludes overlong forms. After ED it
        // must be 9F or less, which excludes surrogates.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 the low bound excludes overlong forms. After F4 the high bound keeps code
        // points at or below U+10FFFF, and leads from F5 up fall through to the else.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length check comes first, so a sequence cut short never reads past the end.
    if (left < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    }
    return length;
}

void appendHexEscape(QByteArray &out, unsigned byte)
{
    // Writes lowercase hex, two digits per byte; for example, the byte 0xFF becomes \xff.
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

} // namespace

QByteArray reversiblePathText(QByteArrayView raw)
{
    QByteArray out;
    out.reserve(raw.size());
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.data());
    // i advances by either one escaped byte or one whole valid sequence, so it never lands in the
    // middle of a sequence.
    for (qsizetype i = 0; i < raw.size();) {
        const unsigned c = bytes[i];
        switch (c) {
        case '\t': out += "\\t"; ++i; continue;
        case '\n': out += "\\n"; ++i; continue;
        case '\r': out += "\\r"; ++i; continue;
        // Escaping the backslash keeps the output reversible. A name containing the literal text
        // \x41 prints as \\x41, which differs from the escape for a byte.
        case '\\': out += "\\\\"; ++i; continue;
        default: break;
        }
        // Handles the C0 controls not matched above, plus DEL; for example, the byte 0x1B prints
        // as \x1b.
        if (c < 0x20 || c == 0x7f) {
            appendHexEscape(out, c);
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(bytes + i, raw.size() - i);
        // An invalid byte is escaped on its own and scanning resumes at the next byte. For
        // example, the bytes C3 28 become \xc3 followed by "(".
        if (length == 0) {
            appendHexEscape(out, c);
            ++i;
        } else {
            out.append(raw.data() + i, length);
            i += length;
        }
    }
    return out;
}

QString oneLinePathText(const QByteArray &fullPath)
{
    const QString decoded = QString::fromUtf8(fullPath);
    QString text;
    text.reserve(decoded.size());
    for (QChar c : decoded) {
        const char16_t u = c.unicode();
        // Only characters below 0x20 and DEL are escaped here. Backslashes, and the U+FFFD that
        // replaces invalid bytes, pass through unchanged.
        if (u >= 0x20 && u != 0x7f) {
            text += c;
            continue;
        }
        switch (u) {
        case '\t': text += QLatin1String("\\t"); break;
        case '\n': text += QLatin1String("\\n"); break;
        case '\r': text += QLatin1String("\\r"); break;
        // Writes two lowercase hex digits, zero-padded, so 0x1b becomes \x1b.
        default: text += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return text;
}

} // namespace sweepora
