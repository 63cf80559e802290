// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Helpers.h"
#include "core/Registry.h"
#include "core/StartupSwitch.h"
#include "platform/Autostart.h"

#include "TestEnv.h"

#include <QtTest>

using namespace sweepora;
using sweepora::test::TestEnv;
using sweepora::test::readFile;

// The start-at-log-in switch: the autostart entry and "Startup" in the
// settings store, written and removed together.
class TestStartupSwitch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // The autostart file the switch writes, under the config folder in the test's root.
    QString entry() const { return env->root() + QStringLiteral("/config/autostart/sweepora.desktop"); }
    static QString startupValue()
    {
        // RegGetValue returns the text with a NUL after it, so StripAtNul is applied before
        // comparing with "0" or "1".
        QString value = RegGetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue));
        return StripAtNul(value);
    }

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void onWritesTheEntryOffRemovesIt()
    {
        // The path has a blank, so the command quotes it and puts -m after the quotes.
        const QString command = platform::monitorModeCommandLine(QStringLiteral("/opt/my apps/sweepora"));
        QCOMPARE(command, QStringLiteral("\"/opt/my apps/sweepora\" -m"));
        QVERIFY(!startupSwitchIsOn());

        turnStartupSwitchOn(QStringLiteral("/opt/my apps/sweepora"));
        // The entry's Exec line holds that same quoted command, and readAutostartEntry gives it
        // back.
        QVERIFY(readFile(entry()).contains("\nExec=\"/opt/my apps/sweepora\" -m\n"));
        QCOMPARE(platform::readAutostartEntry(), command);
        QCOMPARE(startupValue(), QStringLiteral("1"));
        QVERIFY(startupSwitchIsOn());

        // Turning off deletes the entry file but writes "0" rather than dropping the Startup
        // value.
        turnStartupSwitchOff();
        QVERIFY(!QFile::exists(entry()));
        QCOMPARE(platform::readAutostartEntry(), QString());
        QCOMPARE(startupValue(), QStringLiteral("0"));
        QVERIFY(!startupSwitchIsOn());

        turnStartupSwitchOff(); // twice: nothing more happens
        QVERIFY(!QFile::exists(entry()));
        QCOMPARE(startupValue(), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestStartupSwitch)
#include "tst_startupswitch.moc"
