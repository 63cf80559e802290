// SPDX-License-Identifier: GPL-3.0-or-later
// The file list: previewing the selected row and deleting single files.

#include "ui/main/MainWindow.h"

#include "core/Helpers.h"
#include "engine/SingleDelete.h"
#include "ui/common/MessageBoxes.h"
#include "ui/main/FileListModel.h"
#include "ui/main/FileListView.h"
#include "ui/main/PreviewPane.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QKeyEvent>

namespace sweepora {

// The current row is used when it is selected. Otherwise the first row the selection model reports
// is used, and -1 means nothing is selected.
int frmMain::selectedRow() const
{
    const QModelIndex current = ListView1->currentIndex();
    if (current.isValid() && ListView1->selectionModel()->isRowSelected(current.row(), {}))
        return current.row();
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmMain::fitColumns()
{
    QHeaderView *header = ListView1->header();
    // Until the model's columns are in the header, there is nothing to fit.
    if (header->count() != FileListModel::ColumnCount)
        return;
    const QFontMetrics metrics = ListView1->fontMetrics();
    // A cell's text has the item margins on both sides, and a pixel to spare.
    const int margins = 2 * (ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 2);
    auto fitted = [&](int column, const QString &widest) {
        // A column is never made narrower than the header's own size hint.
        return std::max(header->sectionSizeHint(column), metrics.horizontalAdvance(widest) + margins);
    };
    // The widest date: every field at two digits, the widest digit throughout.
    const QString widestDate = FileTimeText(fileTimeFromUnix(4133980799)); // 23:59 12/31/2100
    int others = 0;
    const auto resize = [&](int column, int width) {
        header->resizeSection(column, width);
        others += width;
    };
    // The Size column and the three date columns are sized first, and their widths are added to
    // others.
    resize(FileListModel::SizeColumn, fitted(FileListModel::SizeColumn, m_files->widestSizeText()));
    for (int column : {FileListModel::CreatedColumn, FileListModel::AccessedColumn, FileListModel::ModifiedColumn})
        resize(column, fitted(column, widestDate));

    // The File column takes the room left; a row's note ("FOLDERS CLEAN")
    // is always read in full.
    const int room = ListView1->viewport()->width() - others;
    // The File column's floor also leaves room for the row icon beside the note.
    const int least = fitted(FileListModel::FileColumn, QStringLiteral("FOLDERS CLEAN")) + ListView1->iconSize().width();
    // When the viewport is narrower than the other columns plus this floor, the File column keeps
    // the floor instead of the remaining room.
    header->resizeSection(FileListModel::FileColumn, std::max(room, least));
}

void frmMain::selectAllRows()
{
    // A click on a column header never sorts: it selects every row.
    ListView1->selectAll();
}

void frmMain::ListView1_Click()
{
    previewSelectedRow();
}

void frmMain::previewSelectedRow()
{
    // Nothing happens without a selected row, or on a row whose tag is empty.
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString tag = m_files->tag(row);
    if (tag.isEmpty())
        return; // the introduction row has no file
    static const QStringList previewed = {
        QStringLiteral(".HTM"), QStringLiteral(".WAV"), QStringLiteral(".MID"), QStringLiteral(".DOC"),
        QStringLiteral(".XLS"), QStringLiteral(".RTF"), QStringLiteral(".GIF"), QStringLiteral(".BMP"),
        QStringLiteral(".JPG"), QStringLiteral(".INI"), QStringLiteral(".ICO"), QStringLiteral(".LOG"),
        QStringLiteral(".TXT"), QStringLiteral("HTML"), QStringLiteral(".ASP"), QStringLiteral("SHTM"),
    };
    // Only the tag's last four characters are compared, after upper-casing. "notes.txt" matches
    // ".TXT", "index.html" matches "HTML", and "a.shtml" matches nothing.
    if (previewed.contains(tag.right(4).toUpper()))
        previewPane()->showFile(m_files->path(row));
}

void frmMain::deleteSelectedFile()
{
    // The Recycle check comes first and applies to any row, since LastFileGroupKey names the group
    // the list shows.
    if (LastFileGroupKey == QLatin1String("Recycle")) {
        showMessage(this, QStringLiteral("The Files inside the Recycle Bin can't be deleted individually"),
                    QStringLiteral("Delete Information"), QMessageBox::Warning);
        return;
    }
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString tag = m_files->tag(row);
    if (tag.isEmpty())
        return;
    if (!askYesNo(this, QStringLiteral("Do you wish to delete the file: ") + tag + QStringLiteral(" ?"),
                  QStringLiteral("Delete Warning"), QMessageBox::Critical, false))
        return;

    // Only a deleted file loses its row. A locked file gets a message, and any other failure is
    // only logged, so the row stays in the list.
    switch (deleteSingleFile(m_files->path(row))) {
    case SingleDeleteResult::Deleted:
        m_files->removeFileRow(row);
        break;
    case SingleDeleteResult::Locked:
        showMessage(this, QStringLiteral("This file is LOCKED by the system and can't be deleted at this time"),
                    QStringLiteral("Delete Error!"), QMessageBox::Critical);
        break;
    case SingleDeleteResult::Failed:
        qWarning("Could not delete %s", qUtf8Printable(tag));
        break;
    }
}

} // namespace sweepora
