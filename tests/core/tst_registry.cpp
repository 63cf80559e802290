// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Registry.h"

#include "TestEnv.h"

#include <QtTest>

using namespace sweepora;
using sweepora::test::TestEnv;
using sweepora::test::readFile;
using sweepora::test::writeFile;

// Tests of the registry functions in core/Registry.h, each run against a TestEnv of its own;
// besides the value returned, each test checks RegLastError, the code left by the last call.
class TestRegistry : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void missingKeyReadsEmpty()
    {
        // An absent key reads as an empty string, and only RegLastError shows that it was missing.
        QCOMPARE(RegGetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue)), QString());
        QCOMPARE(RegLastError(), int(RegFileNotFound));
    }

    void setThenGet()
    {
        RegSetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue), QStringLiteral("1"));
        // The value "1" reads back two characters long, so a plain comparison with "1" would fail
        // until the text is cut at the NUL.
        const QString value = RegGetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue));
        QCOMPARE(value, QStringLiteral("1") + QChar(0)); // text then its NUL
        QCOMPARE(RegLastError(), int(RegSuccess));
        QCOMPARE(RegErrorText(), QStringLiteral("The operation completed successfully."));
        // Key names are one key whatever their case.
        QCOMPARE(RegGetValue(QStringLiteral("Software\\vantrel"), QStringLiteral("startup")), value);
        // The write reaches registry.ini in the test's configuration folder, so it lasts beyond
        // the call.
        QVERIFY(QFile::exists(env->configDir() + QStringLiteral("/registry.ini")));
    }

    // Without a usable configuration folder nothing is read or written, and
    // no settings file at the root of the file system stands in for it.
    void unusableConfigFolderIsRefused()
    {
        // A plain file placed where XDG_CONFIG_HOME points leaves no folder to write into.
        const QString notAFolder = env->root() + QStringLiteral("/config-file");
        QVERIFY(writeFile(notAFolder, "x"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(notAFolder));
        // registryFilePath is then empty, and the set that follows is dropped, so the get finds
        // nothing and reports access denied rather than file not found.
        QCOMPARE(registryFilePath(), QString());
        RegSetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue), QStringLiteral("1"));
        QCOMPARE(RegGetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue)), QString());
        QCOMPARE(RegLastError(), int(RegAccessDenied));
        QCOMPARE(readFile(notAFolder), QByteArray("x"));
    }

    void deletingMissingValueChangesNothing()
    {
        RegSetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue), QStringLiteral("0"));
        // The file's bytes are taken once one value exists, so any rewrite by the two deletes that
        // find nothing would show.
        const QByteArray before = readFile(registryFilePath());
        RegDelValue(QLatin1String(kProgramKey), QStringLiteral("NoSuchValue"));
        RegDelValue(QStringLiteral("SOFTWARE\\NoSuchKey"), QStringLiteral("x"));
        QCOMPARE(readFile(registryFilePath()), before);
        RegDelValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue));
        QCOMPARE(RegGetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue)), QString());
    }

    void listKeys()
    {
        RegMakeKey(QStringLiteral("Software\\Vantrel"));
        // A key with no sub-keys lists as empty and leaves RegNoMoreItems, not success.
        QCOMPARE(RegListKeys(QStringLiteral("Software\\Vantrel")), QStringList());
        QCOMPARE(RegLastError(), int(RegNoMoreItems));
        QCOMPARE(RegErrorText(), QStringLiteral("No more data is available."));

        RegMakeKey(QStringLiteral("Software\\Vantrel\\Alpha"));
        RegMakeKey(QStringLiteral("Software\\Vantrel\\Beta"));
        // The parent is found whatever the case of its name, and sub-keys come back in the case
        // they were made, Alpha before Beta.
        QCOMPARE(RegListKeys(QStringLiteral("SOFTWARE\\Vantrel")), (QStringList{"Alpha", "Beta"}));
        RegKillKey(QStringLiteral("Software\\Vantrel\\Alpha"));
        QCOMPARE(RegListKeys(QStringLiteral("Software\\Vantrel")), (QStringList{"Beta"}));
        RegKillKey(QStringLiteral("Software\\Vantrel")); // has a sub-key: stays, as in the registry
        QCOMPARE(RegListKeys(QStringLiteral("Software\\Vantrel")), (QStringList{"Beta"}));
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
