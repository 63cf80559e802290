// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/groups/frmRules.h"

#include "core/Helpers.h"
#include "core/SizeText.h"
#include "engine/KeepPattern.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/Twips.h"
#include "ui/groups/DialogButton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>

namespace sweepora {
namespace {

// As far as the settings read a minimum age.
constexpr int mostMinimumAgeDays = 1000000;

// The in-place editor of a pattern. Enter ends the editing and goes no
// further: it must not press OK before the pattern is in the list.
class PatternEditor : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // QLineEdit leaves Return and Enter ignored, so they would travel up to the dialog, where
    // btnOK is the default button; accepting them after the base handler keeps the keypress from
    // pressing OK.
    void keyPressEvent(QKeyEvent *event) override
    {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

// Hands each editor it makes to the dialog, which reads its text as it is
// typed.
class PatternDelegate : public QStyledItemDelegate
{
public:
    PatternDelegate(std::function<void(QLineEdit *, const QModelIndex &)> opened, QObject *parent)
        : QStyledItemDelegate(parent), m_opened(std::move(opened))
    {
    }

    // The frameless editor fits inside the row; the callback runs before the editor is returned,
    // so the dialog knows the editor and its row before the first keystroke.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new PatternEditor(parent);
        editor->setObjectName(QStringLiteral("txtPattern"));
        editor->setAccessibleName(QStringLiteral("Keep pattern"));
        editor->setFrame(false);
        m_opened(editor, index);
        return editor;
    }

private:
    std::function<void(QLineEdit *, const QModelIndex &)> m_opened;
};

} // namespace

frmRules::frmRules(const QString &groupName, const GroupRules &rules, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRules"));
    setWindowTitle(QStringLiteral("Group Rules"));
    setModal(true);

    lblGroup = new QLabel(QStringLiteral("Group: ") + groupName, this);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    lblGroup->setTextFormat(Qt::PlainText);

    txtMinimumAge = new QSpinBox(this);
    txtMinimumAge->setObjectName(QStringLiteral("txtMinimumAge"));
    // At 0 the spin box shows "None" instead of "0 days"; a stored value outside 0 to 1000000 is
    // clamped by setValue into that range.
    txtMinimumAge->setRange(0, mostMinimumAgeDays);
    txtMinimumAge->setSuffix(QStringLiteral(" days"));
    txtMinimumAge->setSpecialValueText(QStringLiteral("None"));
    txtMinimumAge->setValue(rules.minimumAgeDays);
    txtMinimumAge->setAccessibleName(QStringLiteral("Minimum age in days"));
    txtMinimumAge->setToolTip(QStringLiteral("Entries changed or read within this many days are left"));
    lblMinimumAge = new QLabel(QStringLiteral("&Minimum age"), this);
    lblMinimumAge->setObjectName(QStringLiteral("lblMinimumAge"));
    lblMinimumAge->setBuddy(txtMinimumAge);

    lstKeep = new QListWidget(this);
    lstKeep->setObjectName(QStringLiteral("lstKeep"));
    lstKeep->setAccessibleName(QStringLiteral("Keep patterns"));
    lstKeep->setToolTip(QStringLiteral("Files and folders that match are left; a folder is left whole"));
    lstKeep->setSelectionMode(QAbstractItemView::SingleSelection);
    lstKeep->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::SelectedClicked);
    // The delegate is a child of lstKeep and is deleted with it; each editor it makes is reported
    // to editorOpened.
    auto *delegate = new PatternDelegate(
        [this](QLineEdit *editor, const QModelIndex &index) { editorOpened(editor, index); }, lstKeep);
    lstKeep->setItemDelegate(delegate);
    // Each stored pattern becomes an editable row exactly as stored; repeats among them are
    // dropped only when rules() reads the list back.
    for (const QString &pattern : rules.keepPatterns) {
        auto *item = new QListWidgetItem(pattern, lstKeep);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    lblKeep = new QLabel(QStringLiteral("&Keep patterns"), this);
    lblKeep->setObjectName(QStringLiteral("lblKeep"));
    lblKeep->setBuddy(lstKeep);

    btnAddPattern = makeDialogButton("btnAddPattern", QStringLiteral("&ADD"), this);
    btnAddPattern->setAccessibleName(QStringLiteral("Add pattern"));
    btnRemovePattern = makeDialogButton("btnRemovePattern", QStringLiteral("&REMOVE"), this);
    btnRemovePattern->setAccessibleName(QStringLiteral("Remove pattern"));

    // What a check finds wrong shows below the control it checks.
    const auto checkLabel = [this](const char *objectName, const QString &accessibleName) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(objectName));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAccessibleName(accessibleName);
        return label;
    };
    lblPatternError = checkLabel("lblPatternError", QStringLiteral("Pattern check"));

    // The limit as formatted for display, or empty for none; rules() compares the trimmed text
    // against this to tell whether the user changed it.
    m_shownLimit = rules.limitBytes ? FormatSize(*rules.limitBytes) : QString();
    txtLimit = new QLineEdit(m_shownLimit, this);
    txtLimit->setObjectName(QStringLiteral("txtLimit"));
    txtLimit->setPlaceholderText(QStringLiteral("None"));
    txtLimit->setAccessibleName(QStringLiteral("Monitoring limit"));
    txtLimit->setToolTip(QStringLiteral("A size such as 500 MB or 2 GB; empty for none"));
    lblLimit = new QLabel(QStringLiteral("Monitoring &limit"), this);
    lblLimit->setObjectName(QStringLiteral("lblLimit"));
    lblLimit->setBuddy(txtLimit);
    lblLimitError = checkLabel("lblLimitError", QStringLiteral("Limit check"));

    m_shownCleanOverLimit = rules.cleanOverLimit;
    chkCleanOverLimit = new QCheckBox(QStringLiteral("&Clean by itself when over its limit"), this);
    chkCleanOverLimit->setObjectName(QStringLiteral("chkCleanOverLimit"));
    chkCleanOverLimit->setChecked(rules.cleanOverLimit);

    btnOK = makeDialogButton("btnOK", QStringLiteral("&OK"), this);
    // Enter anywhere in the dialog presses OK, which is why PatternEditor swallows it during
    // in-place editing.
    btnOK->setDefault(true);
    btnCancel = makeDialogButton("btnCancel", QStringLiteral("&CANCEL"), this);

    auto *patternButtons = new QVBoxLayout;
    patternButtons->addWidget(btnAddPattern);
    patternButtons->addWidget(btnRemovePattern);
    patternButtons->addStretch();
    auto *patterns = new QGridLayout;
    patterns->setContentsMargins(0, 0, 0, 0);
    patterns->addWidget(lstKeep, 0, 0);
    patterns->addLayout(patternButtons, 0, 1);
    patterns->addWidget(lblPatternError, 1, 0, 1, 2);

    m_form = new QFormLayout;
    m_form->addRow(lblMinimumAge, txtMinimumAge);
    m_form->addRow(lblKeep, patterns);
    auto *limit = new QVBoxLayout;
    limit->setContentsMargins(0, 0, 0, 0);
    limit->addWidget(txtLimit);
    limit->addWidget(lblLimitError);
    m_form->addRow(lblLimit, limit);
    m_form->addRow(QString(), chkCleanOverLimit);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblGroup);
    layout->addLayout(m_form, 1);
    layout->addLayout(buttons);

    setTabOrder(txtMinimumAge, lstKeep);
    setTabOrder(lstKeep, btnAddPattern);
    setTabOrder(btnAddPattern, btnRemovePattern);
    setTabOrder(btnRemovePattern, txtLimit);
    setTabOrder(txtLimit, chkCleanOverLimit);
    setTabOrder(chkCleanOverLimit, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnAddPattern, &QPushButton::clicked, this, &frmRules::addPattern);
    connect(btnRemovePattern, &QPushButton::clicked, this, &frmRules::removePattern);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The checks run on every committed row change, every change of the limit text and, through
    // editorOpened, every keystroke in an open pattern editor.
    connect(lstKeep, &QListWidget::itemChanged, this, &frmRules::check);
    connect(txtLimit, &QLineEdit::textChanged, this, &frmRules::check);
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, &frmRules::editorClosed);
    // Remove is enabled only while the list has a current row; it starts disabled because no row
    // is current yet.
    connect(lstKeep, &QListWidget::currentRowChanged, this,
            [this](int row) { btnRemovePattern->setEnabled(row >= 0); });
    btnRemovePattern->setEnabled(false);

    // Run once so the messages and OK reflect the patterns and limit as loaded.
    check();
    resize(twipsToPixelsX(this, 6000), twipsToPixelsX(this, 5400));
    centreOnScreen(this);
    txtMinimumAge->setFocus();
}

QString frmRules::rowText(int row) const
{
    // While an editor is open, its typed text is not yet in the item, so the editor's text stands
    // for that row; the QPointer turns null once the editor is destroyed.
    if (m_editor && m_edited.isValid() && m_edited.row() == row)
        return m_editor->text();
    return lstKeep->item(row)->text();
}

GroupRules frmRules::rules(GroupRules base) const
{
    base.minimumAgeDays = txtMinimumAge->value();
    base.keepPatterns.clear();
    for (int row = 0; row < lstKeep->count(); ++row) {
        const QString text = rowText(row);
        // Rows "*.tmp", "", "*.tmp", "cache" give ["*.tmp", "cache"]: the blank is skipped and the
        // repeat kept once, in first-seen order.
        if (!text.isEmpty() && !base.keepPatterns.contains(text))
            base.keepPatterns.append(text);
    }
    // While the rounded text is left alone the exact stored bytes stay; a changed text that does
    // not parse also leaves base's limit, though OK is disabled in that case.
    if (txtLimit->text().trimmed() != m_shownLimit) {
        const SizeEntry limit = parseSizeEntry(txtLimit->text());
        if (limit.valid)
            base.limitBytes = limit.bytes;
    }
    if (chkCleanOverLimit->isChecked() != m_shownCleanOverLimit)
        base.cleanOverLimit = chkCleanOverLimit->isChecked();
    return base;
}

QString frmRules::limitError() const
{
    // The same parse that rules() uses, so OK is enabled only for a text rules() can take.
    return parseSizeEntry(txtLimit->text()).valid ? QString() : sizeEntryHint();
}

void frmRules::check()
{
    QString error;
    // The loop stops at the first row that gives an error; empty rows are not parsed, and only the
    // message from parse is kept.
    for (int row = 0; row < lstKeep->count() && error.isEmpty(); ++row) {
        const QString text = rowText(row);
        if (!text.isEmpty())
            KeepPattern::parse(text, &error);
    }
    m_error = error;
    lblPatternError->setText(error);
    // A screen reader on the list hears why OK is off.
    lstKeep->setAccessibleDescription(error);
    const QString limitMessage = limitError();
    lblLimitError->setText(limitMessage);
    lblLimitError->setVisible(!limitMessage.isEmpty());
    txtLimit->setAccessibleDescription(limitMessage);
    // OK needs both the patterns and the limit to read.
    btnOK->setEnabled(error.isEmpty() && limitMessage.isEmpty());
}

void frmRules::addPattern()
{
    // The new row is empty and opened for editing at once; if it is left blank, editorClosed
    // removes it again.
    auto *item = new QListWidgetItem(lstKeep);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    lstKeep->setCurrentItem(item);
    lstKeep->setFocus();
    lstKeep->editItem(item);
}

void frmRules::removePattern()
{
    const int row = lstKeep->currentRow();
    if (row < 0)
        return;
    // takeItem gives up the list's ownership of the item, so it is deleted here.
    delete lstKeep->takeItem(row);
    check();
}

void frmRules::editorOpened(QLineEdit *editor, const QModelIndex &index)
{
    m_editor = editor;
    m_edited = index;
    // textEdited fires on typing, not on programmatic changes; the connection ends when the editor
    // is destroyed.
    connect(editor, &QLineEdit::textEdited, this, &frmRules::check);
}

void frmRules::editorClosed()
{
    // The editor is forgotten first, so rowText reads the committed items from here on.
    m_editor = nullptr;
    m_edited = QPersistentModelIndex();
    // A row left blank holds no pattern.
    for (int row = lstKeep->count() - 1; row >= 0; --row) {
        if (lstKeep->item(row)->text().isEmpty())
            delete lstKeep->takeItem(row);
    }
    check();
}

bool frmRules::editStored(QWidget *parent, const QString &key, const QString &groupName)
{
    // The first pass opens on the stored rules; after a failed write the loop opens again on what
    // the user entered, as entered then holds it.
    GroupRules entered = Settings().groupRules(key);
    for (;;) {
        frmRules dialog(groupName, entered, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        Settings settings;
        // On each OK the settings are read again and the dialog's values are laid over that fresh
        // copy.
        entered = dialog.rules(settings.groupRules(key));
        settings.setGroupRules(key, entered);
        QString error;
        if (settings.sync(&error))
            return true;
        showMessage(parent, error, {}, QMessageBox::Critical);
    }
}

} // namespace sweepora
