// SPDX-License-Identifier: GPL-3.0-or-later
// The lock window and the password dialog: the command states the path box
// sets, Lock and Unlock through the password dialog, and the messages. The
// windows' questions are answered by the test as a user would.

#include "lock/LockedFile.h"
#include "ui/lock/frmPassword.h"
#include "ui/lock/frmSecret.h"

#include "TestEnv.h"
#include "ui/common/Icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Waits for the next modal window of type T to come up, then runs `act` on
// it (from inside that window's own event loop). Gives up after 60 s (a loaded machine can be slow to show it).
template<typename T>
void whenShown(std::function<void(T *)> act)
{
    // The timer and the elapsed clock live on the heap because whenShown returns at once, before
    // the window appears. The lambda holds both from then on and frees them when it stops.
    auto *timer = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    // Each tick, every 10 ms, looks at the active modal widget. Ticks are delivered by the modal
    // window's own event loop, so the check runs while the click that opened the window is still
    // blocked in it.
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, act] {
        T *window = qobject_cast<T *>(QApplication::activeModalWidget());
        // Until 60000 ms have passed, a missing window, or a modal window of another type, just
        // waits for the next tick. After that the timer stops even with no window, and act is
        // never called.
        if (!window && elapsed->elapsed() < 60000)
            return;
        // Stopping before act means no later tick can fire while act runs, even if act spins the
        // event loop with key clicks or further dialogs.
        timer->stop();
        // deleteLater rather than delete, since the timer is still emitting the signal whose slot
        // is running here.
        timer->deleteLater();
        delete elapsed;
        if (window)
            act(window);
    });
    // Callers arm the watcher before their click, because the click blocks in the modal window's
    // exec() until this timer's act has closed it.
    timer->start(10);
}

// What a message box showed.
struct Shown
{
    // Compared in the tests with the lock window's own title, "Lock Files".
    QString title;
    QString text;
    // Stays NoIcon if no box was answered.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box with OK and records it in `shown`.
void answerMessage(Shown *shown)
{
    // The box is recorded before OK is clicked, since the click closes it. `shown` must outlive
    // the caller's click, which is why callers pass a local that lives until then.
    whenShown<QMessageBox>([shown](QMessageBox *box) {
        *shown = {box->windowTitle(), box->text(), box->icon()};
        // Clicking OK ends the box's exec(), which hands control back to the window's command that
        // raised it.
        box->button(QMessageBox::Ok)->click();
    });
}

// Types the two passwords and confirms with Enter, as a user would.
void answerPassword(const QString &first, const QString &second)
{
    // Return in the first box moves focus to the second box rather than confirming, as
    // lockThenUnlock checks. Return in the second box confirms the dialog.
    whenShown<frmPassword>([first, second](frmPassword *dialog) {
        auto *box1 = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        auto *box2 = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassCheck"));
        QTest::keyClicks(box1, first);
        QTest::keyClick(box1, Qt::Key_Return);
        QTest::keyClicks(box2, second);
        QTest::keyClick(box2, Qt::Key_Return);
    });
}

// Which command the lock window offers. offered() folds the two buttons into one of these, and
// never both at once.
enum class Offered { Nothing, Lock, Unlock };

} // namespace

// init() gives each test slot fresh files and a fresh, shown window. cleanup() destroys the window
// before the environment holding its files.
class TestLockWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Owned here and recreated per test; init() shows it so focus and visibility checks run
    // against a real window.
    std::unique_ptr<frmSecret> window;
    // Built in init() under the environment's folder. plainFile holds plain text, and lockedFile
    // holds bytes the window treats as locked.
    QString folder;
    QString plainFile;
    QString lockedFile;

    // Looks a child up by object name. A missing one aborts the whole run with qFatal, because
    // every later step would otherwise use a null pointer.
    template<typename T>
    T *control(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit *txtFile() const { return control<QLineEdit>("txtFile"); }
    QAbstractButton *button(const char *name) const { return control<QAbstractButton>(name); }
    // findChild searches recursively, so actions held by the File menu are found as well.
    QAction *action(const char *name) const { return control<QAction>(name); }

    // Reads both buttons, checks the menu items agree with them, and folds the pair into one
    // value. For example, Lock enabled and Unlock disabled gives Offered::Lock; both enabled
    // aborts.
    Offered offered() const
    {
        const bool lock = button("cmdEncipher")->isEnabled();
        const bool unlock = button("cmdDecipher")->isEnabled();
        // Menu items and buttons always agree; at most one command is offered.
        if (action("mnuFileEncipher")->isEnabled() != lock || action("mnuFileDecipher")->isEnabled() != unlock
            || (lock && unlock))
            qFatal("inconsistent command state");
        return lock ? Offered::Lock : unlock ? Offered::Unlock : Offered::Nothing;
    }

private slots:
    // Qt Test runs init before each test slot, so every test starts from the same two files and a
    // new window with an empty path.
    void init()
    {
        env = std::make_unique<TestEnv>();
        folder = env->makeDir(QStringLiteral("files"));
        plainFile = folder + QStringLiteral("/notes.txt");
        lockedFile = folder + QStringLiteral("/locked.txt");
        QVERIFY(writeFile(plainFile, "Hello, World!"));
        // These are the same bytes compatibleFormat expects after locking "Hello, World!" with
        // "abc" in the compatible format. So this is a locked file that unlocks to that text with
        // "abc".
        QVERIFY(writeFile(lockedFile, QByteArray::fromHex("5b5365637265745d34464443423730380d0a424c4a57792c20665963377721")));
        window = std::make_unique<frmSecret>();
        window->show();
    }

    // The window goes first, while the files it may point at still exist.
    void cleanup()
    {
        window.reset();
        env.reset();
    }

    // The fresh window has an empty path, nothing offered and Browse enabled. The test then checks
    // the texts, tips and icons of the four buttons, and the File menu's exact order.
    void opening()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Lock Files"));
        QCOMPARE(txtFile()->text(), QString());
        QCOMPARE(offered(), Offered::Nothing);
        QVERIFY(button("cmdBrowse")->isEnabled());
        const QList<std::array<QString, 3>> buttons = {
            {"cmdBrowse", "&Browse", "Look for a file"},
            {"cmdEncipher", "&Lock", "Make this file unreadable"},
            {"cmdDecipher", "&Unlock", "Make this file readable"},
            {"Command1", "E&xit", "Goodbye!"},
        };
        // Starting at -1 lets the first button pass at any x of 0 or more; each later button must
        // sit strictly to the right.
        int lastLeft = -1;
        for (const auto &[name, text, tip] : buttons) {
            QAbstractButton *b = button(name.toLatin1().constData());
            QCOMPARE(b->text(), text);
            QCOMPARE(b->toolTip(), tip);
            QVERIFY(!b->icon().isNull());
            QVERIFY(b->x() > lastLeft); // one row, left to right
            lastLeft = b->x();
        }
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("File Path:"));

        auto *menu = control<QMenu>("mnuFile");
        QCOMPARE(menu->title(), QStringLiteral("&File"));
        QStringList items;
        // Each entry is objectName=text, or objectName=- for a separator, so one comparison checks
        // order, names and separators together.
        for (QAction *a : menu->actions())
            items << a->objectName() + u'=' + (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"mnuFileBrowse=&Browse", "mnuBartwo=-", "mnuFileEncipher=&Lock",
                                     "mnuFileDecipher=&Unlock", "mnuFileBar=-", "mnuFileExit=E&xit"}));
    }

    void keyboard_data()
    {
        // One row per value of Offered. The path is relative to folder, and an empty path leaves
        // the box empty.
        QTest::addColumn<QString>("path");
        QTest::newRow("nothing offered") << QString();
        QTest::newRow("Lock offered, Unlock not") << QStringLiteral("notes.txt");
        QTest::newRow("Unlock offered, Lock not") << QStringLiteral("locked.txt");
    }

    void keyboard()
    {
        QFETCH(QString, path);
        // The window opens ready for a path, not on Exit.
        QCOMPARE(window->focusWidget(), static_cast<QWidget *>(txtFile()));
        if (!path.isEmpty())
            txtFile()->setText(folder + u'/' + path);
        const QString before = txtFile()->text();
        const bool lockOffered = button("cmdEncipher")->isEnabled();
        const bool unlockOffered = button("cmdDecipher")->isEnabled();

        // The access keys of commands not offered type nothing into the path.
        if (!unlockOffered)
            QTest::keyClick(txtFile(), Qt::Key_U, Qt::AltModifier);
        // Keys of offered commands are not pressed, since Alt with the letter after & would start
        // that command and open an unanswered password dialog.
        if (!lockOffered)
            QTest::keyClick(txtFile(), Qt::Key_L, Qt::AltModifier);
        QCOMPARE(txtFile()->text(), before);
        // The state read before the keys must still hold, so neither key changed the text or the
        // offer.
        QCOMPARE(int(offered()), int(lockOffered ? Offered::Lock : unlockOffered ? Offered::Unlock : Offered::Nothing));

        // Enter in the path box does not close the window.
        QTest::keyClick(txtFile(), Qt::Key_Return);
        // The window is still visible and the text is unchanged, so Return has no default button
        // to trigger here.
        QVERIFY(window->isVisible());
        QCOMPARE(txtFile()->text(), before);
    }

    // Each button's picture must equal, pixel for pixel at 32 px, the icon lockWindowIcon returns
    // for its key.
    void buttonPicturesAreTheProducts()
    {
        const QList<std::pair<const char *, QString>> buttons = {
            {"cmdBrowse", "Browse"}, {"cmdEncipher", "Lock"}, {"cmdDecipher", "Unlock"}, {"Command1", "Exit"}};
        for (const auto &[name, key] : buttons) {
            const QIcon own = lockWindowIcon(key);
            // A null icon would give two null images that compare equal, so that case is ruled out
            // first.
            QVERIFY(!own.isNull());
            QCOMPARE(button(name)->icon().pixmap(32).toImage(), own.pixmap(32).toImage());
        }
    }

    // Typing a path character by character offers a command only while the
    // text names a file; deleting a character takes it away again.
    void commandStatesWhileTyping_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("offeredAtEnd");
        QTest::newRow("plain file") << "notes.txt" << int(Offered::Lock);
        QTest::newRow("locked file") << "locked.txt" << int(Offered::Unlock);
        // The file holds plain text but begins with "[Secret]", and Unlock is still offered. So
        // the offer follows the file's opening bytes, not whether it can really be unlocked.
        QTest::newRow("plain file that begins with the marker") << "marker.txt" << int(Offered::Unlock);
        // A folder made in the test itself: an existing path that is not a file offers nothing.
        QTest::newRow("folder") << "sub" << int(Offered::Nothing);
        QTest::newRow("missing file") << "nothing.txt" << int(Offered::Nothing);
    }

    void commandStatesWhileTyping()
    {
        QFETCH(QString, name);
        QFETCH(int, offeredAtEnd);
        // Both extras are made for every row, so each name in the data exists, except nothing.txt,
        // when it is typed.
        QVERIFY(writeFile(folder + QStringLiteral("/marker.txt"), "[Secret] plain text"));
        QDir(folder).mkdir(QStringLiteral("sub"));
        const QString path = folder + u'/' + name;
        // Every prefix is checked, including the folder path itself, which offers nothing just
        // like sub. For notes.txt, "…/notes.tx" offers nothing, and only the full path offers
        // offeredAtEnd.
        for (const QChar c : path) {
            QTest::keyClicks(txtFile(), QString(c));
            const bool complete = txtFile()->text() == path;
            QCOMPARE(int(offered()), complete ? offeredAtEnd : int(Offered::Nothing));
        }
        // Removing the last character makes the text name no file again. Retyping it restores the
        // offer, so the state follows each edit rather than sticking.
        QTest::keyClick(txtFile(), Qt::Key_Backspace);
        QCOMPARE(offered(), Offered::Nothing);
        QTest::keyClicks(txtFile(), path.right(1));
        QCOMPARE(int(offered()), offeredAtEnd);
        // clear() counts as an edit too and withdraws the offer.
        txtFile()->clear();
        QCOMPARE(offered(), Offered::Nothing);
    }

    void lockThenUnlock()
    {
        txtFile()->setText(plainFile);
        QCOMPARE(offered(), Offered::Lock);

        // Set inside the dialog's event loop and checked after click() returns, because a failing
        // QCOMPARE inside the lambda only returns from the lambda.
        bool focusMoved = false;
        whenShown<frmPassword>([&focusMoved](frmPassword *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Password Verification"));
            auto *box1 = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
            auto *box2 = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassCheck"));
            QCOMPARE(dialog->focusWidget(), box1);
            QCOMPARE(box1->echoMode(), QLineEdit::Password);
            QTest::keyClicks(box1, QStringLiteral("abc"));
            QTest::keyClick(box1, Qt::Key_Return);
            // True only if Return in the first box kept its text and moved focus to the second
            // box.
            focusMoved = dialog->focusWidget() == box2 && box1->text() == QLatin1String("abc");
            QTest::keyClicks(box2, QStringLiteral("abc"));
            QTest::keyClick(box2, Qt::Key_Return);
        });
        // click() returns only after the dialog has closed and the lock has run.
        button("cmdEncipher")->click();
        QVERIFY(focusMoved);
        // A default-format lock begins with this header, and afterwards the title shows the path
        // just worked on.
        QVERIFY(readFile(plainFile).startsWith("[Secret]Sealed01\r\n"));
        QCOMPARE(window->windowTitle(), plainFile);
        QCOMPARE(offered(), Offered::Unlock);
        QVERIFY(button("cmdBrowse")->isEnabled());

        // Unlock is offered for the same path without choosing it again.
        answerPassword(QStringLiteral("abc"), QStringLiteral("abc"));
        // The menu item runs the same command as the button.
        action("mnuFileDecipher")->trigger();
        QCOMPARE(readFile(plainFile), QByteArray("Hello, World!"));
        QCOMPARE(window->windowTitle(), plainFile);
        QCOMPARE(offered(), Offered::Lock);
        QVERIFY(button("cmdBrowse")->isEnabled());
    }

    // The weak format only when asked for, with its warning beside the box;
    // what each format protects is said under it.
    void compatibleFormat()
    {
        auto *box = control<QCheckBox>("chkCompatible");
        auto *warning = control<QLabel>("lblWeak");
        QCOMPARE(box->text(), QStringLiteral("&Compatible with older versions (weak)"));
        QVERIFY(!box->isChecked());
        QVERIFY(!warning->isVisible());
        QVERIFY(control<QLabel>("lblFormats")->text().contains(QLatin1String("any change to it is found")));
        // Showing the warning must not resize the window.
        const QSize before = window->size();
        box->click();
        QVERIFY(warning->isVisible());
        QCOMPARE(window->size(), before);
        QCOMPARE(warning->text(), QStringLiteral("Anyone can read such a file without the password."));

        txtFile()->setText(plainFile);
        answerPassword(QStringLiteral("abc"), QStringLiteral("abc"));
        button("cmdEncipher")->click();
        // With the box ticked, the result equals lockedFile's content byte for byte. The same text
        // and password give the same bytes, with nothing random in this format.
        QCOMPARE(readFile(plainFile), QByteArray::fromHex("5b5365637265745d34464443423730380d0a424c4a57792c20665963377721"));
        // Unticking hides the warning again.
        box->click();
        QVERIFY(!warning->isVisible());
    }

    // After unlocking a file of the compatible format, the window offers to
    // lock it again, sealed, with the same password.
    void offersToSealAgain_data()
    {
        // Whether the question to lock again is answered Yes or No.
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }

    void offersToSealAgain()
    {
        QFETCH(bool, accept);
        txtFile()->setText(lockedFile);
        QString asked;
        answerPassword(QStringLiteral("abc"), QStringLiteral("abc"));
        // Both watchers poll at once, and each acts only on a window of its own type. So the
        // password dialog and the question are each answered when they come up.
        whenShown<QMessageBox>([&asked, accept](QMessageBox *box) {
            asked = box->text();
            box->button(accept ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        button("cmdDecipher")->click();
        QVERIFY(asked.contains(QLatin1String("Lock it again")));
        if (accept) {
            QVERIFY(readFile(lockedFile).startsWith("[Secret]Sealed01\r\n"));
            QCOMPARE(offered(), Offered::Unlock);
            // Accepting locks the file again in the sealed format with the same password.
            // Unlocking it here with "abc" must succeed and restore the text checked below.
            QVERIFY(lock::unlockFile(lockedFile, u"abc").ok());
        } else {
            QCOMPARE(offered(), Offered::Lock);
        }
        // Both rows end with the plain text. A declined row leaves the unlocked file, and an
        // accepted row has just been unlocked again above.
        QCOMPARE(readFile(lockedFile), QByteArray("Hello, World!"));

        // A sealed file unlocked: nothing is offered afterwards.
        QVERIFY(lock::lockFile(lockedFile, u"abc").ok());
        // Switching the path away and back makes the window inspect the file afresh, since it was
        // changed on disk behind the window's back.
        txtFile()->setText(plainFile);
        txtFile()->setText(lockedFile);
        asked.clear();
        answerPassword(QStringLiteral("abc"), QStringLiteral("abc"));
        // No answer to a question is prepared here, as none is expected after unlocking a sealed
        // file.
        button("cmdDecipher")->click();
        QCOMPARE(readFile(lockedFile), QByteArray("Hello, World!"));
        QCOMPARE(offered(), Offered::Lock);
    }

    // A sealed file's password is tried by unlocking: a wrong one gives the
    // same message, the file unchanged.
    void wrongPasswordSealed()
    {
        QVERIFY(lock::lockFile(plainFile, u"abc").ok());
        const QByteArray sealed = readFile(plainFile);
        txtFile()->setText(plainFile);
        Shown shown;
        // The same wrong password twice, so the dialog accepts it and the error comes from the
        // unlock itself.
        answerPassword(QStringLiteral("abd"), QStringLiteral("abd"));
        answerMessage(&shown);
        button("cmdDecipher")->click();
        QCOMPARE(shown.text, QStringLiteral("Sorry, password incorrect for this file."));
        // The sealed bytes are untouched and Unlock stays offered.
        QCOMPARE(readFile(plainFile), sealed);
        QCOMPARE(offered(), Offered::Unlock);
    }

    void passwordsDiffer()
    {
        txtFile()->setText(plainFile);
        Shown shown;
        bool stayedOpen = false;
        whenShown<frmPassword>([&](frmPassword *dialog) {
            auto *box1 = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
            auto *box2 = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassCheck"));
            // Set without key events. The texts differ only in case, so the comparison is
            // case-sensitive.
            box1->setText(QStringLiteral("abc"));
            box2->setText(QStringLiteral("ABC"));
            // Armed inside the dialog's loop, just before the confirming click that raises the
            // warning.
            answerMessage(&shown);
            dialog->findChild<QAbstractButton *>(QStringLiteral("Command1"))->click();
            // After the warning the dialog is still open with both texts kept, so the user can
            // correct them.
            stayedOpen = dialog->isVisible() && box1->text() == QLatin1String("abc")
                      && box2->text() == QLatin1String("ABC");
            // Closing by the frame gives no password, so nothing is locked.
            dialog->close(); // by its frame: no password
        });
        button("cmdEncipher")->click();
        QVERIFY(stayedOpen);
        QCOMPARE(shown.title, QStringLiteral("Lock Files"));
        QCOMPARE(shown.text, QStringLiteral("The two passwords are not the same!"));
        QCOMPARE(shown.icon, QMessageBox::Warning);
        QCOMPARE(readFile(plainFile), QByteArray("Hello, World!"));
        // The title stays "Lock Files" when no run happened, unlike after a run, when it shows the
        // path.
        QCOMPARE(window->windowTitle(), QStringLiteral("Lock Files"));
        QCOMPARE(offered(), Offered::Lock);
    }

    void wrongPassword()
    {
        // Kept to show a wrong password leaves the locked bytes as they were.
        const QByteArray locked = readFile(lockedFile);
        txtFile()->setText(lockedFile);
        QCOMPARE(offered(), Offered::Unlock);
        Shown shown;
        answerPassword(QStringLiteral("abd"), QStringLiteral("abd"));
        answerMessage(&shown);
        button("cmdDecipher")->click();
        QCOMPARE(shown.title, QStringLiteral("Lock Files"));
        QCOMPARE(shown.text, QStringLiteral("Sorry, password incorrect for this file."));
        QCOMPARE(shown.icon, QMessageBox::Warning);
        QCOMPARE(readFile(lockedFile), locked);
        QCOMPARE(window->windowTitle(), QStringLiteral("Lock Files"));
        QCOMPARE(offered(), Offered::Unlock);
    }

    // Closing the dialog, or confirming two empty boxes, changes nothing.
    void noPassword_data()
    {
        QTest::addColumn<bool>("unlock");
        QTest::addColumn<bool>("confirmEmpty");
        QTest::newRow("Lock, dialog closed") << false << false;
        QTest::newRow("Lock, empty boxes") << false << true;
        QTest::newRow("Unlock, dialog closed") << true << false;
        QTest::newRow("Unlock, empty boxes") << true << true;
    }

    void noPassword()
    {
        QFETCH(bool, unlock);
        QFETCH(bool, confirmEmpty);
        // Unlock rows use the locked file and Lock rows the plain one, so the command under test
        // is the one offered.
        const QString path = unlock ? lockedFile : plainFile;
        const QByteArray before = readFile(path);
        txtFile()->setText(path);
        // Command1 is the dialog's confirm button; confirming with both boxes empty must act like
        // closing.
        whenShown<frmPassword>([confirmEmpty](frmPassword *dialog) {
            if (confirmEmpty)
                dialog->findChild<QAbstractButton *>(QStringLiteral("Command1"))->click();
            else
                dialog->close();
        });
        button(unlock ? "cmdDecipher" : "cmdEncipher")->click();
        QCOMPARE(readFile(path), before);
        QCOMPARE(window->windowTitle(), QStringLiteral("Lock Files"));
        // The same command stays offered, and the file and title are unchanged.
        QCOMPARE(offered(), unlock ? Offered::Unlock : Offered::Lock);
    }

    // A run that fails shows what failed, and the window comes back with
    // Browse enabled and the commands set by a new inspection.
    void failedRunComesBack()
    {
        txtFile()->setText(plainFile);
        // Removed after the path was set, so the offer still comes from the earlier inspection and
        // the run itself fails.
        QVERIFY(QFile::remove(plainFile));
        QCOMPARE(offered(), Offered::Lock); // as inspected before the file went
        Shown shown;
        answerPassword(QStringLiteral("abc"), QStringLiteral("abc"));
        answerMessage(&shown);
        button("cmdEncipher")->click();
        QCOMPARE(shown.title, QStringLiteral("Lock Files"));
        // The message names the missing path in quotes.
        QCOMPARE(shown.text, QStringLiteral("No file found at \"%1\".").arg(plainFile));
        QVERIFY(button("cmdBrowse")->isEnabled());
        // The new inspection finds no file, so nothing is offered. The title still shows the path
        // tried, and the run creates no file.
        QCOMPARE(offered(), Offered::Nothing);
        QCOMPARE(window->windowTitle(), plainFile);
        QVERIFY(!QFile::exists(plainFile));
    }

    void browse()
    {
        QStringList filters;
        QString name;
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            name = dialog->objectName();
            filters = dialog->nameFilters();
            // The path is typed into the dialog's name box, as a user may:
            // selectFile() of a path in another folder waits for the
            // dialog's folder model, which a busy machine fills late.
            auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(nameBox);
            nameBox->setText(lockedFile);
            // Through QDialog the call is virtual, so QFileDialog's own accept runs and takes the
            // typed path as the selection.
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
            // A rejected selection would leave the dialog open and block the click below, so it is
            // closed either way.
            if (dialog->isVisible())
                dialog->reject(); // never left open, whatever happened
        });
        button("cmdBrowse")->click();
        QCOMPARE(name, QStringLiteral("cdlOne"));
        // All files come first, so they are the filter shown when the dialog opens.
        QCOMPARE(filters, (QStringList{"All files (*)", "Text files (*.txt)"}));
        QCOMPARE(txtFile()->text(), lockedFile);
        // The chosen path is inspected like a typed one, and lockedFile offers Unlock.
        QCOMPARE(offered(), Offered::Unlock);

        // Cancelling keeps a path typed by hand.
        txtFile()->setText(folder + QStringLiteral("/typed"));
        whenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        action("mnuFileBrowse")->trigger();
        // Cancelling leaves the hand-typed path, and since it names no file nothing is offered.
        QCOMPARE(txtFile()->text(), folder + QStringLiteral("/typed"));
        QCOMPARE(offered(), Offered::Nothing);
    }

    void exitCloses_data()
    {
        // Exit is reached from the button in one row and from the File menu in the other.
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }

    void exitCloses()
    {
        QFETCH(bool, fromMenu);
        QVERIFY(window->isVisible());
        if (fromMenu)
            action("mnuFileExit")->trigger();
        else
            button("Command1")->click();
        // Either route hides the window; cleanup() then destroys it.
        QVERIFY(!window->isVisible());
    }
};

// QTEST_MAIN builds the QApplication the windows need and runs each private slot, with init and
// cleanup around every one.
QTEST_MAIN(TestLockWindow)
#include "tst_lockwindow.moc"
