// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/groups/frmPathMain.h"

#include "core/GroupTable.h"
#include "ui/common/ListViews.h"
#include "ui/common/MessageBoxes.h"
#include "ui/groups/GroupRowsModel.h"
#include "ui/common/Twips.h"
#include "ui/groups/DialogButton.h"
#include "ui/groups/frmPathAdd.h"
#include "ui/groups/frmPathEdit.h"
#include "ui/groups/frmRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace sweepora {
namespace {

// Column widths in twips: Name, Path, Key.
constexpr double columnTwips[GroupRowsModel::ColumnCount] = {2000, 2000, 1300};

} // namespace

// Builds the list on m_rows, which the dialog owns as its Qt child, adds the six buttons and wires
// them, then runs Form_Load last, because loading sizes ListView1's columns and may disable
// btnClose, so both must already exist.
frmPathMain::frmPathMain(QWidget *parent) : QDialog(parent), m_rows(new GroupRowsModel(this))
{
    setObjectName(QStringLiteral("frmPathMain"));
    setWindowTitle(QStringLiteral("Edit Available Groups"));
    setModal(true);

    ListView1 = new QTreeView(this);
    setUpFlatList(ListView1, "ListView1", QStringLiteral("Groups"));
    ListView1->setAllColumnsShowFocus(true);
    // With at most one row selected, selectedPosition can take the first selected row as the row;
    // with no edit triggers, rows change only through the ADD, EDIT and DELETE handlers.
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setModel(m_rows);

    btnAdd = makeDialogButton("btnAdd", QStringLiteral("&ADD"), this);
    btnEdit = makeDialogButton("btnEdit", QStringLiteral("&EDIT"), this);
    btnRules = makeDialogButton("btnRules", QStringLiteral("&RULES"), this);
    btnDelete = makeDialogButton("btnDelete", QStringLiteral("&DELETE"), this);
    btnClose = makeDialogButton("btnClose", QStringLiteral("&SAVE"), this);
    btnCancel = makeDialogButton("btnCancel", QStringLiteral("&CANCEL"), this);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnAdd, btnEdit, btnRules, btnDelete})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &frmPathMain::btnAdd_Click);
    connect(btnEdit, &QPushButton::clicked, this, &frmPathMain::btnEdit_Click);
    connect(btnRules, &QPushButton::clicked, this, &frmPathMain::btnRules_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmPathMain::btnDelete_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmPathMain::btnClose_Click);
    // CANCEL rejects directly and writes nothing, but it still passes through done(), so the group
    // tree is refilled just as on SAVE.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frmPathMain::Form_Load()
{
    SetFullRowSelect(ListView1);

    // listWidth sums the converted widths, so the dialog is sized from the pixels the columns
    // really got; in twips the three come to 2000 + 2000 + 1300 = 5300, and the resize below adds
    // 900 more.
    int listWidth = 0;
    for (int column = 0; column < GroupRowsModel::ColumnCount; ++column) {
        const int width = twipsToPixelsX(this, columnTwips[column]);
        ListView1->header()->resizeSection(column, width);
        listWidth += width;
    }
    // Without stretching, the Key column keeps its set width and the shown total matches
    // listWidth.
    ListView1->header()->setStretchLastSection(false);

    const GroupParse table = LoadGroups();
    // The rows go in before m_rules is reset from their keys, so the pending rules line up with
    // the rows one for one from the start.
    m_rows->setGroups(table.complete);
    m_rules.reset(m_rows->keys());
    // A missing file is only logged and SAVE stays on; any other error disables SAVE and is shown
    // on the caller's window, since this dialog is still being built and is not yet visible.
    if (table.error.number == GroupFileError::FileNotFound) {
        // An empty list; SAVE writes the table anew.
        qWarning("The group table is missing: %s", qUtf8Printable(table.error.text()));
    } else if (table.error) {
        btnClose->setEnabled(false);
        showMessage(parentWidget(), table.error.text(), {}, QMessageBox::Critical);
    }

    // Room for the three columns, a scroll bar and the frame.
    resize(listWidth + twipsToPixelsX(this, 900), twipsToPixelsX(this, 4500));
    centreOnScreen(this);
}

int frmPathMain::selectedPosition() const
{
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmPathMain::selectPosition(int position)
{
    // An out-of-range position, -1 included, gives an invalid index and changes nothing, so
    // callers can pass a dialog's result straight in.
    const QModelIndex index = m_rows->index(position, 0);
    if (!index.isValid())
        return;
    ListView1->setCurrentIndex(index);
    ListView1->scrollTo(index);
}

void frmPathMain::btnAdd_Click()
{
    frmPathAdd add(m_rows, this);
    add.exec();
    // A negative position means nothing was added; after an addition one pending entry is
    // appended, so m_rules keeps one entry per row.
    if (add.addedPosition() >= 0) {
        m_rules.append();
        selectPosition(add.addedPosition());
    }
}

void frmPathMain::btnEdit_Click()
{
    const int position = selectedPosition();
    if (position < 0)
        return;
    frmPathEdit edit(m_rows, this);
    // The group and its position are handed over before the row is removed, since afterwards that
    // position names the next row or none; whatever returnedPosition gives is then selected, and
    // -1 selects nothing.
    edit.begin(m_rows->group(position), position);
    m_rows->removeGroup(position);
    edit.exec();
    selectPosition(edit.returnedPosition());
}

void frmPathMain::btnDelete_Click()
{
    const int position = selectedPosition();
    if (position < 0)
        return;
    const QString name = m_rows->group(position).name;
    if (askYesNo(this, QStringLiteral("Do you wish to delete: ") + name + QStringLiteral(" ?"),
                 QStringLiteral("Delete Warning"), QMessageBox::Critical, false)) {
        // The row and its pending rules go at the same position, keeping the two lists aligned.
        m_rows->removeGroup(position);
        m_rules.remove(position);
    }
}

void frmPathMain::btnRules_Click()
{
    const int position = selectedPosition();
    if (position < 0)
        return;
    // The dialog starts from this row's pending rules and, on OK, builds on that same value, so
    // fields it has no control for pass through unchanged.
    const GroupRules rules = m_rules.rules(position, Settings());
    frmRules dialog(m_rows->group(position).name, rules, this);
    if (dialog.exec() == QDialog::Accepted)
        m_rules.setRules(position, dialog.rules(rules));
}

void frmPathMain::btnClose_Click()
{
    // The group table is written first; only once that succeeds are the rules applied under the
    // current row keys and synced.
    if (const GroupFileError error = SaveGroups(m_rows->groups())) {
        // Keep the list open so that the changes are not lost.
        showMessage(this, error.text(), {}, QMessageBox::Critical);
        return;
    }
    // The table is written: the rules follow it. Should they not be
    // written, the list still closes on the saved table, and says so.
    Settings settings;
    m_rules.apply(m_rows->keys(), settings);
    if (QString error; !settings.sync(&error))
        showMessage(this, error, {}, QMessageBox::Critical);
    accept();
}

void frmPathMain::done(int result)
{
    // Accept, reject, Escape and the window frame all end here; the signal follows the base
    // done(), once per close.
    QDialog::done(result);
    emit groupTreeChanged(true, false);
}

} // namespace sweepora
