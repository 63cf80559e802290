// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace sweepora {

// One keep pattern of a group's rules: a glob on an entry's path relative to
// the group folder, as .gitignore reads them.
//
// - `*` matches any run of characters within a name, `?` one character,
//   `[abc]`, `[a-z]` and `[!abc]` (or `[^abc]`) one character of a set;
//   `\` takes the next character as it is.
// - `**` as a whole name matches any number of folders (none included):
//   `**/cache`, `logs/**`, `a/**/b`.
// - A pattern without a `/` (other than one at its end) matches an entry's
//   name at any depth; one with a `/` matches the whole relative path from
//   the group folder (a leading `/` anchors it there and is dropped).
// - A trailing `/` matches folders only.
//
// Matching works on the path's bytes as the file system keeps them, the
// pattern taken as UTF-8.
class KeepPattern
{
public:
    // Reads `text`; an empty, unterminated "[" or otherwise malformed
    // pattern gives an invalid one with the reason in `error`
    // ("... is not a pattern: ...").
    static KeepPattern parse(const QString &text, QString *error = nullptr);

    bool isValid() const { return m_valid; }
    const QString &text() const { return m_text; }

    // Whether the entry at `relativePath` (names separated by "/", no
    // leading or trailing "/"), a folder when `isFolder`, matches.
    bool matches(const QByteArray &relativePath, bool isFolder) const;

private:
    QString m_text;
    std::vector<std::u32string> m_parts; // the pattern's names, decoded; "**" stands for any folders
    bool m_valid = false;
    bool m_anyDepth = false;   // no "/": the last name at any depth
    bool m_foldersOnly = false;
};

// The patterns of a group, read once per run.
class KeepPatterns
{
public:
    KeepPatterns() = default;
    // Invalid patterns are left out, with a line in the log each.
    explicit KeepPatterns(const QStringList &texts);

    bool isEmpty() const { return m_patterns.empty(); }
    // The first pattern that `relativePath` matches, or nullptr.
    const KeepPattern *match(const QByteArray &relativePath, bool isFolder) const;
    // The same as an index in texts(), or -1.
    int matchIndex(const QByteArray &relativePath, bool isFolder) const;
    // The valid patterns' texts, in order.
    QStringList texts() const;

private:
    std::vector<KeepPattern> m_patterns;
};

} // namespace sweepora
