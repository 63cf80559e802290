// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/frmMonitor.h"

#include "core/AppFiles.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/SizeText.h"
#include "core/StartupSwitch.h"
#include "engine/GroupUsage.h"
#include "ui/common/ListViews.h"
#include "ui/common/LongWork.h"
#include "ui/common/Twips.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/Icons.h"
#include "ui/common/WarningColour.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace sweepora {

namespace {

// Column widths and window size, in twips.
constexpr double kColumnWidths[] = {2500, 1500, 1500};
// The dialog's starting size in twips; fitColumns may later widen it so that all three columns
// show, up to the width of the screen.
constexpr double kWindowWidth = 6000;
constexpr double kWindowHeight = 4200;

// Where a row keeps its figures.
constexpr int kUsedBytesRole = Qt::UserRole + 1;
// The limit column is the only cell a double-click acts on, and showRowState rewrites its text and
// accessible text from the stored rules each time.
constexpr int kLimitColumn = 2;

// Form_Load stores each row's group key in column 0 under Qt::UserRole, and every settings lookup
// goes through this key rather than the shown name.
QString groupKey(const QTreeWidgetItem *row)
{
    return row->data(0, Qt::UserRole).toString();
}

} // namespace

// Builds only the list and the check box; no row is added here, as Form_Load is handed to
// FirstShowLoad rather than called directly.
frmMonitor::frmMonitor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMonitor"));
    setWindowTitle(QStringLiteral("Monitor Wasted Space"));
    setModal(true);

    ListView1 = new QTreeWidget(this);
    setUpFlatList(ListView1, "ListView1", QStringLiteral("Groups and their used space"));
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("Folder"), QStringLiteral("Used Space"),
                                QStringLiteral("Monitoring Limit")});
    ListView1->header()->setStretchLastSection(false);
    // Twips are turned into pixels for this widget, so the starting widths follow the screen's
    // resolution.
    for (int column = 0; column < 3; ++column)
        ListView1->setColumnWidth(column, twipsToPixelsX(this, kColumnWidths[column]));

    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, &frmMonitor::ListView1_ContextMenu);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &frmMonitor::ListView1_DoubleClick);
    // From the keyboard: F2 or Enter sets the current row's limit; the menu
    // key or Shift+F10 opens the row's pop-up menu.
    auto *setLimit = new QAction(QStringLiteral("Set Monitoring Limit..."), ListView1);
    setLimit->setObjectName(QStringLiteral("setLimitKey"));
    setLimit->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // With WidgetShortcut these keys act only while the list has focus, so Enter elsewhere in the
    // dialog is left alone.
    setLimit->setShortcutContext(Qt::WidgetShortcut);
    connect(setLimit, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem *row = ListView1->currentItem())
            setMonitoringLimit(row);
    });
    ListView1->addAction(setLimit);

    stupCheck = new QCheckBox(QStringLiteral("Add to Taskbar on System Boot"), this);
    stupCheck->setObjectName(QStringLiteral("stupCheck"));
    stupCheck->setAccessibleName(QStringLiteral("Add to Taskbar on System Boot"));
    connect(stupCheck, &QCheckBox::toggled, this, &frmMonitor::stupCheck_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1);
    layout->addWidget(stupCheck);

    resize(twipsToPixelsX(this, kWindowWidth), twipsToPixelsY(this, kWindowHeight));
    centreOnScreen(this);
    // m_load's busy flag is what reject, the pop-up menu and the limit entry check before doing
    // anything.
    m_load = new FirstShowLoad(this, [this] { Form_Load(); });
}

void frmMonitor::reject()
{
    // Escape or closing the window is ignored while busy, so the dialog stays open until Form_Load
    // clears the flag.
    if (!m_load->busy()) // a walk still reports into this window
        QDialog::reject();
}

void frmMonitor::Form_Load()
{
    // Set before any row is built and cleared only after every group has been measured, so the
    // guards hold through the whole walk.
    m_load->setBusy(true);

    // The box starts unchecked: checking it here writes the switch again,
    // with this program's current path.
    stupCheck->setChecked(startupSwitchIsOn());
    SetFullRowSelect(ListView1);

    emptyReport();

    const UsageGroups usage = groupsForUsage();
    QStringList problems;
    for (const Group &group : usage.groups) {
        auto *row = new QTreeWidgetItem(ListView1);
        row->setText(0, group.name);
        row->setData(0, Qt::UserRole, group.key);
        row->setIcon(0, groupIcon(group.iconNumber()));
        // Groups are measured one after another, in the order groupsForUsage gives them.
        const UsedSpace used = runLongWork([&group] { return groupUsage(group); });
        row->setText(1, FormatSize(used.bytes));
        // The raw byte count is kept beside the formatted text so that showRowState compares
        // numbers, not the text FormatSize produced.
        row->setData(1, kUsedBytesRole, QVariant::fromValue<qulonglong>(used.bytes));
        showRowState(row);
        // A problem goes both into that row's tooltip and into the list shown in a single message
        // once every row is built.
        if (const QString problem = usageProblemText(group, used); !problem.isEmpty()) {
            row->setToolTip(1, problem);
            problems.append(problem);
        }
    }

    m_load->setBusy(false);
    // On a load error only the error is shown: columns are not fitted and the collected problems
    // are not shown, but the rows already built stay.
    if (usage.error) {
        QMessageBox box(QMessageBox::Critical, applicationTitle(), usage.error.text(),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("monitorLoadError"));
        box.exec();
    } else {
        fitColumns();
        if (!problems.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, applicationTitle(), problems.join(u'\n'), QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("monitorUsageProblems"));
            box.exec();
        }
    }
    // Emitted on both paths, and only after a modal message box, if any, has been closed.
    emit loadFinished();
}

void frmMonitor::showRowState(QTreeWidgetItem *row)
{
    const GroupRules rules = Settings().groupRules(groupKey(row));
    const std::uint64_t used = row->data(1, kUsedBytesRole).toULongLong();
    // Over only when a limit is set and the usage is strictly above it: with a 500 MB limit,
    // exactly 500 MB used is not over.
    const bool over = rules.limitBytes && used > *rules.limitBytes;
    row->setText(kLimitColumn, rules.limitBytes ? FormatSize(*rules.limitBytes) : QString());
    // The font is taken from the list each time, so a row that falls back under its limit loses
    // the bold.
    QFont font = ListView1->font();
    font.setBold(over);
    row->setFont(1, font);
    if (over) {
        row->setForeground(1, warningColour(ListView1->palette()));
        row->setData(1, Qt::AccessibleTextRole, row->text(1) + QStringLiteral(", over its monitoring limit"));
        row->setData(1, Qt::AccessibleDescriptionRole, QStringLiteral("over its monitoring limit"));
    } else {
        // Clearing these roles gives the cell back the view's own colour and accessible text.
        row->setData(1, Qt::ForegroundRole, QVariant());
        row->setData(1, Qt::AccessibleTextRole, QVariant());
        row->setData(1, Qt::AccessibleDescriptionRole, QVariant());
    }
    // An empty limit cell is read out as "no monitoring limit" rather than as nothing.
    row->setData(kLimitColumn, Qt::AccessibleTextRole,
                 rules.limitBytes ? row->text(kLimitColumn) : QStringLiteral("no monitoring limit"));
}

void frmMonitor::ListView1_DoubleClick(QTreeWidgetItem *row, int column)
{
    if (row && column == kLimitColumn)
        setMonitoringLimit(row);
}

void frmMonitor::ListView1_ContextMenu(const QPoint &position)
{
    QTreeWidgetItem *row = ListView1->itemAt(position);
    // A request from the keyboard usually points at no row, so the current row is used instead.
    if (!row)
        row = ListView1->currentItem(); // the menu key: the current row
    if (!row || m_load->busy())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuMonitorRow"));
    QAction *limit = menu.addAction(QStringLiteral("Set Monitoring &Limit..."));
    limit->setObjectName(QStringLiteral("mnuSetLimit"));
    QAction *clean = menu.addAction(QStringLiteral("&Clean by itself when over its limit"));
    clean->setObjectName(QStringLiteral("mnuCleanOverLimit"));
    clean->setCheckable(true);
    clean->setChecked(Settings().groupRules(groupKey(row)).cleanOverLimit);
    // The menu opens at the click, or at the centre of the current row when the request came from
    // the keyboard.
    const QPoint at = ListView1->itemAt(position) ? position : ListView1->visualItemRect(row).center();
    QAction *chosen = menu.exec(ListView1->viewport()->mapToGlobal(at));
    if (chosen == limit)
        setMonitoringLimit(row);
    else if (chosen == clean)
        setCleanOverLimit(row, clean->isChecked());
}

namespace {

// Stores a change of one group's rules; says so when it cannot.
bool storeRules(QWidget *parent, const QString &key, const std::function<void(GroupRules &)> &change)
{
    Settings settings;
    GroupRules rules = settings.groupRules(key);
    // The whole rule set is read, changed and written back, so rules other than the one changed
    // keep their stored values.
    change(rules);
    settings.setGroupRules(key, rules);
    QString why;
    // If sync fails, the reason is shown and false is returned, so callers leave the row showing
    // its old state.
    if (settings.sync(&why))
        return true;
    QMessageBox::warning(parent, applicationTitle(), why);
    return false;
}

} // namespace

void frmMonitor::setMonitoringLimit(QTreeWidgetItem *row)
{
    if (!row || m_load->busy())
        return;
    const QString key = groupKey(row);
    const QString shown = row->text(kLimitColumn);
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("limitEntry"));
    dialog.setWindowTitle(QStringLiteral("Set Monitoring Limit"));
    dialog.setLabelText(QStringLiteral("Monitoring limit of %1 (such as 500 MB or 2 GB; empty for none):").arg(row->text(0)));
    dialog.setTextValue(shown);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    // Accepting the dialog unchanged, or with only added spaces, never rewrites the stored limit
    // from its formatted text.
    if (text.trimmed() == shown)
        return; // the limit as shown is left exactly as it is
    const SizeEntry entry = parseSizeEntry(text);
    if (!entry.valid) {
        QMessageBox box(QMessageBox::Warning, applicationTitle(), sizeEntryHint(), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("limitEntryRefused"));
        box.exec();
        return;
    }
    // The row is redrawn only after a successful store, and showRowState reads the rules back from
    // Settings.
    if (storeRules(this, key, [&entry](GroupRules &rules) { rules.limitBytes = entry.bytes; }))
        showRowState(row);
}

void frmMonitor::setCleanOverLimit(QTreeWidgetItem *row, bool on)
{
    if (row && !m_load->busy())
        storeRules(this, groupKey(row), [on](GroupRules &rules) { rules.cleanOverLimit = on; });
}

// resizeColumnToContents can also shrink a column, so the old width is put back when it is larger:
// with 100 px before and 80 px needed, the column stays 100 px; with 140 px needed, it becomes 140
// px.
void frmMonitor::fitColumns()
{
    // Each column keeps its width unless its title or a row needs more.
    for (int column = 0; column < ListView1->columnCount(); ++column) {
        const int width = ListView1->columnWidth(column);
        ListView1->resizeColumnToContents(column);
        if (ListView1->columnWidth(column) < width)
            ListView1->setColumnWidth(column, width);
    }
    // The window widens so that the three columns show without scrolling
    // sideways, as far as the screen allows.
    const int missing = ListView1->header()->length() - ListView1->viewport()->width();
    if (missing > 0) {
        int wanted = width() + missing;
        if (const QScreen *screen = this->screen())
            wanted = std::min(wanted, screen->availableGeometry().width());
        resize(wanted, height());
    }
}

void frmMonitor::stupCheck_Click(bool checked)
{
    // This executable's own path is passed, so the switch starts the program from where it runs
    // now.
    if (checked)
        turnStartupSwitchOn(QCoreApplication::applicationFilePath());
    else
        turnStartupSwitchOff();
}

} // namespace sweepora
