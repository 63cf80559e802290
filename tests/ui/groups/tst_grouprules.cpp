// SPDX-License-Identifier: GPL-3.0-or-later
// The "Group Rules" dialog, and the rules following their groups through
// the group list.

#include "core/Settings.h"
#include "engine/KeepPattern.h"
#include "ui/groups/frmPathAdd.h"
#include "ui/groups/frmPathEdit.h"
#include "ui/groups/frmPathMain.h"
#include "ui/groups/frmRules.h"

// MessageBoxAnswer.h uses the button classes without including them.
#include <QPushButton>

#include "Controls.h"
#include "MessageBoxAnswer.h"
#include "TestEnv.h"
#include "WhenOpen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTreeView>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Three groups with keys A, B and C at rows 0 to 2.
const QByteArray threeGroups = "\"Alpha\",\"/srv/a/\",\"A\",\"1\"\r\n"
                               "\"Beta\",\"/srv/b/\",\"B\",\"7\"\r\n"
                               "\"Gamma\",\"/srv/c/\",\"C\",\"3\"\r\n";

// Returns the line edit that edits a pattern in place, or nullptr while no editor is open.
QLineEdit *openEditor(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("txtPattern"));
}

// A new Settings is built for each read, so it sees what was synced before.
GroupRules stored(const QString &key)
{
    return Settings().groupRules(key);
}

void store(const QString &key, const GroupRules &rules)
{
    Settings settings;
    // Nothing reaches the stored rules until sync succeeds.
    settings.setGroupRules(key, rules);
    // QVERIFY in a void helper returns from the helper only; the calling test goes on after a
    // failure.
    QVERIFY(settings.sync());
}

// "7 *.part keep/**": a minimum age and patterns, as the tables write them.
GroupRules parsed(const QString &text)
{
    // Empty text leaves the default rules.
    GroupRules rules;
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty())
        rules.minimumAgeDays = words.takeFirst().toInt();
    rules.keepPatterns = words;
    return rules;
}

} // namespace

// Lets GroupRules be held in a QVariant, as QtTest needs for its values.
Q_DECLARE_METATYPE(GroupRules)

class TestGroupRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<BoxAnswerer> boxes;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        boxes = std::make_unique<BoxAnswerer>();
    }

    void cleanup()
    {
        boxes.reset();
        env.reset();
    }

    // A pattern is read as it is typed: the message shows and OK is off
    // while it does not read; Enter ends the editing without closing the
    // dialog, Escape drops what was typed, and a blank row goes.
    void patternCheckedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("endKey");
        QTest::addColumn<QStringList>("kept");
        // Each row gives the typed text, whether it reads, the key that ends the editing, and what
        // is left in the list after "first".
        QTest::newRow("name at any depth") << "*.part" << true << int(Qt::Key_Return) << QStringList{"*.part"};
        QTest::newRow("folders across") << "cache/**/keep" << true << int(Qt::Key_Enter) << QStringList{"cache/**/keep"};
        QTest::newRow("set") << "[!a-c]?.log" << true << int(Qt::Key_Return) << QStringList{"[!a-c]?.log"};
        // A pattern that does not read is still kept in the list after Enter.
        QTest::newRow("unterminated set") << "[abc" << false << int(Qt::Key_Return) << QStringList{"[abc"};
        QTest::newRow("dropped with Escape") << "*.tmp" << true << int(Qt::Key_Escape) << QStringList{};
        QTest::newRow("left blank") << "" << true << int(Qt::Key_Return) << QStringList{};
    }

    void patternCheckedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, reads);
        QFETCH(int, endKey);
        QFETCH(QStringList, kept);

        // The dialog starts with one pattern, "first", so kept is compared as the rows after it.
        frmRules dialog(QStringLiteral("Beta"), parsed(QStringLiteral("0 first")));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *ok = child<QPushButton>(&dialog, "btnOK");
        auto *message = child<QLabel>(&dialog, "lblPatternError");
        // ADD opens an editor on a new row and gives it focus.
        click(&dialog, "btnAddPattern");
        QLineEdit *editor = openEditor(&dialog);
        QVERIFY(editor);
        QVERIFY(editor->hasFocus());
        QTest::keyClicks(editor, typed);

        QString expected;
        // The expected message comes from KeepPattern::parse itself. A blank entry counts as
        // reading.
        QCOMPARE(KeepPattern::parse(typed, &expected).isValid() || typed.isEmpty(), reads);
        if (reads)
            expected.clear();
        // The same message goes to patternError(), the label and the list's accessible
        // description, or all three are empty.
        QCOMPARE(dialog.patternError(), expected);
        QCOMPARE(message->text(), expected);
        QCOMPARE(child<QListWidget>(&dialog, "lstKeep")->accessibleDescription(), expected);
        QCOMPARE(ok->isEnabled(), reads);
        if (!reads)
            QVERIFY2(expected.contains(typed) && expected.contains(QStringLiteral("is not a pattern")),
                     qPrintable(expected));

        QTest::keyClick(editor, Qt::Key(endKey));
        // The editor closes a moment later, so this polls until it is gone or hidden.
        QTRY_VERIFY(!openEditor(&dialog) || !openEditor(&dialog)->isVisible());
        QVERIFY(dialog.isVisible());
        // rules({}) builds on empty rules, so only the list's patterns show here.
        QCOMPARE(dialog.rules({}).keepPatterns, QStringList{"first"} + kept);
        QCOMPARE(ok->isEnabled(), reads);

        // Removing the pattern that does not read lets OK on again.
        auto *list = child<QListWidget>(&dialog, "lstKeep");
        // The last row is "[abc" in the row that does not read; in the Escape and blank rows it is
        // "first", and OK stays on.
        list->setCurrentRow(list->count() - 1);
        click(&dialog, "btnRemovePattern");
        QVERIFY(ok->isEnabled());
        QVERIFY(message->text().isEmpty());
    }

    // A pattern already in the list is read again as it is edited in place.
    void editingInPlaceIsChecked()
    {
        frmRules dialog(QStringLiteral("Beta"), parsed(QStringLiteral("0 a.txt b.txt")));
        dialog.show();
        auto *list = child<QListWidget>(&dialog, "lstKeep");
        list->setCurrentRow(1);
        // Row 1 is "b.txt"; End puts the cursor after it, so "[" makes "b.txt[".
        list->editItem(list->item(1));
        QLineEdit *editor = openEditor(&dialog);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("["));
        QVERIFY(!child<QPushButton>(&dialog, "btnOK")->isEnabled());
        QVERIFY(dialog.patternError().contains(QStringLiteral("b.txt[")));
        // rules() already gives the unfinished "b.txt[" while the editor is open.
        QCOMPARE(dialog.rules({}).keepPatterns, (QStringList{"a.txt", "b.txt["}));
        // Backspace brings back "b.txt" and OK turns on again.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QVERIFY(child<QPushButton>(&dialog, "btnOK")->isEnabled());
    }

    // REMOVE takes the current pattern and is off while there is none.
    void removeTakesTheCurrentPattern()
    {
        frmRules dialog(QStringLiteral("Beta"), parsed(QStringLiteral("0 a b c")));
        dialog.show();
        auto *remove = child<QPushButton>(&dialog, "btnRemovePattern");
        // REMOVE is off at first because no row is current.
        QVERIFY(!remove->isEnabled());
        child<QListWidget>(&dialog, "lstKeep")->setCurrentRow(1);
        QVERIFY(remove->isEnabled());
        click(&dialog, "btnRemovePattern");
        QCOMPARE(dialog.rules({}).keepPatterns, (QStringList{"a", "c"}));
    }

    // The dialog changes only the fields it shows: the monitoring limit and
    // its switch pass through; a pattern given twice is kept once.
    void otherFieldsPassThrough()
    {
        // "*.part" is given twice; rules() gives it once.
        GroupRules base = parsed(QStringLiteral("3 *.part *.part"));
        base.limitBytes = 1048576;
        base.cleanOverLimit = true;
        frmRules dialog(QStringLiteral("Beta"), base);
        QCOMPARE(child<QSpinBox>(&dialog, "txtMinimumAge")->value(), 3);
        child<QSpinBox>(&dialog, "txtMinimumAge")->setValue(0);
        GroupRules expected = base;
        expected.minimumAgeDays = 0;
        expected.keepPatterns = QStringList{"*.part"};
        QCOMPARE(dialog.rules(base), expected);
        // Age 0 is shown as "None".
        QCOMPARE(child<QSpinBox>(&dialog, "txtMinimumAge")->text(), QStringLiteral("None"));
    }

    // The limit as typed: a size sets it, empty or "none" clears it, a text
    // that is no size is told and keeps OK off; the switch beside it.
    void limitAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reads");
        // -1 marks a cleared limit; the rows that do not read expect the base's 5000 to stay.
        QTest::addColumn<qint64>("bytes"); // -1: no limit
        // Sizes count in 1024s: "500 MB" is 524288000 bytes and "2 GiB" is 2147483648.
        QTest::newRow("size") << "500 MB" << true << qint64(500) * 1024 * 1024;
        QTest::newRow("binary unit") << "2 GiB" << true << qint64(2) * 1024 * 1024 * 1024;
        QTest::newRow("byte count") << "1048576" << true << qint64(1048576);
        QTest::newRow("empty") << "" << true << qint64(-1);
        QTest::newRow("none") << "none" << true << qint64(-1);
        QTest::newRow("no size") << "lots" << false << qint64(5000);
        QTest::newRow("negative") << "-5 MB" << false << qint64(5000);
    }

    void limitAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, reads);
        QFETCH(qint64, bytes);
        GroupRules base;
        base.limitBytes = 5000;
        frmRules dialog(QStringLiteral("Beta"), base);
        child<QLineEdit>(&dialog, "txtLimit")->setText(typed);
        child<QCheckBox>(&dialog, "chkCleanOverLimit")->setChecked(true);
        // OK follows whether the limit text reads.
        QCOMPARE(child<QPushButton>(&dialog, "btnOK")->isEnabled(), reads);
        QCOMPARE(child<QLabel>(&dialog, "lblLimitError")->text(),
                 reads ? QString() : QStringLiteral("Please enter a size such as 500 MB or 2 GB"));
        const GroupRules result = dialog.rules(base);
        QCOMPARE(result.limitBytes.has_value(), bytes >= 0);
        if (bytes >= 0)
            QCOMPARE(qint64(*result.limitBytes), bytes);
        // The switch is kept in every row, even when the limit does not read.
        QVERIFY(result.cleanOverLimit);
    }

    // From the keyboard alone: the age, Tab to the list, ADD by its key, the
    // pattern, Enter to end it and Enter again for OK.
    void keyboardOnly()
    {
        // B starts with age 0 and no patterns, so everything below is typed.
        store(QStringLiteral("B"), parsed(QStringLiteral("0")));
        bool stored = false;
        WhenOpen<frmRules> act([](frmRules *dialog) {
            // A failed check leaves the dialog: it closes all the same.
            const auto closeAnyway = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // Focus starts on the age box.
            QWidget *age = QApplication::focusWidget();
            QCOMPARE(age->objectName(), QStringLiteral("txtMinimumAge"));
            // Ctrl+A selects the age, so "14" replaces it.
            QTest::keyClick(age, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(age, QStringLiteral("14"));
            QTest::keyClick(age, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lstKeep"));
            // Alt+A reaches the ADD button by its key.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            // A button's key clicks it a moment later, as a press would.
            QTRY_VERIFY(openEditor(dialog));
            QLineEdit *editor = openEditor(dialog);
            QVERIFY(editor->hasFocus());
            QTest::keyClicks(editor, QStringLiteral("*.iso"));
            // The first Return only ends the pattern editing; the dialog stays open.
            QTest::keyClick(editor, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lstKeep"));
            // With focus back on the list, a second Return presses OK and the dialog closes.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!dialog->isVisible());
        });
        stored = frmRules::editStored(nullptr, QStringLiteral("B"), QStringLiteral("Beta"));
        QCOMPARE(act.opened, 1);
        QVERIFY(stored);
        // The "::" reaches the helper in the unnamed namespace, because the local bool named
        // stored hides it.
        QCOMPARE(::stored(QStringLiteral("B")), parsed(QStringLiteral("14 *.iso")));
    }

    // Stored at once through the settings on OK, the limit as the settings
    // hold it then; CANCEL and Escape store nothing.
    void editStored_data()
    {
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("stores");
        QTest::newRow("OK") << "btnOK" << true;
        QTest::newRow("CANCEL") << "btnCancel" << false;
        QTest::newRow("Escape") << "escape" << false;
    }

    void editStored()
    {
        QFETCH(QString, close);
        QFETCH(bool, stores);
        GroupRules before = parsed(QStringLiteral("2 old"));
        before.limitBytes = 5000;
        // A key with '/', '=' and ';' must be stored and read back under the same name.
        store(QStringLiteral("key/with=odd;chars"), before);

        QString title, shownGroup;
        WhenOpen<frmRules> act([&](frmRules *dialog) {
            const auto closeAnyway = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            title = dialog->windowTitle();
            shownGroup = child<QLabel>(dialog, "lblGroup")->text();
            child<QSpinBox>(dialog, "txtMinimumAge")->setValue(9);
            // Meanwhile the limit is changed elsewhere; OK keeps that change.
            GroupRules elsewhere = before;
            elsewhere.limitBytes = 7000;
            store(QStringLiteral("key/with=odd;chars"), elsewhere);
            if (close == u"escape")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                click(dialog, close.toLatin1().constData());
        });
        const bool result = frmRules::editStored(nullptr, QStringLiteral("key/with=odd;chars"), QStringLiteral("Odd"));
        QCOMPARE(act.opened, 1);
        QCOMPARE(title, QStringLiteral("Group Rules"));
        QCOMPARE(shownGroup, QStringLiteral("Group: Odd"));
        QCOMPARE(result, stores);
        // The stored limit is 7000 however the dialog closes; only OK also stores the age of 9.
        GroupRules expected = before;
        expected.limitBytes = 7000;
        if (stores)
            expected.minimumAgeDays = 9;
        QCOMPARE(stored(QStringLiteral("key/with=odd;chars")), expected);
        // No message box appears on any of the three ways to close.
        QVERIFY(boxes->seen.isEmpty());
    }

    // The rules follow their groups through the list: set with RULES, gone
    // with DELETE, moved with an edited key, none for a new group, and
    // nothing reaches the settings without SAVE. Steps: "rules ROW AGE
    // PATTERN...", "delete ROW", "key ROW NEWKEY", "add KEY", then "save" or
    // "cancel". Before: A has "3 a*", B "5 *.part" with a limit (which
    // follows B's rules as "limit"), C none, and an old entry for Z whose
    // group is gone.
    void rulesFollowTheirGroups_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("after"); // "KEY AGE PATTERN..." for each key with rules

        // "limit" marks B's 1000-byte limit, which stays with B's rules.
        const QStringList before{"A 3 a*", "B 5 *.part limit", "Z 1 z"};
        // Z's entry stays through a plain SAVE although no group has key Z.
        QTest::newRow("nothing, then save") << QStringList{"save"} << before;
        QTest::newRow("rules, then save") << QStringList{"rules 2 7 *.iso", "save"}
                                          << QStringList{"A 3 a*", "B 5 *.part limit", "C 7 *.iso", "Z 1 z"};
        // Row 1 is B: age 0 and no patterns, but the limit is kept, so the entry stays.
        QTest::newRow("rules cleared, then save") << QStringList{"rules 1 0", "save"}
                                                  << QStringList{"A 3 a*", "B 0 limit", "Z 1 z"};
        QTest::newRow("rules, then cancel") << QStringList{"rules 2 7 *.iso", "cancel"} << before;
        QTest::newRow("delete, then save") << QStringList{"delete 1", "save"} << QStringList{"A 3 a*", "Z 1 z"};
        QTest::newRow("delete, then cancel") << QStringList{"delete 1", "cancel"} << before;
        QTest::newRow("key edited, then save") << QStringList{"key 1 B2", "save"}
                                               << QStringList{"A 3 a*", "B2 5 *.part limit", "Z 1 z"};
        QTest::newRow("key edited, then cancel") << QStringList{"key 1 B2", "cancel"} << before;
        QTest::newRow("key edited, rules, save") << QStringList{"key 1 B2", "rules 1 8 x", "save"}
                                                 << QStringList{"A 3 a*", "B2 8 x limit", "Z 1 z"};
        // Row 0 goes A to X to B and row 1 goes B to A, so A's rules end up under B and B's under
        // A.
        QTest::newRow("keys swapped") << QStringList{"key 0 X", "key 1 A", "key 0 B", "save"}
                                      << QStringList{"A 5 *.part limit", "B 3 a*", "Z 1 z"};
        // After A is deleted, row 0 is B; renaming it A moves B's rules to A and drops A's old
        // ones.
        QTest::newRow("deleted key taken by an edit") << QStringList{"delete 0", "key 0 A", "save"}
                                                      << QStringList{"A 5 *.part limit", "Z 1 z"};
        // A new group with the old key Z clears Z's entry, and the new group has no rules.
        QTest::newRow("new group with an old key") << QStringList{"add Z", "save"}
                                                   << QStringList{"A 3 a*", "B 5 *.part limit"};
        QTest::newRow("new group given rules") << QStringList{"add N", "rules 3 4 n", "save"}
                                               << QStringList{"A 3 a*", "B 5 *.part limit", "N 4 n", "Z 1 z"};
        // After deleting row 0, row 0 is B, so the new rules go to B and its limit is kept.
        QTest::newRow("rules of a row after a delete") << QStringList{"delete 0", "rules 0 6 b", "save"}
                                                       << QStringList{"B 6 b limit", "Z 1 z"};
    }

    void rulesFollowTheirGroups()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, after);
        QVERIFY(writeFile(env->groupFile(), threeGroups));
        GroupRules b = parsed(QStringLiteral("5 *.part"));
        // 1000 is the limit that the "limit" word in after stands for.
        b.limitBytes = 1000;
        store(QStringLiteral("A"), parsed(QStringLiteral("3 a*")));
        store(QStringLiteral("B"), b);
        store(QStringLiteral("Z"), parsed(QStringLiteral("1 z")));

        frmPathMain list;
        list.show();
        for (const QString &step : std::as_const(steps)) {
            QStringList words = step.split(u' ');
            const QString verb = words.takeFirst();
            if (verb == u"rules") {
                // The first word is the row; the rest are the age and the patterns given to
                // parsed.
                selectRow(&list, words.takeFirst().toInt());
                const GroupRules wanted = parsed(words.join(u' '));
                WhenOpen<frmRules> act([&](frmRules *dialog) {
                    child<QSpinBox>(dialog, "txtMinimumAge")->setValue(wanted.minimumAgeDays);
                    auto *patterns = child<QListWidget>(dialog, "lstKeep");
                    // The list is cleared and refilled with editable items instead of being typed
                    // into.
                    patterns->clear();
                    for (const QString &pattern : wanted.keepPatterns)
                        (new QListWidgetItem(pattern, patterns))->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
                    click(dialog, "btnOK");
                });
                click(&list, "btnRules");
                QCOMPARE(act.opened, 1);
            } else if (verb == u"delete") {
                // "delete" uses the first word and "key" the last one.
                selectRow(&list, words.first().toInt());
                boxes->answer(QMessageBox::Yes);
                click(&list, "btnDelete");
            } else if (verb == u"key") {
                selectRow(&list, words.first().toInt());
                const QString key = words.last();
                WhenOpen<frmPathEdit> act([&](frmPathEdit *dialog) {
                    child<QLineEdit>(dialog, "txtKey")->setText(key);
                    click(dialog, "btnOK");
                });
                click(&list, "btnEdit");
                QCOMPARE(act.opened, 1);
            } else if (verb == u"add") {
                const QString key = words.first();
                WhenOpen<frmPathAdd> act([&](frmPathAdd *dialog) {
                    child<QLineEdit>(dialog, "txtName")->setText(QStringLiteral("New"));
                    child<QLineEdit>(dialog, "txtKey")->setText(key);
                    child<QLineEdit>(dialog, "txtPath")->setText(QStringLiteral("/srv/new"));
                    click(dialog, "btnOK");
                });
                click(&list, "btnAdd");
                QCOMPARE(act.opened, 1);
            } else {
                // Any other step ends the list: "save" with btnClose, anything else with
                // btnCancel.
                click(&list, verb == u"save" ? "btnClose" : "btnCancel");
            }
        }
        // The list is hidden after both SAVE and CANCEL.
        QVERIFY(!list.isVisible());

        QStringList found;
        // Every key that could hold rules is read back, and the default rules are skipped, so
        // found lists only keys that keep some rule.
        for (const QString key : {"A", "B", "B2", "C", "N", "X", "Z"}) {
            const GroupRules rules = stored(key);
            if (rules.isDefault())
                continue;
            QStringList words{key, QString::number(rules.minimumAgeDays)};
            words += rules.keepPatterns;
            // limitBytes is optional; it equals 1000u only when it holds 1000.
            if (rules.limitBytes == 1000u)
                words << QStringLiteral("limit");
            found << words.join(u' ');
        }
        QCOMPARE(found, after);
    }
};

QTEST_MAIN(TestGroupRules)
#include "tst_grouprules.moc"
