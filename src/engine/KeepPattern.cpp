// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/KeepPattern.h"

#include <QtDebug>

#include <cstdint>

namespace sweepora {
namespace {

// A name as characters: UTF-8 decoded, any byte that is no part of a valid
// sequence kept as a character of its own (0xDC00 + byte, as Python's
// surrogate escapes do), so every name can be matched.
using Chars = std::u32string;

Chars decode(const char *bytes, std::size_t length)
{
    Chars out;
    out.reserve(length);
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    std::size_t i = 0;
    while (i < length) {
        const unsigned char lead = s[i];
        // The count of continuation bytes comes from the lead byte. A stray continuation byte
        // (10xxxxxx) or a byte from 0xF8 up gets 4, which marks it invalid.
        const std::size_t more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                                  : (lead & 0xF8) == 0xF0                      ? 3
                                                                                               : 4;
        // The lead's payload bits, masked by 0x1F, 0x0F or 0x07 for 1, 2 or 3 continuations. For
        // example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = more == 0 ? lead : lead & (0x3F >> more);
        // The continuation bytes must all lie inside the name; a sequence cut short by the end is
        // escaped byte by byte.
        bool valid = more < 4 && i + more < length;
        for (std::size_t k = 1; valid && k <= more; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is escaped (0xFF becomes 0xDCFF). The next byte is tried again as
            // a lead, so one bad byte never swallows good ones.
            out.push_back(0xDC00 + lead);
            ++i;
            continue;
        }
        out.push_back(code);
        i += more + 1;
    }
    return out;
}

// Where the set that starts at `p` (just after "[") ends: the index of its
// "]", or npos when it is not closed.
std::size_t setEnd(const Chars &p, std::size_t i)
{
    if (i < p.size() && (p[i] == U'!' || p[i] == U'^'))
        ++i;
    // In "[]a]" the first "]" is a member, and the index of the second is returned.
    if (i < p.size() && p[i] == U']') // a "]" first is one of the set
        ++i;
    for (; i < p.size(); ++i) {
        // An escaped character is skipped, so "\]" never closes the set.
        if (p[i] == U'\\')
            ++i;
        else if (p[i] == U']')
            return i;
    }
    return Chars::npos;
}

// Whether `c` is in the set p[begin, end) (the text between "[" and "]").
bool inSet(const Chars &p, std::size_t begin, std::size_t end, char32_t c)
{
    bool negate = false;
    if (p[begin] == U'!' || p[begin] == U'^') {
        negate = true;
        ++begin;
    }
    // One character of the set, "\" taking the next as it is.
    const auto take = [&](std::size_t &i) {
        // A "\" as the set's last character stands for itself.
        if (p[i] == U'\\' && i + 1 < end)
            ++i;
        return p[i++];
    };
    bool found = false;
    for (std::size_t i = begin; i < end;) {
        const char32_t low = take(i);
        char32_t high = low;
        // A range needs a character after the "-" inside the set. In "a-z" that gives low 'a' and
        // high 'z'; in "a-" the "-" is a member.
        if (i + 1 < end && p[i] == U'-') { // a range; a "-" last is itself
            ++i;
            high = take(i);
        }
        if (c >= low && c <= high)
            found = true;
    }
    // For a negated set, matching is inverted: "[!a-c]" matches 'd' but not 'b'.
    return found != negate;
}

// Whether the name `n` matches the one-name pattern `p` ("*", "?", sets,
// escapes), with the usual single backtracking point for "*".
bool matchName(const Chars &p, const Chars &n)
{
    std::size_t pi = 0, ni = 0;
    std::size_t starP = Chars::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size()) {
            const char32_t pc = p[pi];
            if (pc == U'*') {
                // A run of "*" acts as one, and the point after it is where a failed match
                // resumes.
                while (pi < p.size() && p[pi] == U'*')
                    ++pi;
                starP = pi;
                starN = ni;
                continue;
            }
            if (pc == U'?') {
                ++pi, ++ni;
                continue;
            }
            if (pc == U'[') {
                // parse() rejected every unclosed set, so end is never npos here. A set that does
                // not match falls through to backtracking like a literal.
                const std::size_t end = setEnd(p, pi + 1);
                if (inSet(p, pi + 1, end, n[ni])) {
                    pi = end + 1, ++ni;
                    continue;
                }
            } else {
                // A final "\" would be compared as itself, but parse() rejects it.
                const char32_t literal = pc == U'\\' && pi + 1 < p.size() ? p[pi + 1] : pc;
                if (literal == n[ni]) {
                    pi += pc == U'\\' && pi + 1 < p.size() ? 2 : 1;
                    ++ni;
                    continue;
                }
            }
        }
        if (starP == Chars::npos)
            return false;
        // Backtracking: the last "*" takes one more character. For "*.log" against "a.log", "*"
        // first takes nothing and '.' fails on 'a'; then it takes "a" and the rest matches.
        pi = starP;
        ni = ++starN;
    }
    // Trailing stars match the empty rest, so "ab*" matches "ab".
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

// Matches the pattern's names from `pi` against the path's from `ni`; "**"
// takes any number of names, none included.
bool matchParts(const std::vector<Chars> &parts, std::size_t pi, const std::vector<Chars> &names, std::size_t ni)
{
    while (pi < parts.size()) {
        if (parts[pi] == U"**") {
            // "**" tries every count of names from none to all. Parts {"**", "cache"} match names
            // {"a", "b", "cache"} when skip is 2.
            for (std::size_t skip = ni; skip <= names.size(); ++skip) {
                if (matchParts(parts, pi + 1, names, skip))
                    return true;
            }
            return false;
        }
        if (ni == names.size() || !matchName(parts[pi], names[ni]))
            return false;
        ++pi, ++ni;
    }
    return ni == names.size();
}

std::vector<Chars> splitNames(const QByteArray &path)
{
    std::vector<Chars> names;
    qsizetype start = 0;
    // "<=" lets the last name, after the final "/", be taken too.
    while (start <= path.size()) {
        qsizetype slash = path.indexOf('/', start);
        if (slash < 0)
            slash = path.size();
        // Empty names from a leading, doubled or closing "/" are dropped: "a//b/" gives {"a",
        // "b"}.
        if (slash > start)
            names.push_back(decode(path.constData() + start, static_cast<std::size_t>(slash - start)));
        start = slash + 1;
    }
    return names;
}

} // namespace

KeepPattern KeepPattern::parse(const QString &text, QString *error)
{
    KeepPattern pattern;
    pattern.m_text = text;
    // Each failure returns the pattern before m_valid is set, with the reason in error when one is
    // asked for.
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a pattern: %2").arg(text, why);
        return pattern;
    };
    QString body = text;
    if (body.trimmed().isEmpty())
        return fail(QStringLiteral("it is empty"));
    if (body.contains(u'\0') || body.contains(u'\n') || body.contains(u'\r'))
        return fail(QStringLiteral("it holds a line break or a NUL"));
    // A closing "/" limits matches to folders, unless it is escaped as "\/".
    if (body.endsWith(u'/') && !body.endsWith(QStringLiteral("\\/"))) {
        pattern.m_foldersOnly = true;
        body.chop(1);
    }
    const bool anchored = body.startsWith(u'/');
    if (anchored)
        body.remove(0, 1);
    if (body.isEmpty())
        return fail(QStringLiteral("it names no entry"));
    // A pattern of one name and no leading "/" is compared with the last name of a path at any
    // depth. All other patterns match the whole relative path.
    pattern.m_anyDepth = !anchored && !body.contains(u'/');

    const QByteArray utf8 = body.toUtf8();
    const std::vector<Chars> parts = splitNames(utf8);
    // splitNames drops empty names, so a dropped one shows as fewer names than "/" count plus one:
    // "a//b" has 2 names for 3 expected.
    if (static_cast<qsizetype>(parts.size()) != utf8.count('/') + 1)
        return fail(QStringLiteral("it has an empty name between two \"/\""));
    for (const Chars &part : parts) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (part[i] == U'\\') {
                if (i + 1 == part.size())
                    return fail(QStringLiteral("it ends with a lone \"\\\""));
                ++i;
            } else if (part[i] == U'[') {
                // Sets are checked here so that matchName can rely on setEnd finding the "]".
                const std::size_t end = setEnd(part, i + 1);
                if (end == Chars::npos)
                    return fail(QStringLiteral("a \"[\" is not closed by \"]\""));
                // Resumes after the set's "]", so its contents are not checked as escapes or sets
                // again.
                i = end;
            }
        }
    }
    pattern.m_parts = parts;
    pattern.m_valid = true;
    return pattern;
}

bool KeepPattern::matches(const QByteArray &relativePath, bool isFolder) const
{
    if (!m_valid || (m_foldersOnly && !isFolder))
        return false;
    if (m_anyDepth) {
        const qsizetype slash = relativePath.lastIndexOf('/');
        // A path ending in "/" has no last name and never matches. "src/build" is tested by its
        // last name, "build".
        const qsizetype start = slash + 1;
        return start < relativePath.size()
            && matchName(m_parts.front(),
                         decode(relativePath.constData() + start, static_cast<std::size_t>(relativePath.size() - start)));
    }
    return matchParts(m_parts, 0, splitNames(relativePath), 0);
}

KeepPatterns::KeepPatterns(const QStringList &texts)
{
    for (const QString &text : texts) {
        QString error;
        KeepPattern pattern = KeepPattern::parse(text, &error);
        // Patterns that do not parse are left out, so indices count only valid patterns in their
        // given order.
        if (pattern.isValid())
            m_patterns.push_back(std::move(pattern));
        else
            qWarning("Keep pattern passed over: %s", qUtf8Printable(error));
    }
}

const KeepPattern *KeepPatterns::match(const QByteArray &relativePath, bool isFolder) const
{
    const int index = matchIndex(relativePath, isFolder);
    return index < 0 ? nullptr : &m_patterns[static_cast<std::size_t>(index)];
}

int KeepPatterns::matchIndex(const QByteArray &relativePath, bool isFolder) const
{
    // The first matching pattern in list order wins, even when a later one matches as well.
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        if (m_patterns[i].matches(relativePath, isFolder))
            return static_cast<int>(i);
    }
    return -1;
}

QStringList KeepPatterns::texts() const
{
    QStringList texts;
    for (const KeepPattern &pattern : m_patterns)
        texts.append(pattern.text());
    return texts;
}

} // namespace sweepora
