// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/groups/FolderChooser.h"
#include "ui/groups/GroupRowsModel.h"
#include "ui/groups/frmPathAdd.h"
#include "ui/groups/frmPathAddPopUp.h"
#include "ui/groups/frmPathEdit.h"
#include "ui/groups/frmPathMain.h"

// MessageBoxAnswer.h uses the button classes without including them.
#include <QPushButton>

#include "Controls.h"
#include "MessageBoxAnswer.h"
#include "TestEnv.h"
#include "WhenOpen.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Five groups; Beta's icon is written with a leading zero.
const QByteArray fiveGroups = "\"Alpha\",\"/srv/a/\",\"A\",\"1\"\r\n"
                              "\"Beta\",\"/srv/b/\",\"B\",\"07\"\r\n"
                              "\"Gamma\",\"/srv/c/\",\"C\",\"3\"\r\n"
                              "\"Delta\",\"/srv/d/\",\"D\",\"10\"\r\n"
                              "\"Epsilon\",\"/srv/e/\",\"E\",\"35\"\r\n";

// The same table as the group list saves it.
QList<QByteArray> savedFiveGroups()
{
    // The group list writes the icon as a plain number, so Beta's "07" comes back as "7".
    QByteArray saved = fiveGroups;
    saved.replace("\"07\"", "\"7\"");
    // Splitting on '\n' leaves each line with its '\r' and a sixth, empty piece after the last
    // line break; mid(0, 5) drops that piece.
    return saved.split('\n').mid(0, 5);
}

// Splits a file into lines the same way as savedFiveGroups, so the two lists compare line by line.
QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> result = bytes.split('\n');
    // A file ending in a line break gives an empty last piece; without removing it the count would
    // be one too many. A file whose last line has no break keeps that line.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Clears the box, then sends the text key by key, so the box sees the same edits a user's typing
// would cause, unlike setText.
void type(QWidget *window, const char *box, const QString &text)
{
    auto *edit = child<QLineEdit>(window, box);
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

class TestGroupDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // The tests read boxes->seen for the message boxes shown so far and call answer() to pick the
    // reply to the next one.
    std::unique_ptr<BoxAnswerer> boxes;

    // Replaces "$HOME" and "$ROOT" in a path of a test table.
    QString resolve(QString path) const
    {
        // For example, "$ROOT/to-home/" becomes env->root() + "/to-home/".
        return path.replace(QStringLiteral("$HOME"), env->home()).replace(QStringLiteral("$ROOT"), env->root());
    }

private slots:
    void init()
    {
        // Each test function and each data row gets a fresh environment and a fresh box answerer.
        env = std::make_unique<TestEnv>();
        boxes = std::make_unique<BoxAnswerer>();
        // The two links let entryRefused reach "/" and the home folder through a link. They are
        // made after env, because they live in its root.
        QFile::link(QStringLiteral("/"), env->root() + QStringLiteral("/to-root"));
        QFile::link(env->home(), env->root() + QStringLiteral("/to-home"));
    }

    void cleanup()
    {
        // The answerer goes before the environment it ran in.
        boxes.reset();
        env.reset();
        // browse sets a chooser that holds its locals by reference; clearing it keeps that chooser
        // from outliving the test.
        folderChooser() = nullptr;
    }

    void dialogTexts_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("okCaption");
        // The '&' marks the letter that reaches each button from the keyboard.
        QTest::newRow("add") << "add" << "Add New Group" << "&ADD";
        QTest::newRow("pop-up add") << "popup" << "Add New Group" << "&ADD";
        QTest::newRow("edit") << "edit" << "Edit Group Information" << "&SAVE";
    }

    void dialogTexts()
    {
        QFETCH(QString, which);
        QFETCH(QString, caption);
        QFETCH(QString, okCaption);
        GroupRowsModel rows;
        std::unique_ptr<QDialog> dialog;
        // The pop-up dialog is built without a rows model, unlike the other two.
        if (which == u"add")
            dialog = std::make_unique<frmPathAdd>(&rows);
        else if (which == u"popup")
            dialog = std::make_unique<frmPathAddPopUp>();
        else
            dialog = std::make_unique<frmPathEdit>(&rows);
        QCOMPARE(dialog->windowTitle(), caption);
        QCOMPARE(child<QPushButton>(dialog.get(), "btnOK")->text(), okCaption);
        QCOMPARE(child<QPushButton>(dialog.get(), "btnClose")->text(), QStringLiteral("&CANCEL"));
        QCOMPARE(child<QPushButton>(dialog.get(), "btnBrowse")->text(), QStringLiteral("&BROWSE"));
        // The edit dialog also starts with empty boxes when no row has been given to it.
        for (const char *box : {"txtName", "txtKey", "txtPath"})
            QVERIFY(child<QLineEdit>(dialog.get(), box)->text().isEmpty());
    }

    // Each refusal shows its one message and sends the focus to its box;
    // nothing reaches the group list.
    void entryRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        // Each message must match word for word, because the test compares it with QCOMPARE.
        const QString noName = "The Name Box can not be empty please enter the required information";
        const QString noKey = "The Key Box can not be empty please enter the required information";
        const QString noPath = "The Path Box can not be empty please enter the required information";
        const QString root = "Root directories are not allowed to be viewed or deleted";
        const QString home = "The Home directory is not allowed to be viewed or deleted";
        const QString system = "The System directory is not allowed to be viewed or deleted";
        const QString relative = "The Path Box must hold a full path, starting with /";
        const QString usedKey = "The Key is already used by another group, please enter a different one";

        // With both name and key empty only the name message appears, so the name is checked first
        // and one click shows at most one message.
        QTest::newRow("name empty") << "" << "k" << "/srv/x" << noName << "txtName";
        QTest::newRow("name and key empty") << "" << "" << "/srv/x" << noName << "txtName";
        QTest::newRow("key empty") << "n" << "" << "/srv/x" << noKey << "txtKey";
        QTest::newRow("root") << "n" << "k" << "/" << root << "txtPath";
        // "/usr/.." and a link to "/" are refused as the root, so the path is resolved before it
        // is compared.
        QTest::newRow("root through ..") << "n" << "k" << "/usr/.." << root << "txtPath";
        QTest::newRow("root through a link") << "n" << "k" << "$ROOT/to-root" << root << "txtPath";
        QTest::newRow("home") << "n" << "k" << "$HOME" << home << "txtPath";
        // A trailing separator or a link still counts as the home folder.
        QTest::newRow("home with separator") << "n" << "k" << "$HOME/" << home << "txtPath";
        QTest::newRow("home through a link") << "n" << "k" << "$ROOT/to-home/" << home << "txtPath";
        QTest::newRow("/usr") << "n" << "k" << "/usr" << system << "txtPath";
        // A doubled separator does not slip past the system folder check.
        QTest::newRow("/var doubled separator") << "n" << "k" << "/var//" << system << "txtPath";
        QTest::newRow("path empty") << "n" << "k" << "" << noPath << "txtPath";
        QTest::newRow("relative path") << "n" << "k" << "cache/x" << relative << "txtPath";
        // "~" is not expanded; it is read as a relative path.
        QTest::newRow("tilde") << "n" << "k" << "~/.cache" << relative << "txtPath";
        // "Taken" is the key of the one row added below.
        QTest::newRow("key of another row") << "n" << "Taken" << "/srv/x" << usedKey << "txtKey";
        // Each field is written between double quotes on its own CRLF line, as fiveGroups shows,
        // so quotes and line breaks are refused in every box.
        QTest::newRow("quote in name") << "say \"hi\"" << "k" << "/srv/x"
                                       << "The Name Box can not contain double quotes or line breaks" << "txtName";
        QTest::newRow("line break in key") << "n" << "k\nk" << "/srv/x"
                                           << "The Key Box can not contain double quotes or line breaks" << "txtKey";
        QTest::newRow("quote in path") << "n" << "k" << "/srv/\"x\""
                                       << "The Path Box can not contain double quotes or line breaks" << "txtPath";
    }

    void entryRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        GroupRowsModel rows;
        // The model starts with one row, so a count of 1 at the end means nothing was appended.
        rows.appendGroup({QStringLiteral("Other"), QStringLiteral("/srv/o/"), QStringLiteral("Taken"), QStringLiteral("3")});
        frmPathAdd dialog(&rows);
        dialog.show();
        // setText, not typing: a line break cannot be typed but can be pasted.
        child<QLineEdit>(&dialog, "txtName")->setText(name);
        child<QLineEdit>(&dialog, "txtKey")->setText(key);
        // resolve turns "$HOME" and "$ROOT" into the real folders of this environment.
        child<QLineEdit>(&dialog, "txtPath")->setText(resolve(path));
        click(&dialog, "btnOK");

        // Exactly one message per click, even when several boxes are wrong.
        QCOMPARE(boxes->seen.size(), 1);
        QCOMPARE(boxes->seen.first().text, message);
        QCOMPARE(boxes->seen.first().title, QStringLiteral("Sweepora"));
        QCOMPARE(boxes->seen.first().icon, QMessageBox::Critical);
        QVERIFY(dialog.isVisible());
        // Focus goes to the box that caused the refusal, so the user can correct it at once.
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        QCOMPARE(rows.rowCount(), 1);
    }

    // The stored path keeps the typed case and gets the separator; without
    // a click in the picker the icon is 2.
    void entryAccepted_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // "/usr/share/" is accepted although "/usr" is refused, so only the system folder itself
        // is blocked.
        QTest::newRow("system subfolder") << "k" << "/usr/share/" << "/usr/share/";
        QTest::newRow("mixed case, no separator") << "k" << "/Srv/Mixed Case/CacheDir" << "/Srv/Mixed Case/CacheDir/";
        QTest::newRow("home subfolder") << "k" << "$HOME/.cache" << "$HOME/.cache/";
        // A folder that does not exist is still accepted.
        QTest::newRow("folder that does not exist") << "k" << "/nowhere/at/all" << "/nowhere/at/all/";
        // "taken" differs from "Taken" only in case and is accepted, so keys are compared with
        // case.
        QTest::newRow("key differing in case only") << "taken" << "/srv/x" << "/srv/x/";
    }

    void entryAccepted()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, stored);

        GroupRowsModel rows;
        rows.appendGroup({QStringLiteral("Other"), QStringLiteral("/srv/o/"), QStringLiteral("Taken"), QStringLiteral("3")});
        frmPathAdd dialog(&rows);
        dialog.show();
        type(&dialog, "txtName", QStringLiteral("New group"));
        type(&dialog, "txtKey", key);
        type(&dialog, "txtPath", resolve(typed));
        click(&dialog, "btnOK");

        QVERIFY(boxes->seen.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(rows.rowCount(), 2);
        // The icon is "2" because the picker was never clicked.
        const Group expected{QStringLiteral("New group"), resolve(stored), key, QStringLiteral("2")};
        // The new group is appended after "Other", at index 1.
        QCOMPARE(rows.group(1), expected);
    }

    void iconPicker()
    {
        GroupRowsModel rows;
        frmPathAdd dialog(&rows);
        dialog.show();
        // The click below needs the item's place on screen, which only exists once the window is
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *picker = child<QListWidget>(&dialog, "ListView1");
        auto *icon = child<QLineEdit>(&dialog, "txtIcon");

        // Item n - 1 holds "Icon<n>", so the row number plus one is the icon number.
        QCOMPARE(picker->count(), 35);
        for (int n = 1; n <= 35; ++n)
            QCOMPARE(picker->item(n - 1)->text(), QStringLiteral("Icon%1").arg(n));
        QCOMPARE(icon->text(), QStringLiteral("2"));
        // The icon box is disabled and read-only, so only the picker can change it.
        QVERIFY(!icon->isEnabled());
        QVERIFY(icon->isReadOnly());

        // Item 6 is the seventh, "Icon7", so the box should read "7".
        QListWidgetItem *seventh = picker->item(6);
        // The item is scrolled into view first so that its rectangle lies inside the viewport when
        // clicked.
        picker->scrollToItem(seventh);
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, picker->visualItemRect(seventh).center());
        QCOMPARE(icon->text(), QStringLiteral("7"));

        type(&dialog, "txtName", QStringLiteral("n"));
        type(&dialog, "txtKey", QStringLiteral("k"));
        type(&dialog, "txtPath", QStringLiteral("/srv/x"));
        click(&dialog, "btnOK");
        // The model gives the icon back as the integer 7 under IconNumberRole.
        QCOMPARE(rows.data(rows.index(0, 0), GroupRowsModel::IconNumberRole).toInt(), 7);
    }

    void browse_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("folder chosen") << "/srv/picked";
        QTest::newRow("cancelled") << "";
    }

    void browse()
    {
        QFETCH(QString, chosen);
        QString askedTitle, askedStart;
        // folderChooser() returns a reference, so assigning a lambda replaces the folder dialog.
        // Returning "" stands for a cancelled choice.
        folderChooser() = [&](QWidget *, const QString &title, const QString &start) {
            askedTitle = title;
            askedStart = start;
            return chosen;
        };
        frmPathAddPopUp dialog;
        dialog.show();
        type(&dialog, "txtPath", QStringLiteral("/srv/typed/before"));
        click(&dialog, "btnBrowse");
        QCOMPARE(askedTitle, QStringLiteral("Select directory to be cleaned"));
        // The chooser starts at "/", whatever path was typed before.
        QCOMPARE(askedStart, QStringLiteral("/"));
        // In the cancelled row the typed path is replaced by the empty answer too.
        QCOMPARE(child<QLineEdit>(&dialog, "txtPath")->text(), chosen);
    }

    // The pop-up add dialog refuses a key of the file, then appends exactly
    // one line and asks for the tree to be rebuilt with both flags.
    void popUpAppendsOneLine()
    {
        QVERIFY(writeFile(env->groupFile(), fiveGroups));
        frmPathAddPopUp dialog;
        QSignalSpy tree(&dialog, &frmPathAddPopUp::groupTreeChanged);
        dialog.show();
        type(&dialog, "txtName", QStringLiteral("Shared"));
        // "C" is Gamma's key in the file, so this is refused even though the dialog has no rows
        // model.
        type(&dialog, "txtKey", QStringLiteral("C"));
        type(&dialog, "txtPath", QStringLiteral("/usr/share"));
        click(&dialog, "btnOK");
        QCOMPARE(boxes->seen.size(), 1);
        QCOMPARE(boxes->seen.first().text,
                 QStringLiteral("The Key is already used by another group, please enter a different one"));
        // The file is compared byte for byte, so a refused entry writes nothing at all.
        QCOMPARE(readFile(env->groupFile()), fiveGroups);
        QCOMPARE(tree.size(), 0);

        // Only the key is typed again; the name and path stay from the first try.
        type(&dialog, "txtKey", QStringLiteral("Shared"));
        click(&dialog, "btnOK");
        QCOMPARE(boxes->seen.size(), 1);
        // The new line gets the trailing separator, icon "2" and a CRLF ending, and the five old
        // lines keep their bytes, including "07".
        QCOMPARE(readFile(env->groupFile()), fiveGroups + "\"Shared\",\"/usr/share/\",\"Shared\",\"2\"\r\n");
        QCOMPARE(tree.size(), 1);
        // Both flags of groupTreeChanged are true after a pop-up add.
        QCOMPARE(tree.first(), (QVariantList{true, true}));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void listShowsTheTable()
    {
        QVERIFY(writeFile(env->groupFile(), fiveGroups));
        frmPathMain list;
        QCOMPARE(list.windowTitle(), QStringLiteral("Edit Available Groups"));
        auto *view = child<QTreeView>(&list, "ListView1");
        QAbstractItemModel *model = view->model();
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);

        // Column widths are given in twips, 1440 to the inch: at 96 dpi, 2000 twips give
        // qRound(133.33) = 133 pixels and 1300 give qRound(86.67) = 87.
        const int dpi = view->logicalDpiX();
        const QList<QPair<QString, double>> columns{{"Name", 2000}, {"Path", 2000}, {"Key", 1300}};
        QCOMPARE(model->columnCount(), 3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), columns[c].first);
            QCOMPARE(view->header()->sectionSize(c), qRound(columns[c].second * dpi / 1440.0));
        }

        const QStringList names{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
        const QList<int> icons{1, 7, 3, 10, 35};
        QCOMPARE(model->rowCount(), 5);
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(model->index(r, 0).data().toString(), names[r]);
            // Row r has path "/srv/a/" to "/srv/e/" and key "A" to "E".
            QCOMPARE(model->index(r, 1).data().toString(), QStringLiteral("/srv/%1/").arg(QChar(u'a' + r)));
            QCOMPARE(model->index(r, 2).data().toString(), QString(QChar(u'A' + r)));
            // Beta's "07" is read as 7.
            QCOMPARE(model->index(r, 0).data(GroupRowsModel::IconNumberRole).toInt(), icons[r]);
        }
        // btnClose carries SAVE and btnCancel carries CANCEL; the tests below click btnClose to
        // save.
        const QStringList captions{"&ADD", "&EDIT", "&RULES", "&DELETE", "&SAVE", "&CANCEL"};
        const char *buttons[] = {"btnAdd", "btnEdit", "btnRules", "btnDelete", "btnClose", "btnCancel"};
        for (int b = 0; b < 6; ++b)
            QCOMPARE(child<QPushButton>(&list, buttons[b])->text(), captions[b]);
    }

    // Opening the list and saving at once writes the same lines, each icon as
    // its number.
    void saveAfterOpeningRewritesSameLines()
    {
        QVERIFY(writeFile(env->groupFile(), fiveGroups));
        frmPathMain list;
        QSignalSpy tree(&list, &frmPathMain::groupTreeChanged);
        list.show();
        // SAVE with no change still writes the file, hides the list and emits the signal once.
        click(&list, "btnClose");
        // The lines match savedFiveGroups, so "07" is now "7" and every other byte is kept.
        QCOMPARE(lines(readFile(env->groupFile())), savedFiveGroups());
        QVERIFY(!list.isVisible());
        QCOMPARE(tree.size(), 1);
        // SAVE sends the flags true and false, while the pop-up add sends true and true.
        QCOMPARE(tree.first(), (QVariantList{true, false}));
    }

    void editThirdOfFive_data()
    {
        QTest::addColumn<QString>("close");
        QTest::addColumn<QByteArray>("third");
        // The typed path "/srv/Gamma" is stored with its case and a separator. The icon 3 is kept
        // from the row, and the '\r' stays because lines split only on '\n'.
        QTest::newRow("save") << "save" << QByteArray("\"Gamma edited\",\"/srv/Gamma/\",\"C2\",\"3\"\r");
        QTest::newRow("cancel") << "cancel" << QByteArray("\"Gamma\",\"/srv/c/\",\"C\",\"3\"\r");
        QTest::newRow("window frame") << "frame" << QByteArray("\"Gamma\",\"/srv/c/\",\"C\",\"3\"\r");
        // "refused" tries a key that belongs to Delta, then closes the edit dialog by its frame.
        QTest::newRow("save refused, then frame") << "refused" << QByteArray("\"Gamma\",\"/srv/c/\",\"C\",\"3\"\r");
    }

    // The edited row comes back to its place however the edit dialog
    // closes, and the saved file keeps it third.
    void editThirdOfFive()
    {
        QFETCH(QString, close);
        QFETCH(QByteArray, third);
        QVERIFY(writeFile(env->groupFile(), fiveGroups));
        frmPathMain list;
        list.show();
        auto *model = child<QTreeView>(&list, "ListView1")->model();
        // Row 2 is Gamma.
        selectRow(&list, 2);

        // -1 shows that the handler never ran.
        int rowsWhileOpen = -1;
        QStringList boxesWhileOpen;
        // The handler runs on the frmPathEdit that btnEdit opens; edit.opened counts how often
        // that happens.
        WhenOpen<frmPathEdit> edit([&](frmPathEdit *dialog) {
            rowsWhileOpen = model->rowCount();
            for (const char *box : {"txtName", "txtKey", "txtPath", "txtIcon"})
                boxesWhileOpen << child<QLineEdit>(dialog, box)->text();
            type(dialog, "txtName", QStringLiteral("Gamma edited"));
            type(dialog, "txtKey", QStringLiteral("C2"));
            type(dialog, "txtPath", QStringLiteral("/srv/Gamma"));
            if (close == u"save") {
                click(dialog, "btnOK");
            } else if (close == u"cancel") {
                click(dialog, "btnClose");
            } else if (close == u"frame") {
                dialog->close();
            } else {
                // Delta's key, so OK is refused and the dialog stays open.
                type(dialog, "txtKey", QStringLiteral("D")); // another row's key
                click(dialog, "btnOK");
                QVERIFY(dialog->isVisible());
                dialog->close();
            }
        });
        click(&list, "btnEdit");

        QCOMPARE(edit.opened, 1);
        // While the edit dialog is open the list holds four rows: the edited row is out of the
        // model.
        QCOMPARE(rowsWhileOpen, 4);
        // The boxes start with Gamma's values, the icon included, as text.
        QCOMPARE(boxesWhileOpen, (QStringList{"Gamma", "C", "/srv/c/", "3"}));
        // However the dialog closed, the row is back, and the file check below shows it back in
        // third place.
        QCOMPARE(model->rowCount(), 5);
        click(&list, "btnClose");
        QList<QByteArray> expected = savedFiveGroups();
        expected[2] = third;
        QCOMPARE(lines(readFile(env->groupFile())), expected);
    }

    void deleteRow_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<bool>("betaSaved");
        // Each row gives the reply to the question, the button that ends the list, the rows left
        // after DELETE, and whether Beta ends up in the file.
        QTest::newRow("yes, then cancel") << true << "btnCancel" << 4 << true;
        QTest::newRow("no, then save") << false << "btnClose" << 5 << true;
        QTest::newRow("yes, then save") << true << "btnClose" << 4 << false;
    }

    // DELETE asks first; its effect reaches the file only through SAVE, and
    // the tree is rebuilt either way.
    void deleteRow()
    {
        QFETCH(bool, yes);
        QFETCH(QString, finish);
        QFETCH(int, rowsLeft);
        QFETCH(bool, betaSaved);
        QVERIFY(writeFile(env->groupFile(), fiveGroups));
        frmPathMain list;
        QSignalSpy tree(&list, &frmPathMain::groupTreeChanged);
        list.show();
        selectRow(&list, 1);
        // The reply is set before the click, because the question box is modal and blocks until it
        // is answered.
        boxes->answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click(&list, "btnDelete");

        QCOMPARE(boxes->seen.size(), 1);
        // The question names the selected group, Beta at row 1.
        QCOMPARE(boxes->seen.first().text, QStringLiteral("Do you wish to delete: Beta ?"));
        QCOMPARE(boxes->seen.first().title, QStringLiteral("Delete Warning"));
        QCOMPARE(boxes->seen.first().icon, QMessageBox::Critical);
        // A Yes removes the row from the list at once; the file changes only later.
        QCOMPARE(child<QTreeView>(&list, "ListView1")->model()->rowCount(), rowsLeft);

        // finish is the object name of the button that ends the list.
        click(&list, finish.toLatin1().constData());
        QList<QByteArray> expected = savedFiveGroups();
        if (!betaSaved)
            expected.removeAt(1);
        // CANCEL leaves the file byte for byte, so even "07" stays.
        if (finish == u"btnCancel")
            QCOMPARE(readFile(env->groupFile()), fiveGroups);
        else
            QCOMPARE(lines(readFile(env->groupFile())), expected);
        // The signal is emitted once after SAVE and after CANCEL alike.
        QCOMPARE(tree.size(), 1);
    }

    void editRulesAndDeleteWithoutSelectionDoNothing()
    {
        QVERIFY(writeFile(env->groupFile(), fiveGroups));
        frmPathMain list;
        list.show();
        // Any dialog that opens is rejected at once, so a wrongly opened dialog is counted instead
        // of blocking the test.
        WhenOpen<QDialog> anyDialog([](QDialog *dialog) { dialog->reject(); });
        click(&list, "btnEdit");
        click(&list, "btnRules");
        click(&list, "btnDelete");
        // With no row selected, EDIT, RULES and DELETE open nothing and ask nothing.
        QCOMPARE(anyDialog.opened, 0);
        QVERIFY(boxes->seen.isEmpty());
        QCOMPARE(child<QTreeView>(&list, "ListView1")->model()->rowCount(), 5);
    }

    void addFromList_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("then save") << true;
        QTest::newRow("then window frame") << false;
    }

    // ADD hands its group to the list as the last row; only SAVE writes it.
    void addFromList()
    {
        QFETCH(bool, save);
        QVERIFY(writeFile(env->groupFile(), fiveGroups));
        frmPathMain list;
        QSignalSpy tree(&list, &frmPathMain::groupTreeChanged);
        list.show();
        WhenOpen<frmPathAdd> add([](frmPathAdd *dialog) {
            type(dialog, "txtName", QStringLiteral("Zeta"));
            type(dialog, "txtKey", QStringLiteral("Z"));
            type(dialog, "txtPath", QStringLiteral("/srv/z"));
            click(dialog, "btnOK");
        });
        click(&list, "btnAdd");
        QCOMPARE(add.opened, 1);
        // The added group shows at once as a sixth row.
        QCOMPARE(child<QTreeView>(&list, "ListView1")->model()->rowCount(), 6);

        if (save)
            click(&list, "btnClose");
        else
            list.close();
        // The signal is emitted once whether the list is saved or closed by its frame.
        QCOMPARE(tree.size(), 1);
        QCOMPARE(readFile(env->groupFile()),
                 save ? QByteArray(savedFiveGroups().join('\n') + "\n\"Zeta\",\"/srv/z/\",\"Z\",\"2\"\r\n")
                      : fiveGroups);
    }

    // A table cut inside a line is shown as far as it reads, with the error,
    // and SAVE stays off so that the file is not cut down further.
    void unreadableTableIsNotSaved()
    {
        // The file ends after Zeta's second field, with no line break.
        const QByteArray cut = fiveGroups + "\"Zeta\",\"/srv/z/\"";
        QVERIFY(writeFile(env->groupFile(), cut));
        frmPathMain list;
        QCOMPARE(boxes->seen.size(), 1);
        // The error shows a number, then " -- ", then its text.
        QCOMPARE(boxes->seen.first().text, QStringLiteral("62 -- Input past end of file"));
        // The five whole lines are still shown; the cut one is left out.
        QCOMPARE(child<QTreeView>(&list, "ListView1")->model()->rowCount(), 5);
        // SAVE is off, so the list cannot write a table that was only partly read.
        QVERIFY(!child<QPushButton>(&list, "btnClose")->isEnabled());
        list.show();
        click(&list, "btnCancel");
        QCOMPARE(readFile(env->groupFile()), cut);
    }

    // When the table cannot be written, its error is shown and the dialog
    // stays open with what the user entered.
    void writeFailureKeepsDialogsOpen()
    {
        // A file where the table's folder should be: nothing can be written.
        QVERIFY(writeFile(env->configDir() + QStringLiteral("/System"), "not a folder"));

        // The list reads no table here, yet SAVE still tries to write one.
        frmPathMain list;
        QSignalSpy tree(&list, &frmPathMain::groupTreeChanged);
        list.show();
        click(&list, "btnClose");
        QCOMPARE(boxes->seen.size(), 1);
        // The write error shows as "76 -- Path not found".
        QCOMPARE(boxes->seen.last().text, QStringLiteral("76 -- Path not found"));
        // On a failed write the list stays open and no rebuild is asked for.
        QVERIFY(list.isVisible());
        QCOMPARE(tree.size(), 0);

        frmPathAddPopUp popUp;
        QSignalSpy popUpTree(&popUp, &frmPathAddPopUp::groupTreeChanged);
        popUp.show();
        type(&popUp, "txtName", QStringLiteral("n"));
        type(&popUp, "txtKey", QStringLiteral("k"));
        type(&popUp, "txtPath", QStringLiteral("/srv/x"));
        click(&popUp, "btnOK");
        QCOMPARE(boxes->seen.size(), 2);
        QCOMPARE(boxes->seen.last().text, QStringLiteral("76 -- Path not found"));
        QVERIFY(popUp.isVisible());
        // The pop-up dialog also keeps the values the user typed.
        QCOMPARE(child<QLineEdit>(&popUp, "txtName")->text(), QStringLiteral("n"));
        QCOMPARE(popUpTree.size(), 0);
    }
};

QTEST_MAIN(TestGroupDialogs)
#include "tst_groupdialogs.moc"
