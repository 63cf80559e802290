// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/FileListModel.h"

#include "core/Helpers.h"
#include "ui/common/Icons.h"

#include <QGuiApplication>
#include <QPalette>

namespace sweepora {

FileListModel::FileListModel(QObject *parent) : QAbstractTableModel(parent) {}

namespace {

// Scans every row, so it costs one pass over the listing; it gives 0 for an empty listing.
// setListing runs it over the whole listing and appendPieces over each piece, so m_largestSize
// only ever grows until the next reset.
std::uint64_t largestSize(const Listing &listing)
{
    std::uint64_t largest = 0;
    for (qsizetype row = 0; row < listing.size(); ++row)
        largest = std::max<std::uint64_t>(largest, listing.fileSize(row));
    return largest;
}

} // namespace

void FileListModel::clear()
{
    beginResetModel();
    m_listing = Listing();
    m_largestSize = 0;
    // Dropping the placeholder makes rowCount fall back to the listing's size, which is 0 here.
    m_placeholder.reset();
    endResetModel();
}

void FileListModel::showPlaceholder(const QString &text)
{
    beginResetModel();
    m_listing = Listing();
    m_largestSize = 0;
    m_placeholder = text;
    endResetModel();
}

void FileListModel::setListing(Listing listing)
{
    beginResetModel();
    m_listing = std::move(listing);
    m_largestSize = largestSize(m_listing);
    m_placeholder.reset();
    endResetModel();
}

void FileListModel::appendPieces(std::vector<ListingPiece> pieces)
{
    // The placeholder row goes first, by a reset, so the insertion below starts counting from row
    // 0 and not after the placeholder.
    if (m_placeholder)
        clear();
    // Taken before any piece is appended, because beginInsertRows must announce the rows before
    // they exist. For example, with 10 rows shown and pieces of 3 and 4 rows, rows 10 to 16 are
    // inserted.
    const qsizetype first = m_listing.size();
    qsizetype added = 0;
    for (const ListingPiece &piece : pieces) {
        added += piece.rows.size();
        m_largestSize = std::max(m_largestSize, largestSize(piece.rows));
    }
    // With no rows added the range would end before it starts, so no insertion is announced at
    // all.
    if (added > 0)
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + added - 1));
    for (ListingPiece &piece : pieces)
        appendPiece(m_listing, std::move(piece));
    if (added > 0)
        endInsertRows();
}

void FileListModel::setColumnsShown(bool shown)
{
    // A reset would lose the selection and the scroll position, so an unchanged setting does
    // nothing.
    if (shown == m_columnsShown)
        return;
    beginResetModel();
    m_columnsShown = shown;
    endResetModel();
}

bool FileListModel::isFileRow(int row) const
{
    // While the placeholder is shown, rowCount reports one row, but that row is never a file row,
    // so tag and path give empty values for it.
    return !m_placeholder && row >= 0 && row < m_listing.size();
}

QString FileListModel::widestSizeText() const
{
    // This uses the same " bytes" form as the Size column, so the measured text matches the widest
    // cell.
    if (m_placeholder)
        return QStringLiteral("------");
    return QString::number(m_largestSize) + QStringLiteral(" bytes");
}

QString FileListModel::tag(int row) const
{
    return isFileRow(row) ? m_listing.fullPathText(row) : QString();
}

QByteArray FileListModel::path(int row) const
{
    return isFileRow(row) ? m_listing.fullPath(row) : QByteArray();
}

void FileListModel::removeFileRow(int row)
{
    if (!isFileRow(row))
        return;
    beginRemoveRows({}, row, row);
    m_listing.removeRow(row);
    endRemoveRows();
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    if (parent.isValid())
        return 0;
    if (m_placeholder)
        return 1;
    return static_cast<int>(m_listing.size());
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    // With no columns the view shows no cells and no header sections.
    return parent.isValid() || !m_columnsShown ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    // The placeholder has text only in the File and Size columns; the date columns stay blank.
    if (m_placeholder) {
        if (role == Qt::DisplayRole) {
            if (index.column() == FileColumn)
                return *m_placeholder;
            if (index.column() == SizeColumn)
                return QStringLiteral("------");
        }
        return {};
    }
    // An index left over from before a removal or reset gets nothing.
    if (row >= m_listing.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileColumn: return m_listing.name(row);
        case SizeColumn: return QString::number(m_listing.fileSize(row)) + QStringLiteral(" bytes");
        case CreatedColumn: return FileTimeText(m_listing.created(row));
        case AccessedColumn: return FileTimeText(m_listing.accessed(row));
        case ModifiedColumn: return FileTimeText(m_listing.modified(row));
        default: return {};
        }
    case Qt::DecorationRole:
        if (index.column() == FileColumn)
        {
            // This is built once, on first use, and shared by every row's File cell.
            static const QIcon icon = fileIcon();
            return icon;
        }
        return {};
    case Qt::ForegroundRole:
        // Only rows with a leave reason are dimmed; the others keep the view's normal colour.
        if (!m_listing.leaveReason(row).isEmpty())
            return QGuiApplication::palette().brush(QPalette::PlaceholderText);
        return {};
    case Qt::ToolTipRole: {
        const QString reason = m_listing.leaveReason(row);
        // The File column shows the full path, with the reason on a second line when there is one.
        if (index.column() == FileColumn)
            return reason.isEmpty() ? m_listing.fullPathText(row) : m_listing.fullPathText(row) + u'\n' + reason;
        return reason.isEmpty() ? QVariant() : QVariant(reason);
    }
    case Qt::AccessibleDescriptionRole: {
        const QString reason = m_listing.leaveReason(row);
        return reason.isEmpty() ? QVariant() : QVariant(reason);
    }
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"File", "Size", "Created", "Accessed", "Modified"};
    // The titles follow the Column order; ColumnCount bounds them to the five entries.
    if (section >= 0 && section < ColumnCount)
        return QLatin1String(titles[section]);
    return {};
}

} // namespace sweepora
