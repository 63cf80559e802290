// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GroupTable.h"
#include "core/Settings.h"

#include "TestEnv.h"

#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

// sweepora-cli rules: printing, each setting, and what is refused.
class TestCliRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Prepends the rules subcommand, so rules({key, "limit", "1 GB"}) runs the program as "rules
    // <key> limit 1 GB" and returns its exit code, standard output and standard error.
    static CliResult rules(const QStringList &args) { return runCli(QStringList{QStringLiteral("rules")} + args); }

private slots:
    void init()
    {
        // A fresh TestEnv for each test keeps each test's group table and stored settings apart
        // from the others.
        env = std::make_unique<TestEnv>();
        // The C locale fixes the wording and number format the program prints, which the
        // byte-exact comparisons below rely on.
        qputenv("LC_ALL", "C");
        // Two groups are saved: Temp under the key Temp, and Odd under the key "a/b c", whose
        // slash and blank test a key that is not a plain word. The call must report no group-file
        // error.
        QVERIFY(SaveGroups({{QStringLiteral("Temp"), env->makeDir(QStringLiteral("t")) + u'/', QStringLiteral("Temp"),
                             QStringLiteral("3")},
                            {QStringLiteral("Odd"), env->makeDir(QStringLiteral("o")) + u'/', QStringLiteral("a/b c"),
                             QStringLiteral("4")}})
                    .number == GroupFileError::None);
    }
    void cleanup() { env.reset(); }

    void defaultsPrinted()
    {
        const CliResult result = rules({QStringLiteral("Temp")});
        QCOMPARE(result.exitCode, 0);
        // A group with no stored rules prints three lines and no Keep line, because Keep lines
        // appear only for patterns that are kept.
        QCOMPARE(result.out, QByteArray("MinimumAgeDays\t0\nLimit\tnone\nCleanOverLimit\toff\n"));
    }

    // Settings one after the other, on a key QSettings would split; each
    // step prints the rules as stored, and the store holds them for the
    // desktop program.
    void settingsInTurn()
    {
        const QString key = QStringLiteral("a/b c");
        // Each step pairs the arguments after the key with the full printout they must give, in
        // the order MinimumAgeDays, the Keep lines in the order added, Limit, CleanOverLimit. "1.5
        // GB" becomes 1.5 × 1073741824 = 1610612736 bytes and "2 GiB" becomes 2147483648, so GB
        // and GiB both count in powers of 1024.
        const QList<QPair<QStringList, QByteArray>> steps = {
            {{QStringLiteral("min-age"), QStringLiteral("7")}, "MinimumAgeDays\t7\nLimit\tnone\nCleanOverLimit\toff\n"},
            {{QStringLiteral("keep"), QStringLiteral("*.part")},
             "MinimumAgeDays\t7\nKeep\t*.part\nLimit\tnone\nCleanOverLimit\toff\n"},
            {{QStringLiteral("keep"), QStringLiteral("logs/**")},
             "MinimumAgeDays\t7\nKeep\t*.part\nKeep\tlogs/**\nLimit\tnone\nCleanOverLimit\toff\n"},
            {{QStringLiteral("keep"), QStringLiteral("*.part")}, // once only
             "MinimumAgeDays\t7\nKeep\t*.part\nKeep\tlogs/**\nLimit\tnone\nCleanOverLimit\toff\n"},
            {{QStringLiteral("unkeep"), QStringLiteral("*.part")},
             "MinimumAgeDays\t7\nKeep\tlogs/**\nLimit\tnone\nCleanOverLimit\toff\n"},
            {{QStringLiteral("limit"), QStringLiteral("1.5 GB")},
             "MinimumAgeDays\t7\nKeep\tlogs/**\nLimit\t1610612736\nCleanOverLimit\toff\n"},
            {{QStringLiteral("clean-over-limit"), QStringLiteral("on")},
             "MinimumAgeDays\t7\nKeep\tlogs/**\nLimit\t1610612736\nCleanOverLimit\ton\n"},
            {{QStringLiteral("limit"), QStringLiteral("none")},
             "MinimumAgeDays\t7\nKeep\tlogs/**\nLimit\tnone\nCleanOverLimit\ton\n"},
            {{QStringLiteral("limit"), QStringLiteral("2 GiB")},
             "MinimumAgeDays\t7\nKeep\tlogs/**\nLimit\t2147483648\nCleanOverLimit\ton\n"},
        };
        // The steps must run in this order, since each starts from the rules the one before
        // stored. Adding *.part a second time leaves a single Keep line, and limit none leaves
        // CleanOverLimit on.
        for (const auto &[args, printed] : steps) {
            const CliResult result = rules(QStringList{key} + args);
            QVERIFY2(result.exitCode == 0, result.err.constData());
            QCOMPARE(result.out, printed);
            // Running with the key alone changes nothing and prints what the store now holds,
            // which checks that the change was saved and not only printed.
            QCOMPARE(rules({key}).out, printed);
        }
        // The rules are read through Settings directly rather than through the program, as the
        // desktop program reads them. Temp, never touched, must still hold default rules.
        const GroupRules stored = Settings().groupRules(key);
        QCOMPARE(stored.minimumAgeDays, 7);
        QCOMPARE(stored.keepPatterns, QStringList{QStringLiteral("logs/**")});
        // The limit is stored in bytes as an optional value; "none" leaves it empty.
        QCOMPARE(stored.limitBytes, std::optional<std::uint64_t>(2147483648ULL));
        QVERIFY(stored.cleanOverLimit);
        QVERIFY(Settings().groupRules(QStringLiteral("Temp")).isDefault());

        // clear returns the group to the defaults printed for a group with no rules, both in the
        // printout and in the store.
        const CliResult cleared = rules({key, QStringLiteral("clear")});
        QCOMPARE(cleared.exitCode, 0);
        QCOMPARE(cleared.out, QByteArray("MinimumAgeDays\t0\nLimit\tnone\nCleanOverLimit\toff\n"));
        QVERIFY(Settings().groupRules(key).isDefault());
    }

    // What is refused changes nothing: the status and the message say why.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        // Status 1 is expected where the key or the pattern named does not exist, and 2 where the
        // arguments or their values are refused. The message is a piece that must appear in
        // standard error, not the whole text.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("unknown key") << QStringList{"Nope"} << 1 << QByteArray("No group has the key Nope\n");
        QTest::newRow("unknown key, setting") << QStringList{"Nope", "min-age", "3"} << 1
                                              << QByteArray("No group has the key Nope\n");
        QTest::newRow("days not a number") << QStringList{"Temp", "min-age", "week"} << 2 << QByteArray("'week'");
        QTest::newRow("negative days") << QStringList{"Temp", "min-age", "-1"} << 2 << QByteArray("'-1'");
        QTest::newRow("bad size") << QStringList{"Temp", "limit", "5 apples"} << 2
                                  << QByteArray("'5 apples' is not a size. Please enter a size such as 500 MB or 2 GB");
        QTest::newRow("bad pattern") << QStringList{"Temp", "keep", "[abc"} << 2 << QByteArray("[abc");
        QTest::newRow("empty pattern") << QStringList{"Temp", "keep", ""} << 2 << QByteArray("is not a pattern");
        QTest::newRow("not kept") << QStringList{"Temp", "unkeep", "*.log"} << 1 << QByteArray("'*.log'");
        QTest::newRow("on or off") << QStringList{"Temp", "clean-over-limit", "yes"} << 2 << QByteArray("'yes'");
        QTest::newRow("unknown setting") << QStringList{"Temp", "colour", "red"} << 2 << QByteArray("'colour'");
        // With no value after limit, the expected text is the usage text naming SIZE.
        QTest::newRow("value missing") << QStringList{"Temp", "limit"} << 2 << QByteArray("SIZE");
        QTest::newRow("no key") << QStringList{} << 2 << QByteArray("key");
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        // A limit is stored first so that the settings file holds a rule for Temp. The
        // byte-for-byte comparison then shows that the refused call neither changed nor rewrote
        // that file.
        QCOMPARE(rules({QStringLiteral("Temp"), QStringLiteral("limit"), QStringLiteral("3 GB")}).exitCode, 0);
        const QByteArray settingsBefore = readFile(Settings::filePath());

        const CliResult result = rules(args);
        QCOMPARE(result.exitCode, status);
        QVERIFY2(result.err.contains(message), result.err.constData());
        // Refusals print nothing on standard output; all their text goes to standard error.
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(readFile(Settings::filePath()), settingsBefore);
    }
};

QTEST_GUILESS_MAIN(TestCliRules)
#include "tst_cli_rules.moc"
