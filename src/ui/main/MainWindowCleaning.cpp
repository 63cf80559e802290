// SPDX-License-Identifier: GPL-3.0-or-later
// The four cleaning buttons: clean all or the marked groups, mark all,
// and give every group its own icon back.

#include "ui/main/MainWindow.h"

#include "core/AppFiles.h"
#include "core/GroupTable.h"
#include "core/Helpers.h"
#include "engine/CleanPlan.h"
#include "engine/Cleaning.h"
#include "engine/GroupFolder.h"
#include "ui/common/LongWork.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/SessionEnd.h"
#include "ui/main/FileListModel.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/StatusLine.h"

#include <QDesktopServices>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>

namespace sweepora {

void frmMain::btnDelAll_Click()
{
    runCleaning(false);
}

void frmMain::btnDelSelected_Click()
{
    runCleaning(true);
}

namespace {

// What a dry run found, a line a group, for the question's details.
QString plannedTotals(const CleanResult &plan)
{
    QStringList lines;
    for (const GroupTotals &totals : plan.totals) {
        lines.append(QStringLiteral("%1: %2 files, %3").arg(totals.key).arg(totals.files).arg(FormatSize(totals.bytes, true)));
    }
    for (const GroupInUse &group : plan.inUse)
        lines.append(QStringLiteral("%1 is in use by %2").arg(group.key, group.programs.join(QStringLiteral(", "))));
    return lines.join(u'\n');
}

// The question's line of totals, shown without unfolding the details:
// "N files, SIZE in G groups", and what in use will be left.
QString questionTotals(const CleanResult &plan)
{
    const GroupTotals sum = plan.sum();
    QString line = QStringLiteral("%1 files, %2 in %3 groups")
                       .arg(sum.files).arg(FormatSize(sum.bytes, true)).arg(plan.totals.size());
    if (!plan.inUse.isEmpty())
        line += QStringLiteral("; %1 in use will be left").arg(plan.inUse.size());
    return line;
}

// What a run did, below "Operation Complete": what it freed, and what the
// rules, changes since the question and running programs left.
QString runTotals(const CleanResult &result)
{
    const GroupTotals sum = result.sum();
    QStringList lines{QStringLiteral("Freed %1: %2 files in %3 groups")
                          .arg(FormatSize(sum.bytes, true)).arg(sum.files).arg(result.totals.size())};
    if (sum.leftByRules > 0)
        lines.append(QStringLiteral("%1 left by the group rules").arg(sum.leftByRules));
    if (sum.changedSinceQuestion > 0)
        lines.append(QStringLiteral("%1 left because they changed since the question").arg(sum.changedSinceQuestion));
    if (!result.inUse.isEmpty())
        lines.append(QStringLiteral("%1 in use by running programs left").arg(result.inUse.size()));
    if (result.stopped)
        lines.append(QStringLiteral("Stopped: only what is counted above was deleted"));
    return lines.join(u'\n');
}

// Which groups were not cleaned whole and why, and which running programs
// used what; empty when there is nothing to tell.
QString cleaningOutcome(const CleanResult &result)
{
    QStringList lines;
    for (const GroupProblem &problem : result.problems)
        lines.append(QStringLiteral("Not cleaned whole: ") + groupRefusalText(problem.key, problem.reason));
    for (const GroupInUse &group : result.inUse) {
        lines.append(QStringLiteral("Group %1 is in use%2: what the programs use was left, and no folder removed")
                         .arg(group.key, group.programs.isEmpty() ? QString()
                                                                  : QStringLiteral(" by ") + group.programs.join(QStringLiteral(", "))));
    }
    return lines.join(u'\n');
}

} // namespace

void frmMain::runCleaning(bool selectedOnly)
{
    // The chosen groups in tree order; a node whose key no group has any
    // more is left out, so no run ever starts from an empty path.
    QList<CleanTarget> targets;
    for (int i = 0; i < FolderTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = FolderTree->topLevelItem(i);
        if (selectedOnly && nodeImage(node) != CheckedImage)
            continue;
        const QString key = node->data(0, Qt::UserRole).toString();
        const QString path = PathsTable(key).value_or(QString());
        if (path.isEmpty()) {
            qWarning("Group %s has no folder in the group table; not cleaned", qUtf8Printable(key));
            continue;
        }
        targets.append({key, path});
    }
    cleanTargets(targets, selectedOnly);
}

void frmMain::cleanGroup(const QString &key)
{
    if (longWorkRunning())
        return; // a run of the window is going on: the user sees to it
    const QString path = PathsTable(key).value_or(QString());
    if (path.isEmpty()) {
        qWarning("Group %s has no folder in the group table; not cleaned", qUtf8Printable(key));
        return;
    }
    cleanTargets({{key, path}}, true);
}

void frmMain::cleanTargets(const QList<CleanTarget> &chosen, bool selectedOnly)
{
    const QList<CleanTarget> targets = withStoredRules(chosen);
    // The question shows what the run would delete, found by the same walk.
    CleanOptions options;
    options.sharedMinimumAgeSeconds = sharedMinimumAgeSetting();
    // The Stop button, Escape or the end of the desktop session stop the run
    // after the entry in hand, with its report whole.
    options.stopRequested = [this] { return m_stopRequested.load() || sessionEnding(); };
    // The run then deletes only what the question showed.
    CleanPlan shown;
    CleanOptions planOptions = options;
    planOptions.dryRun = true;
    planOptions.recordPlan = &shown;
    CleanResult plan;
    runStoppable([&] { plan = sweepora::runCleaning(targets, {}, planOptions); });
    if (plan.stopped)
        return; // nothing was asked, nothing deleted
    options.plan = &shown;
    const QString question = selectedOnly
        ? QStringLiteral("WARNING:\rDo you wish to delete all the files on the selected Folders?")
        : QStringLiteral("WARNING:\rDo you wish to delete all the files on the Displayed Folders?");
    if (!askYesNo(this, question, QStringLiteral("DELETE ALERT"), QMessageBox::Critical, true, plannedTotals(plan),
                  questionTotals(plan)))
        return;

    CleanResult result;
    ListMode = QStringLiteral("Delete");
    runStoppable([&] { result = sweepora::runCleaning(targets, {}, options); });
    ListMode.clear();
    if (!result.lastFileGroupKey.isEmpty())
        LastFileGroupKey = result.lastFileGroupKey;
    if (result.folderPassFailed)
        CurrentView.clear();
    if (sessionEnding())
        return; // the session ends: no question waits for an answer

    showMessage(this, QStringLiteral("Operation Complete"), QStringLiteral("Folders Cleaned"),
                QMessageBox::Information, runTotals(result));
    if (!result.reportError.isEmpty())
        showMessage(this, result.reportError, QStringLiteral("Folders Cleaned"), QMessageBox::Warning);
    if (const QString outcome = cleaningOutcome(result); !outcome.isEmpty())
        showMessage(this, outcome, QString(), result.complete() ? QMessageBox::Information : QMessageBox::Warning);

    m_filesTotalLine->setLine(QString());
    m_filesTotalSpaceLine->setLine(QString());
    m_files->showPlaceholder(selectedOnly ? QStringLiteral("FOLDER CLEAN") : QStringLiteral("FOLDERS CLEAN"));
    fitColumns();
    // The preview may show a file the run has deleted: it shows the
    // deleted-files report instead, as at start-up.
    if (WebBrowser1)
        WebBrowser1->setUrl(QUrl::fromLocalFile(reportPath()));

    if (askYesNo(this, QStringLiteral("Do you want to view the deleted files report?"), QString(),
                 QMessageBox::Question, true))
        mnuDelRpt_Click();
}

void frmMain::btnSelectAll_Click()
{
    for (int i = 0; i < FolderTree->topLevelItemCount(); ++i)
        setNodeImage(FolderTree->topLevelItem(i), CheckedImage);
}

void frmMain::btnUnCheckAll_Click()
{
    for (int i = 0; i < FolderTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = FolderTree->topLevelItem(i);
        setNodeImage(node, IconsTable(node->data(0, Qt::UserRole).toString()));
    }
}

void frmMain::mnuDelRpt_Click()
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(reportPath())))
        qWarning("No program opened the deleted-files report %s", qUtf8Printable(reportPath()));
}

} // namespace sweepora
