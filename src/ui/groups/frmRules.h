// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Settings.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QPointer>

class QFormLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace sweepora {

// "Group Rules": the rules of one group, as a form of labelled rows (the
// minimum age in days, the keep patterns as a list that can be edited in
// place, ADD and REMOVE beside it, the monitoring limit as a size and the
// switch that cleans the group by itself when it is over that limit), then
// OK and CANCEL.
//
// Every pattern is read as it is typed (KeepPattern::parse): the message of
// the first one that does not read shows below the list, and OK stays
// disabled until it reads or is removed. A blank row holds no pattern; it
// goes when its editing ends. The limit is read the same way: a text that is
// no size shows "Please enter a size such as 500 MB or 2 GB" below it, and
// OK stays disabled.
//
// The dialog only edits a GroupRules value; where it is stored is the
// caller's choice (editStored() stores it at once). A field the dialog has
// no row for passes through rules() untouched, and so do the limit and its
// switch while they are as the dialog first showed them (the limit is shown
// rounded, and the monitor window may change it meanwhile); a new field gets
// its row in m_form and its line in rules().
class frmRules : public QDialog
{
    Q_OBJECT

public:
    // Rules of the group named `groupName`, filled from `rules`.
    frmRules(const QString &groupName, const GroupRules &rules, QWidget *parent = nullptr);

    // `base` with the minimum age and the keep patterns as the dialog holds
    // them: the patterns in list order, each once, blank rows left out, a
    // row under edit with its editor's text; the limit and its switch where
    // they were changed.
    GroupRules rules(GroupRules base) const;

    // The message of the first pattern that does not read; empty when all
    // do (OK is then enabled).
    QString patternError() const { return m_error; }
    // The limit's message; empty when the limit reads.
    QString limitError() const;

    // Opens the dialog on the rules that the settings hold for the group
    // with `key` and stores them on OK. The other fields of the rules are
    // read again at storing, so that they stay as they are then. True when
    // the rules were stored; false on CANCEL, and when the settings could
    // not be written (the message is shown, and the dialog opens again on
    // what was entered).
    static bool editStored(QWidget *parent, const QString &key, const QString &groupName);

private:
    void addPattern();
    void removePattern();
    void editorOpened(QLineEdit *editor, const QModelIndex &index);
    void editorClosed();
    // Reads every pattern again and sets the message and OK.
    void check();
    QString rowText(int row) const;

    QFormLayout *m_form;
    QLabel *lblGroup;
    QLabel *lblMinimumAge;
    QSpinBox *txtMinimumAge;
    QLabel *lblKeep;
    QListWidget *lstKeep;
    QPushButton *btnAddPattern;
    QPushButton *btnRemovePattern;
    QLabel *lblPatternError;
    QLabel *lblLimit;
    QLineEdit *txtLimit;
    QLabel *lblLimitError;
    QCheckBox *chkCleanOverLimit;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // The pattern being edited in place, while its editor is open.
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_edited;
    QString m_error;
    // The limit and its switch as the dialog first showed them.
    QString m_shownLimit;
    bool m_shownCleanOverLimit = false;
};

} // namespace sweepora
