// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/KeepPattern.h"

#include <QtTest>

using namespace sweepora;

class TestKeepPattern : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a pattern, a path relative to the group folder as raw bytes, whether that
    // entry is a folder, and whether the pattern should match it.
    void matching_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<bool>("matches");
        // A name alone matches at any depth, as .gitignore reads it.
        QTest::newRow("name at top") << "*.part" << QByteArray("a.part") << false << true;
        QTest::newRow("name deep") << "*.part" << QByteArray("x/y/a.part") << false << true;
        // The pattern must cover the whole last name, so text left over after ".part" makes the
        // match fail.
        QTest::newRow("name is whole") << "*.part" << QByteArray("a.partial") << false << false;
        // A "*" never spans a "/", so "a*c" cannot reach from "ab" across into "c".
        QTest::newRow("star stays in a name") << "a*c" << QByteArray("ab/c") << false << false;
        QTest::newRow("question mark") << "?.log" << QByteArray("d/1.log") << false << true;
        QTest::newRow("question is one character") << "?.log" << QByteArray("12.log") << false << false;
        // "é" is two bytes in UTF-8, yet the one "?" accepts it, so "?" consumes a whole character
        // rather than a single byte.
        QTest::newRow("question takes a whole UTF-8 character") << "?.txt" << QByteArray("é.txt") << false << true;
        QTest::newRow("set") << "[ab].txt" << QByteArray("b.txt") << false << true;
        QTest::newRow("range") << "file[0-9]" << QByteArray("file7") << false << true;
        QTest::newRow("negated set") << "file[!0-9]" << QByteArray("file7") << false << false;
        QTest::newRow("caret negates too") << "file[^0-9]" << QByteArray("filex") << false << true;
        // A "]" placed right after the opening "[" is a member of the set and does not close it.
        QTest::newRow("bracket first in a set") << "[]x]" << QByteArray("]") << false << true;
        QTest::newRow("escaped star") << "a\\*" << QByteArray("a*") << false << true;
        QTest::newRow("escaped star is literal") << "a\\*" << QByteArray("ab") << false << false;
        // Bytes that are not valid UTF-8 in a path still let "*" match across them.
        QTest::newRow("a byte that is not UTF-8") << "*.bin" << QByteArray("\xff\xfe.bin") << false << true;
        // A "/" anchors the pattern at the group folder.
        QTest::newRow("path") << "logs/*.txt" << QByteArray("logs/a.txt") << false << true;
        QTest::newRow("path is anchored") << "logs/*.txt" << QByteArray("x/logs/a.txt") << false << false;
        QTest::newRow("leading slash") << "/keep" << QByteArray("keep") << true << true;
        QTest::newRow("leading slash not deeper") << "/keep" << QByteArray("a/keep") << true << false;
        QTest::newRow("double star any folders") << "**/cache" << QByteArray("a/b/cache") << true << true;
        QTest::newRow("double star no folder") << "**/cache" << QByteArray("cache") << true << true;
        QTest::newRow("double star in the middle") << "a/**/b" << QByteArray("a/x/y/b") << false << true;
        QTest::newRow("double star in the middle, none") << "a/**/b" << QByteArray("a/b") << false << true;
        QTest::newRow("double star at the end") << "a/**" << QByteArray("a/x/y") << false << true;
        QTest::newRow("double star at the end, other folder") << "a/**" << QByteArray("b/x") << false << false;
        // A trailing "/" matches folders only.
        QTest::newRow("folder only, a folder") << "build/" << QByteArray("src/build") << true << true;
        // The same path as in the row above, but as a file, so the folder-only pattern rejects it.
        QTest::newRow("folder only, a file") << "build/" << QByteArray("src/build") << false << false;
    }

    void matching()
    {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, path);
        QFETCH(bool, isFolder);
        QFETCH(bool, matches);
        QString error;
        const KeepPattern parsed = KeepPattern::parse(pattern, &error);
        // A parse failure fails the row and shows the parser's own message.
        QVERIFY2(parsed.isValid(), qPrintable(error));
        QCOMPARE(parsed.matches(path, isFolder), matches);
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("pattern");
        // "why" is only the reason part; malformed() builds the full message around it.
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << "" << "it is empty";
        // A pattern made only of blanks is reported with the same reason as an empty one.
        QTest::newRow("blanks") << "  " << "it is empty";
        QTest::newRow("only a slash") << "/" << "it names no entry";
        QTest::newRow("open set") << "a[bc" << "a \"[\" is not closed by \"]\"";
        QTest::newRow("lone backslash") << "a\\" << "it ends with a lone \"\\\"";
        QTest::newRow("empty name") << "a//b" << "it has an empty name between two \"/\"";
        QTest::newRow("line break") << "a\nb" << "it holds a line break or a NUL";
    }

    void malformed()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, why);
        QString error;
        QVERIFY(!KeepPattern::parse(pattern, &error).isValid());
        // For example "a[bc" must give "\"a[bc\" is not a pattern: a \"[\" is not closed by
        // \"]\"".
        QCOMPARE(error, QStringLiteral("\"%1\" is not a pattern: %2").arg(pattern, why));
    }

    void firstMatchingPatternIsNamed()
    {
        // The malformed "a[b" does not stop the list from being built, and the later patterns
        // still take part.
        const KeepPatterns patterns({QStringLiteral("a[b"), QStringLiteral("*.iso"), QStringLiteral("*.i*")});
        const KeepPattern *match = patterns.match("d/x.iso", false);
        QVERIFY(match);
        // "*.i*" matches too, but the first matching pattern in list order is the one returned.
        QCOMPARE(match->text(), QStringLiteral("*.iso"));
        // When no pattern matches, match gives a null pointer.
        QVERIFY(!patterns.match("d/x.txt", false));
    }
};

QTEST_GUILESS_MAIN(TestKeepPattern)
#include "tst_keeppattern.moc"
