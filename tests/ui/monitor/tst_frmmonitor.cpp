// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppFiles.h"
#include "core/GroupTable.h"
#include "core/Helpers.h"
#include "core/Registry.h"
#include "platform/Autostart.h"
#include "core/Settings.h"
#include "ui/common/Twips.h"
#include "ui/common/WarningColour.h"
#include "ui/monitor/frmMonitor.h"

#include "MessageBoxAnswer.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

class TestFrmMonitor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // The desktop entry is expected under the test root, so the real autostart folder is never
    // touched.
    QString autostartFile() const { return env->root() + QStringLiteral("/config/autostart/sweepora.desktop"); }
    static QString thisProgramCommand()
    {
        // The expected command is built from this test binary's own path, because the window
        // writes an entry for whichever program is running.
        return platform::monitorModeCommandLine(QCoreApplication::applicationFilePath());
    }

    // Shows the window as exec() would and waits until it has filled in.
    static void open(frmMonitor &window)
    {
        // The spy is made before show(), so a loadFinished emitted while showing is not missed.
        // The wait allows up to 60 seconds for folder sizes to be measured.
        QSignalSpy loaded(&window, &frmMonitor::loadFinished);
        window.show();
        QVERIFY(loaded.wait(60000));
    }

    struct Row
    {
        QString name, key, used, limit;
        // Holds the name, used and limit texts of columns 0 to 2, the key stored in column 0's
        // user role, and whether column 0 has an icon.
        bool hasIcon;
    };
    static QList<Row> rows(frmMonitor &window)
    {
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QList<Row> out;
        // If the list is not found, the loop is skipped and an empty list is returned.
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            out.append({item->text(0), item->data(0, Qt::UserRole).toString(), item->text(1),
                        item->text(2), !item->icon(0).isNull()});
        }
        return out;
    }

    static QCheckBox *stupCheck(frmMonitor &window)
    {
        return window.findChild<QCheckBox *>(QStringLiteral("stupCheck"));
    }

private slots:
    // The C locale fixes the decimal point, so sizes read as "5.00 MB" on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void rowsPerGroup()
    {
        const QString alpha = env->makeDir(QStringLiteral("alpha"));
        writeFile(alpha + QStringLiteral("/one"), QByteArray(1000, '1'));
        writeFile(alpha + QStringLiteral("/sub/two"), QByteArray(2000, '2'));
        const QString gamma = env->makeDir(QStringLiteral("gamma"));
        // alpha holds 1000 + 2000 = 3000 bytes, shown as 3000 / 1024 = 2.93 KB. gamma holds 5 MiB,
        // shown as 5.00 MB.
        writeFile(gamma + QStringLiteral("/big"), QByteArray(5 * 1024 * 1024, 'g'));
        // The last line with a key wins; a folder that does not exist is 0 bytes.
        QVERIFY(SaveGroups({{QStringLiteral("Alpha"), alpha + u'/', QStringLiteral("a"), QStringLiteral("3")},
                            {QStringLiteral("Gone"), env->root() + QStringLiteral("/gone/"),
                             QStringLiteral("g"), QStringLiteral("4")},
                            {QStringLiteral("Alpha renamed"), gamma + u'/', QStringLiteral("a"), QStringLiteral("5")},
                            {QStringLiteral("Alpha folder"), alpha + u'/', QStringLiteral("A"), QStringLiteral("6")}})
                 .number == GroupFileError::None);

        frmMonitor window;
        BoxAnswerer boxes;
        open(window);
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(window.windowTitle(), QStringLiteral("Monitor Wasted Space"));
        QCOMPARE(stupCheck(window)->text(), QStringLiteral("Add to Taskbar on System Boot"));

        const QList<Row> shown = rows(window);
        // Four records give three rows. The second "a" record replaces the first in its place at
        // the top, and "A" counts as a key of its own.
        QCOMPARE(shown.size(), 3);
        const QStringList expected[] = {{"Alpha renamed", "a", "5.00 MB"},
                                        {"Gone", "g", "0 bytes"},
                                        {"Alpha folder", "A", "2.93 KB"}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(shown[i].name, expected[i][0]);
            QCOMPARE(shown[i].key, expected[i][1]);
            QCOMPARE(shown[i].used, expected[i][2]);
            QCOMPARE(shown[i].limit, QString()); // none set
            QVERIFY(shown[i].hasIcon);
        }

        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        const QStringList headers = {"Folder", "Used Space", "Monitoring Limit"};
        // Designed widths are in twips and are compared after conversion to pixels for this
        // window.
        const double widths[] = {2500, 1500, 1500};
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(list->headerItem()->text(column), headers[column]);
            // At least the designed width; wider only where a text needs it.
            QVERIFY(list->columnWidth(column) >= twipsToPixelsX(&window, widths[column]));
        }
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        // The three columns show whole, without scrolling sideways.
        QTRY_VERIFY(list->header()->length() <= list->viewport()->width());
    }

    void designedColumnWidths()
    {
        frmMonitor window;
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QCOMPARE(list->columnCount(), 3);
        // Before the window is shown or loaded, each column has exactly its designed width.
        QCOMPARE(list->columnWidth(0), twipsToPixelsX(&window, 2500));
        QCOMPARE(list->columnWidth(1), twipsToPixelsX(&window, 1500));
        QCOMPARE(list->columnWidth(2), twipsToPixelsX(&window, 1500));
    }

    void openingEmptiesTheReport()
    {
        // An empty but valid table, and a report file that already has a line in it.
        writeFile(env->groupFile(), serializeGroups({}));
        writeFile(reportPath(), "/some/file      123 Bytes\r\n");
        {
            frmMonitor window;
            open(window);
        }
        QVERIFY(QFile::exists(reportPath()));
        // The file is kept but emptied to 0 bytes.
        QCOMPARE(QFileInfo(reportPath()).size(), 0);
    }

    void tableErrorKeepsRowsSoFar_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("names");
        // With no table, error 53 is shown and no rows appear. A third record cut short gives
        // error 62, and the two complete records before it stay.
        QTest::newRow("missing table") << QByteArray() << QStringLiteral("53 -- File not found") << QStringList{};
        QTest::newRow("record cut short")
            << QByteArray("\"One\",\"/nowhere/one/\",\"1\",\"3\"\r\n\"Two\",\"/nowhere/two/\",\"2\",\"4\"\r\n\"Three\",\"/x/\"")
            << QStringLiteral("62 -- Input past end of file") << QStringList{"One", "Two"};
    }

    void tableErrorKeepsRowsSoFar()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, message);
        QFETCH(QStringList, names);
        if (!table.isEmpty())
            writeFile(env->groupFile(), table);

        frmMonitor window;
        BoxAnswerer boxes;
        open(window);
        // Exactly one message box appears for the error.
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().title, QStringLiteral("Sweepora"));
        QCOMPARE(boxes.seen.first().text, message);
        QVERIFY(window.isVisible()); // the window stays open
        QStringList shown;
        for (const Row &row : rows(window))
            shown << row.name;
        QCOMPARE(shown, names);
        QCOMPARE(QFileInfo(reportPath()).size(), 0); // emptied before the table is read
    }

    void switchStateOnOpening_data()
    {
        // Only a value that reads as exactly 1 once blanks are trimmed turns the switch on. "1.5"
        // and "yes" leave it off.
        QTest::addColumn<QString>("startup"); // value of "Startup"; "-" for none
        QTest::addColumn<bool>("checked");
        QTest::newRow("missing") << QStringLiteral("-") << false;
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("one") << QStringLiteral("1") << true;
        QTest::newRow("one with blanks") << QStringLiteral(" 1 ") << true;
        QTest::newRow("one and a half") << QStringLiteral("1.5") << false;
        QTest::newRow("not a number") << QStringLiteral("yes") << false;
    }

    void switchStateOnOpening()
    {
        QFETCH(QString, startup);
        QFETCH(bool, checked);
        writeFile(env->groupFile(), serializeGroups({}));
        if (startup != QLatin1String("-"))
            RegSetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue), startup);
        // An entry left by an older copy of the program somewhere else.
        platform::writeAutostartEntry(QStringLiteral("/old/place/sweepora -m"));
        // A snapshot of the settings file, used to prove that opening with the switch off writes
        // nothing.
        const QByteArray settingsBefore = readFile(registryFilePath());

        frmMonitor window;
        open(window);
        QCOMPARE(stupCheck(window)->isChecked(), checked);
        if (checked) {
            // Written afresh with this program's path.
            QCOMPARE(platform::readAutostartEntry(), thisProgramCommand());
            QVERIFY(readFile(autostartFile()).contains("\nExec=" + thisProgramCommand().toUtf8() + "\n"));
            // The stored value ends with a NUL character, which StripAtNul removes when it is read
            // back below.
            QCOMPARE(RegGetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue)),
                     QStringLiteral("1") + QChar(0));
        } else {
            // Nothing is written.
            QCOMPARE(platform::readAutostartEntry(), QStringLiteral("/old/place/sweepora -m"));
            QCOMPARE(readFile(registryFilePath()), settingsBefore);
        }
    }

    void limitsSetFromTheKeyboard();

    void switchOffOnAndOnAgain()
    {
        writeFile(env->groupFile(), serializeGroups({}));
        frmMonitor window;
        open(window);
        QCheckBox *box = stupCheck(window);
        QVERIFY(!box->isChecked());
        // With the switch off, the program writes no desktop entry of its own.
        QVERIFY(!QFile::exists(autostartFile()));

        const auto startup = [] {
            QString value = RegGetValue(QLatin1String(kProgramKey), QLatin1String(kStartupValue));
            // The value is read back with everything from the NUL onward removed, so it compares
            // as "1" or "0".
            return StripAtNul(value);
        };

        // Turning the switch on writes the entry with this program's "-m" command and sets Startup
        // to "1".
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QVERIFY(QFile::exists(autostartFile()));
        QCOMPARE(platform::readAutostartEntry(), thisProgramCommand());
        QVERIFY(thisProgramCommand().endsWith(QLatin1String(" -m")));
        QCOMPARE(startup(), QStringLiteral("1"));

        // Turning it off removes the entry file and stores "0" rather than deleting the value.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QVERIFY(!QFile::exists(autostartFile()));
        QCOMPARE(startup(), QStringLiteral("0"));

        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(QFile::exists(autostartFile()));
        QCOMPARE(platform::readAutostartEntry(), thisProgramCommand());
        QCOMPARE(startup(), QStringLiteral("1"));

        // A new window reads the switch as on.
        frmMonitor again;
        // The second window reads the stored "1", so the state survives beyond the first window.
        open(again);
        QVERIFY(stupCheck(again)->isChecked());
    }
};

// Runs `act` on the first visible top-level widget of type T named `name`
// once it opens (a modal dialog or menu that blocks the caller).
template <typename T, typename Act>
void whenOpen(const QString &name, Act act)
{
    // A timer is used because a modal dialog or menu runs its own event loop and blocks the
    // caller. The timer's timeouts are still handled inside that loop. The timer has no parent and
    // frees itself after its first match.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *found = qobject_cast<T *>(widget);
            if (found && found->isVisible() && found->objectName() == name) {
                // It is stopped and scheduled for deletion before act runs, so a blocking act
                // cannot fire the timer a second time.
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
    });
    // It checks every 10 ms until a matching visible widget appears.
    timer->start(10);
}

// Defined outside the class because it uses whenOpen, which is declared after the class.
void TestFrmMonitor::limitsSetFromTheKeyboard()
{
    const QString big = env->makeDir(QStringLiteral("big"));
    writeFile(big + QStringLiteral("/five"), QByteArray(5 * 1024 * 1024, 'b'));
    // A single group with key "b" holding 5 MiB, so a limit can be set either below or above its
    // use.
    QVERIFY(SaveGroups({{QStringLiteral("Big"), big + u'/', QStringLiteral("b"), QStringLiteral("3")}}).number
            == GroupFileError::None);
    frmMonitor window;
    open(window);
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    QTreeWidgetItem *row = list->topLevelItem(0);
    list->setCurrentItem(row);
    list->setFocus();
    const auto enterLimit = [list, &window](const QString &text) {
        // The keys go where the focus is, back in the list after a dialog.
        QApplication::setActiveWindow(&window);
        list->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == list);
        // The dialog handler is armed before F2, because F2 opens the modal limitEntry dialog and
        // keyClick returns only after it closes.
        whenOpen<QInputDialog>(QStringLiteral("limitEntry"), [text](QInputDialog *dialog) {
            dialog->setTextValue(text);
            dialog->accept();
        });
        QTest::keyClick(list, Qt::Key_F2);
    };
    // A fresh Settings object is read each time, so the value comes from what was stored, not from
    // what the window holds.
    const auto storedLimit = [] { return Settings().groupRules(QStringLiteral("b")).limitBytes; };

    // Over its limit: bold, the warning colour, and said to assistive technology.
    enterLimit(QStringLiteral("1 MB"));
    // "1 MB" is stored as 1024 * 1024 = 1048576 bytes. The 5 MiB in use is over that, so the row
    // is marked.
    QCOMPARE(row->text(2), QStringLiteral("1.00 MB"));
    QCOMPARE(storedLimit(), std::optional<std::uint64_t>(1024 * 1024));
    QVERIFY(row->font(1).bold());
    QCOMPARE(row->foreground(1).color(), warningColour(list->palette()));
    QCOMPARE(row->data(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("over its monitoring limit"));
    QCOMPARE(row->data(1, Qt::AccessibleTextRole).toString(), QStringLiteral("5.00 MB, over its monitoring limit"));

    // Not a size: told so, nothing changes.
    {
        BoxAnswerer boxes;
        enterLimit(QStringLiteral("lots"));
        // The bad text leaves the limit and the stored value unchanged.
        QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral("Please enter a size such as 500 MB or 2 GB")});
    }
    QCOMPARE(row->text(2), QStringLiteral("1.00 MB"));
    QCOMPARE(storedLimit(), std::optional<std::uint64_t>(1024 * 1024));

    // Below it: plain again.
    enterLimit(QStringLiteral("2 GiB"));
    // "2 GiB" is accepted and shown as 2.00 GB. At 5 MiB the group is now under its limit.
    QCOMPARE(row->text(2), QStringLiteral("2.00 GB"));
    QVERIFY(!row->font(1).bold());
    QVERIFY(row->data(1, Qt::AccessibleDescriptionRole).toString().isEmpty());

    // Through the row's pop-up menu opened from the keyboard, its
    // accelerators: the limit cleared, then cleaning by itself switched on.
    whenOpen<QMenu>(QStringLiteral("mnuMonitorRow"), [](QMenu *menu) { QTest::keyClick(menu, Qt::Key_L); });
    whenOpen<QInputDialog>(QStringLiteral("limitEntry"), [](QInputDialog *dialog) {
        dialog->setTextValue(QString());
        dialog->accept();
    });
    // A keyboard-reason context event opens the row's menu. sendEvent returns only after the menu
    // and the dialog have closed.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0));
    QApplication::sendEvent(list, &byKey);
    // An empty entry clears the limit: column 2 is blank and no limit is stored.
    QCOMPARE(row->text(2), QString());
    QCOMPARE(storedLimit(), std::nullopt);

    // The C accelerator switches on cleaning over the limit for the group with key "b".
    whenOpen<QMenu>(QStringLiteral("mnuMonitorRow"), [](QMenu *menu) { QTest::keyClick(menu, Qt::Key_C); });
    QApplication::sendEvent(list, &byKey);
    QVERIFY(Settings().groupRules(QStringLiteral("b")).cleanOverLimit);
}

// QTEST_MAIN makes a QApplication, which the windows, menus and dialogs here need.
QTEST_MAIN(TestFrmMonitor)
#include "tst_frmmonitor.moc"
