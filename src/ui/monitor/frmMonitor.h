// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/FirstShowLoad.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace sweepora {

// The monitor window: every group with the space its folder tree takes,
// and the start-at-log-in switch `stupCheck`.
//
// Modal and self-contained: open it with exec() (on the stack or with
// `new`; it does not delete itself). When first shown it reads the switch
// (an "on" switch is written afresh with this program's path), empties the
// deleted-files report and fills one row per group from the group table,
// walking each folder with the busy pointer while the windows keep
// painting. A group table that cannot be read, or is cut short, shows
// "<number> -- <description>" in a box titled "Sweepora" and keeps the rows
// added before it.
//
// The "Monitoring Limit" column shows each group's limit. A double click on
// a row's limit, F2, or the row's pop-up menu ("Set Monitoring Limit...")
// asks for a new one; the same menu switches "Clean by itself when over its
// limit". A row over its limit shows its used space bold in the warning
// colour, and tells assistive technology that it is over its limit.
class frmMonitor : public QDialog
{
    Q_OBJECT

public:
    explicit frmMonitor(QWidget *parent = nullptr);

signals:
    // Filling the window has ended, with or without an error box.
    void loadFinished();

protected:
    void reject() override;

private:
    void Form_Load();
    void stupCheck_Click(bool checked);
    void fitColumns();
    void showRowState(QTreeWidgetItem *row);
    void ListView1_ContextMenu(const QPoint &position);
    void ListView1_DoubleClick(QTreeWidgetItem *row, int column);

public:
    // Asks for the limit of `row`'s group and stores it (see above).
    void setMonitoringLimit(QTreeWidgetItem *row);
    // Switches the group's cleaning by itself when over its limit.
    void setCleanOverLimit(QTreeWidgetItem *row, bool on);

private:

    QTreeWidget *ListView1 = nullptr;
    QCheckBox *stupCheck = nullptr;
    FirstShowLoad *m_load = nullptr;
};

} // namespace sweepora
