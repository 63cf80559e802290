// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lock/frmSecret.h"

#include "ui/lock/frmPassword.h"
#include "ui/common/Icons.h"
#include "ui/common/LongWork.h"
#include "ui/common/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace sweepora {
namespace {

const QString lockFilesTitle = QStringLiteral("Lock Files");

} // namespace

// The window is a fixed-size client area laid out in absolute twips, a File menu that mirrors its
// commands, and the format choice below; Form_Load then sets the starting state.
frmSecret::frmSecret(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSecret"));
    setWindowTitle(lockFilesTitle);
    setWindowIcon(toolbarIcon(QStringLiteral("Lock")));

    // The client area below the menu, laid out in twips.
    auto *client = new QWidget(this);
    // twipsToPixelsX serves both axes here, heights included.
    const auto twips = [this](double value) { return twipsToPixelsX(this, value); };
    // Every button is 1215 by 855 twips at the same top of 600; the lefts 360, 1620, 2880 and 4140
    // step by 1260, leaving 45 twips between buttons, and the last ends at 5355, inside the client
    // width of 5655.
    const auto button = [&](const char *name, const QString &text, const QString &tip, const char *picture,
                            double left) {
        auto *b = new QToolButton(client);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setIcon(lockWindowIcon(QLatin1String(picture)));
        b->setIconSize(QSize(twips(480), twips(480)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setGeometry(twips(left), twips(600), twips(1215), twips(855));
        return b;
    };
    Command1 = button("Command1", QStringLiteral("E&xit"), QStringLiteral("Goodbye!"), "Exit", 4140);
    txtFile = new QLineEdit(client);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setAccessibleName(QStringLiteral("File Path"));
    txtFile->setGeometry(twips(1080), twips(120), twips(4515), twips(315));
    // An Alt key chord that no enabled command takes (the access key of a
    // command not offered now) must not type its letter into the path.
    txtFile->installEventFilter(this);
    cmdDecipher = button("cmdDecipher", QStringLiteral("&Unlock"), QStringLiteral("Make this file readable"),
                         "Unlock", 2880);
    cmdEncipher = button("cmdEncipher", QStringLiteral("&Lock"), QStringLiteral("Make this file unreadable"),
                         "Lock", 1620);
    cmdBrowse = button("cmdBrowse", QStringLiteral("&Browse"), QStringLiteral("Look for a file"), "Browse", 360);
    Label1 = new QLabel(QStringLiteral("File Path:"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(txtFile);
    Label1->setGeometry(twips(120), twips(120), twips(960), twips(315));
    client->setFixedSize(twips(5655), twips(1605));
    // This chain ends at Command1; the lines after the format box re-route it through
    // chkCompatible.
    setTabOrder(txtFile, cmdBrowse);
    setTabOrder(cmdBrowse, cmdEncipher);
    setTabOrder(cmdEncipher, cmdDecipher);
    setTabOrder(cmdDecipher, Command1);

    auto *menuBar = new QMenuBar(this);
    auto *mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    const auto item = [&](const char *name, const QString &text) {
        QAction *action = mnuFile->addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    mnuFileBrowse = item("mnuFileBrowse", QStringLiteral("&Browse"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuBartwo"));
    mnuFileEncipher = item("mnuFileEncipher", QStringLiteral("&Lock"));
    mnuFileDecipher = item("mnuFileDecipher", QStringLiteral("&Unlock"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileBar"));
    mnuFileExit = item("mnuFileExit", QStringLiteral("E&xit"));

    // The format: sealed unless the user asks for the weak one, and what
    // each protects.
    auto *formats = new QWidget(this);
    auto *formatLayout = new QVBoxLayout(formats);
    formatLayout->setContentsMargins(twips(120), 0, twips(120), twips(120));
    chkCompatible = new QCheckBox(QStringLiteral("&Compatible with older versions (weak)"), formats);
    chkCompatible->setObjectName(QStringLiteral("chkCompatible"));
    lblWeak = new QLabel(QStringLiteral("Anyone can read such a file without the password."), formats);
    lblWeak->setObjectName(QStringLiteral("lblWeak"));
    lblWeak->setStyleSheet(QStringLiteral("color: #b00000"));
    // Beside the box, under it for want of width; its room is kept while it
    // is hidden, so the window keeps its size.
    QSizePolicy keepRoom = lblWeak->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblWeak->setSizePolicy(keepRoom);
    lblWeak->setIndent(twips(300));
    lblWeak->setVisible(false);
    formatLayout->addWidget(chkCompatible);
    formatLayout->addWidget(lblWeak);
    auto *lblFormats = new QLabel(
        QStringLiteral("Locking encrypts the file, so that nothing of its content can be read without the password "
                       "and any change to it is found. The compatible format only hides the content from a glance."),
        formats);
    lblFormats->setObjectName(QStringLiteral("lblFormats"));
    lblFormats->setWordWrap(true);
    // The text is as wide as the client less two 120-twip margins, and its height is fixed from
    // heightForWidth so that the fixed-size layout reserves every wrapped line.
    lblFormats->setFixedWidth(client->width() - twips(240));
    lblFormats->setFixedHeight(lblFormats->heightForWidth(lblFormats->width()));
    formatLayout->addWidget(lblFormats);
    // The warning shows exactly while the box is checked.
    connect(chkCompatible, &QCheckBox::toggled, lblWeak, &QWidget::setVisible);
    // cmdDecipher now leads to chkCompatible instead of Command1, placing the check box last
    // before Exit.
    setTabOrder(cmdDecipher, chkCompatible);
    setTabOrder(chkCompatible, Command1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);
    layout->addWidget(formats);
    // The window takes its size hint and cannot be resized, so it follows the client's fixed size
    // plus the menu and format rows.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QAbstractButton::clicked, this, &frmSecret::Command1_Click);
    connect(cmdBrowse, &QAbstractButton::clicked, this, &frmSecret::cmdBrowse_Click);
    connect(cmdEncipher, &QAbstractButton::clicked, this, &frmSecret::cmdEncipher_Click);
    connect(cmdDecipher, &QAbstractButton::clicked, this, &frmSecret::cmdDecipher_Click);
    connect(txtFile, &QLineEdit::textChanged, this, &frmSecret::txtFile_Change);
    connect(mnuFileBrowse, &QAction::triggered, this, &frmSecret::mnuFileBrowse_Click);
    connect(mnuFileEncipher, &QAction::triggered, this, &frmSecret::mnuFileEncipher_Click);
    connect(mnuFileDecipher, &QAction::triggered, this, &frmSecret::mnuFileDecipher_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmSecret::mnuFileExit_Click);

    Form_Load();
}

void frmSecret::Form_Load()
{
    // The size is settled before centring, so the window is centred at its final size.
    adjustSize();
    centreOnScreen(this);
    // Both commands start disabled until a path names a file.
    offer(false, false);
    txtFile->clear();
    // The window opens ready for a path, not on Exit (where Enter would
    // close it).
    txtFile->setFocus();
}

bool frmSecret::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFile && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Alt among Alt, Ctrl and Meta counts, Shift aside, and only a key that would type
        // text: Alt+Shift+U is swallowed too, while a bare Alt press or Alt+arrow is not.
        const Qt::KeyboardModifiers chord = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        if (chord == Qt::AltModifier && !key->text().isEmpty()) {
            // The beep tells the user the chord did nothing; returning true keeps the letter out
            // of the path.
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSecret::offer(bool lockOffered, bool unlockOffered)
{
    // Each command's button and menu item are kept in the same state.
    cmdEncipher->setEnabled(lockOffered);
    mnuFileEncipher->setEnabled(lockOffered);
    cmdDecipher->setEnabled(unlockOffered);
    mnuFileDecipher->setEnabled(unlockOffered);
}

void frmSecret::cmdBrowse_Click()
{
    QFileDialog cdlOne(this, QStringLiteral("Open"));
    cdlOne.setObjectName(QStringLiteral("cdlOne"));
    cdlOne.setFileMode(QFileDialog::ExistingFile);
    cdlOne.setNameFilters({QStringLiteral("All files (*)"), QStringLiteral("Text files (*.txt)")});
    // The browser starts in the folder of the path typed so far, even when that file does not
    // exist.
    if (!txtFile->text().isEmpty())
        cdlOne.setDirectory(QFileInfo(txtFile->text()).absolutePath());
    if (cdlOne.exec() != QDialog::Accepted || cdlOne.selectedFiles().isEmpty())
        return;
    // Setting the text runs txtFile_Change, which inspects the chosen file and offers the fitting
    // command.
    txtFile->setText(cdlOne.selectedFiles().constFirst());
}

void frmSecret::txtFile_Change()
{
    // Runs on every change of the path, keystroke by keystroke.
    const lock::PathInspection inspection = lock::inspectPath(txtFile->text());
    if (inspection.kind == lock::PathKind::NoFile) {
        // With no file, both commands are off and LockHeader keeps its earlier value.
        offer(false, false);
        return;
    }
    LockHeader = inspection.header;
    const bool locked = inspection.kind == lock::PathKind::Locked;
    // A locked file offers only Unlock; any other kind of file offers only Lock.
    offer(!locked, locked);
}

void frmSecret::cmdEncipher_Click()
{
    run(lock::LockCommand::Lock);
}

void frmSecret::cmdDecipher_Click()
{
    run(lock::LockCommand::Unlock);
}

void frmSecret::run(lock::LockCommand command)
{
    LockPassword = frmPassword::ask(this);
    // Empty means the password dialog was closed, or confirmed with two empty boxes; both stop
    // here.
    if (LockPassword.isEmpty())
        return;
    // The check uses the header read when the file was inspected; a sealed
    // file's password is known only by unlocking it.
    if (command == lock::LockCommand::Unlock && lock::lockedFormat(LockHeader) == lock::LockFormat::Compatible
        && !lock::passwordFitsHeader(LockPassword, LockHeader)) {
        showMessage({lock::LockResult::WrongPassword, QStringLiteral("Sorry, password incorrect for this file.")});
        return;
    }

    const QString path = txtFile->text();
    lock::LockResult result;
    // While the work runs, m_busy blocks closing and Browse, Lock and Unlock are all off;
    // txtFile_Change afterwards turns the commands on again to match the file as it now is.
    m_busy = true;
    cmdBrowse->setEnabled(false);
    offer(false, false);
    const QString password = LockPassword;
    // The format is read from the check box at the moment of the run and is passed with either
    // command.
    const lock::LockFormat format = chkCompatible->isChecked() ? lock::LockFormat::Compatible : lock::LockFormat::Sealed;
    result = runLongWork([&] { return lock::runLockCommand(command, path, password, {}, format); });
    txtFile_Change();
    cmdBrowse->setEnabled(true);
    m_busy = false;
    // The title shows the path after every run, successful or not.
    setWindowTitle(path);
    // A failure is reported; a successful unlock of a compatible-format file leads on to the offer
    // to lock it again.
    if (!result.ok())
        showMessage(result);
    else if (command == lock::LockCommand::Unlock && result.format == lock::LockFormat::Compatible)
        offerSealing(path, password);
}

void frmSecret::offerSealing(const QString &path, const QString &password)
{
    QMessageBox question(QMessageBox::Question, lockFilesTitle,
                         QStringLiteral("This file was locked in the compatible format, which anyone can read without "
                                        "the password. Lock it again with the same password, encrypted?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("sealAgain"));
    question.setDefaultButton(QMessageBox::Yes);
    // Only an explicit Yes locks again; No or closing the box leaves the file unlocked.
    if (question.exec() != QMessageBox::Yes)
        return;
    // The same busy guard as run(): closing and the commands stay blocked until lockFile returns,
    // and the file is inspected again afterwards.
    m_busy = true;
    cmdBrowse->setEnabled(false);
    offer(false, false);
    const lock::LockResult result = runLongWork([&] { return lock::lockFile(path, password); });
    txtFile_Change();
    cmdBrowse->setEnabled(true);
    m_busy = false;
    if (!result.ok())
        showMessage(result);
}

void frmSecret::showMessage(const lock::LockResult &result)
{
    // Failed gives a critical icon; any other status, such as WrongPassword, gives a warning.
    const QMessageBox::Icon icon = result.status == lock::LockResult::Failed ? QMessageBox::Critical
                                                                              : QMessageBox::Warning;
    QMessageBox box(icon, lockFilesTitle, result.message, QMessageBox::Ok, this);
    box.exec();
}

void frmSecret::Command1_Click()
{
    // Exit goes through close(), so closeEvent can refuse it during a run.
    mnuFileExit_Click();
}

void frmSecret::mnuFileBrowse_Click()
{
    cmdBrowse_Click();
}

void frmSecret::mnuFileEncipher_Click()
{
    cmdEncipher_Click();
}

void frmSecret::mnuFileDecipher_Click()
{
    cmdDecipher_Click();
}

void frmSecret::mnuFileExit_Click()
{
    close();
}

void frmSecret::closeEvent(QCloseEvent *event)
{
    // A run in progress finishes before the window may close.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmSecret::keyPressEvent(QKeyEvent *event)
{
    // The window closes by Exit or its frame; Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Shows a new lock window modally; exec() returns only after it has closed, and the window is
// destroyed on return.
void openLockWindow(QWidget *parent)
{
    frmSecret window(parent);
    window.exec();
}

} // namespace sweepora
