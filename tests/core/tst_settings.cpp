// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Settings.h"

#include "TestEnv.h"

#include <QtTest>

using namespace sweepora;
using sweepora::test::TestEnv;
using sweepora::test::readFile;
using sweepora::test::writeFile;

// Tests that Settings reads the file at Settings::filePath, falls back to defaults for missing or
// malformed values, and keeps per-group rules under any key.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void defaultsWithoutAFile()
    {
        // With no file, Settings is still usable and gives the defaults: 10 days, 60 minutes, and
        // default rules for any group.
        Settings settings;
        QVERIFY(settings.isUsable());
        QCOMPARE(settings.sharedMinimumAgeDays(), 10);
        QCOMPARE(settings.monitorIntervalMinutes(), 60);
        QVERIFY(settings.groupRules(QStringLiteral("Temp")).isDefault());
    }

    // What a user writes by hand is read as a number, or as the default
    // when it is none.
    void numbersAsWritten_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("days");
        QTest::newRow("whole number") << QByteArray("SharedTempMinimumAgeDays=3") << 3;
        QTest::newRow("blanks around") << QByteArray("SharedTempMinimumAgeDays= 21 ") << 21;
        QTest::newRow("zero") << QByteArray("SharedTempMinimumAgeDays=0") << 0;
        // A negative, fractional or out-of-range value is not partly taken: each gives the default
        // 10, while 0 is kept as 0.
        QTest::newRow("negative") << QByteArray("SharedTempMinimumAgeDays=-1") << 10;
        QTest::newRow("not a number") << QByteArray("SharedTempMinimumAgeDays=week") << 10;
        QTest::newRow("fraction") << QByteArray("SharedTempMinimumAgeDays=1.5") << 10;
        // 99999999999 is past the largest int, 2147483647.
        QTest::newRow("too large") << QByteArray("SharedTempMinimumAgeDays=99999999999") << 10;
    }

    void numbersAsWritten()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, days);
        // Every row also sets MonitorIntervalMinutes=0, so each shows that an explicit zero is
        // kept and not replaced by the default 60.
        QVERIFY(writeFile(Settings::filePath(), "[General]\n" + line + "\nMonitorIntervalMinutes=0\n"));
        Settings settings;
        QCOMPARE(settings.sharedMinimumAgeDays(), days);
        QCOMPARE(settings.monitorIntervalMinutes(), 0);
    }

    // The measuring interval in seconds follows the minutes unless the file
    // sets the seconds itself.
    void monitorIntervalSeconds_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("seconds");
        // With nothing in the file, the default 60 minutes give 60 × 60 = 3600 seconds; 5 minutes
        // give 300.
        QTest::newRow("default") << QByteArray() << 3600;
        QTest::newRow("minutes") << QByteArray("MonitorIntervalMinutes=5\n") << 300;
        QTest::newRow("never") << QByteArray("MonitorIntervalMinutes=0\n") << 0;
        QTest::newRow("seconds win") << QByteArray("MonitorIntervalMinutes=5\nMonitorIntervalSeconds=2\n") << 2;
        // An unreadable seconds value falls back to the minutes, 5 × 60 = 300, not to zero.
        QTest::newRow("bad seconds: minutes") << QByteArray("MonitorIntervalMinutes=5\nMonitorIntervalSeconds=x\n") << 300;
    }

    void monitorIntervalSeconds()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, seconds);
        QVERIFY(writeFile(Settings::filePath(), "[General]\n" + lines));
        QCOMPARE(Settings().monitorIntervalSeconds(), seconds);
    }

    // Group keys are any text: each one's rules come back as they were
    // stored, and no key's rules leak into another's.
    void rulesRoundTripForAnyKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << QStringLiteral("Temp");
        // Each row puts into the key a character that the file's key=value lines or its [section]
        // lines could take as syntax; the key must still come back unchanged.
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("equals") << QStringLiteral("a=b");
        QTest::newRow("semicolon and hash") << QStringLiteral("a;b#c");
        QTest::newRow("blanks") << QStringLiteral(" a b ");
        QTest::newRow("percent") << QStringLiteral("100%");
        QTest::newRow("non-ASCII") << QStringLiteral("Caché Σ 缓存");
        QTest::newRow("brackets") << QStringLiteral("[General]");
    }

    void rulesRoundTripForAnyKey()
    {
        QFETCH(QString, key);
        GroupRules rules;
        rules.minimumAgeDays = 7;
        // The patterns hold a comma, a semicolon and an equals sign, so the list must come back
        // without being split or cut at them.
        rules.keepPatterns = {QStringLiteral("*.part"), QStringLiteral("keep, this"), QStringLiteral("**/x;y=z")};
        // 5 << 40 is 5 TiB, 5497558138880 bytes, past 32 bits, so the limit must keep its full 64
        // bits.
        rules.limitBytes = 5ull << 40;
        rules.cleanOverLimit = true;
        {
            Settings settings;
            settings.setGroupRules(key, rules);
            settings.setGroupRules(QStringLiteral("other"), GroupRules{.minimumAgeDays = 1});
            // The first instance syncs and is destroyed before the second is built, so the rules
            // must outlive the instance that wrote them.
            QVERIFY(settings.sync());
        }
        Settings settings;
        QCOMPARE(settings.groupRules(key), rules);
        QCOMPARE(settings.groupRules(QStringLiteral("other")), GroupRules{.minimumAgeDays = 1});
        // The key with one more character gets default rules, so keys do not match by prefix.
        QVERIFY(settings.groupRules(key + u'x').isDefault());
        QCOMPARE(settings.sharedMinimumAgeDays(), 10); // no key is read as a setting of its own
    }

    // Rules follow a renamed key, go with a deleted group, and default rules
    // leave nothing in the file.
    void renameRemoveAndDefaults()
    {
        Settings settings;
        const GroupRules rules{.minimumAgeDays = 2, .keepPatterns = {QStringLiteral("*.iso")}};
        settings.setGroupRules(QStringLiteral("old"), rules);
        // The rules move to a key with a slash, and the old key falls back to default.
        settings.renameGroupRules(QStringLiteral("old"), QStringLiteral("new/key"));
        QVERIFY(settings.groupRules(QStringLiteral("old")).isDefault());
        QCOMPARE(settings.groupRules(QStringLiteral("new/key")), rules);
        settings.removeGroupRules(QStringLiteral("new/key"));
        QVERIFY(settings.groupRules(QStringLiteral("new/key")).isDefault());
        // Default rules stored for a key leave no trace: after sync no GroupRules entry is in the
        // file.
        settings.setGroupRules(QStringLiteral("k"), GroupRules{});
        QVERIFY(settings.sync());
        QVERIFY(!readFile(Settings::filePath()).contains("GroupRules"));
    }

    void unusableConfigFolder()
    {
        const QString notAFolder = env->root() + QStringLiteral("/config-file");
        QVERIFY(writeFile(notAFolder, "x"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(notAFolder));
        Settings settings;
        QVERIFY(!settings.isUsable());
        settings.setSharedMinimumAgeDays(3);
        // A setter on an unusable Settings is ignored: 3 does not replace the default 10.
        QCOMPARE(settings.sharedMinimumAgeDays(), 10);
        QString why;
        // sync fails, gives a reason through the pointer, and leaves the blocking file's content
        // as it was.
        QVERIFY(!settings.sync(&why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(readFile(notAFolder), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
