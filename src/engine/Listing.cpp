// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Listing.h"

#include "engine/ListingData.h"

#include <QList>

#include <algorithm>

namespace sweepora {

// Each new listing starts with its own data, holding no rows, folders or counts.
Listing::Listing() : d(new ListingData) {}
Listing::Listing(const Listing &) = default;
Listing::Listing(Listing &&) noexcept = default;
Listing &Listing::operator=(const Listing &) = default;
Listing &Listing::operator=(Listing &&) noexcept = default;
Listing::~Listing() = default;

qsizetype Listing::size() const
{
    return static_cast<qsizetype>(d->rows.size());
}

const FileRow &Listing::rowAt(qsizetype row) const
{
    Q_ASSERT(row >= 0 && row < size());
    return d->rows[static_cast<std::size_t>(row)];
}

QString Listing::name(qsizetype row) const
{
    return QString::fromUtf8(displayNameBytes(row));
}

// Without display names this falls back to the stored name; with them, displayNames holds one
// entry per row, since the overload of addRow that takes a display name asserts both sizes are
// equal before it adds one.
QByteArrayView Listing::displayNameBytes(qsizetype row) const
{
    if (d->displayNames.empty())
        return nameBytes(row);
    Q_ASSERT(row >= 0 && row < size());
    const DisplayName &shown = d->displayNames[static_cast<std::size_t>(row)];
    return d->names.view(shown.offset, shown.length);
}

QByteArrayView Listing::nameBytes(qsizetype row) const
{
    const FileRow &r = rowAt(row);
    return d->names.view(r.nameOffset, r.nameLength);
}

std::uint64_t Listing::fileSize(qsizetype row) const
{
    return rowAt(row).size;
}

FileTime Listing::created(qsizetype row) const
{
    return rowAt(row).created;
}

FileTime Listing::accessed(qsizetype row) const
{
    return rowAt(row).accessed;
}

FileTime Listing::modified(qsizetype row) const
{
    return rowAt(row).modified;
}

const WalkProblems &Listing::problems() const
{
    return d->problems;
}

QString Listing::refusal() const
{
    return d->refusal;
}

// Code 0 means the row is not left; kLeftByAge means the age rule left it. Any other code is
// kLeftByPattern plus the pattern's index, possibly with the kLeftInKeptFolder flag. For example,
// a file under a folder kept by the second pattern has (kLeftByPattern + 1) | kLeftInKeptFolder,
// which gives index 1 and the "in a folder" wording.
QString Listing::leaveReason(qsizetype row) const
{
    const std::uint16_t code = rowAt(row).leftByRules;
    if (code == 0)
        return {};
    if (code == kLeftByAge)
        return QStringLiteral("changed or read within %1 days").arg(d->minimumAgeDays);
    const qsizetype pattern = (code & ~kLeftInKeptFolder) - kLeftByPattern;
    // QList::value yields an empty text for an index outside the list.
    const QString text = d->keepPatterns.value(pattern);
    return (code & kLeftInKeptFolder ? QStringLiteral("in a folder that matches keep pattern ")
                                     : QStringLiteral("matches keep pattern "))
        + text;
}

bool Listing::stopped() const
{
    return d->stopped;
}

std::uint32_t Listing::folderOf(qsizetype row) const
{
    return rowAt(row).folder;
}

// Folder 0 is the top and yields topPath alone. With top "/g/" and folder b under a under the top,
// the parts are collected as b then a, then appended in reverse to give "/g/a/b/".
QByteArray Listing::folderPath(std::uint32_t folder) const
{
    // Gather the names from the folder up to the top, then join them.
    QList<QByteArrayView> parts;
    qsizetype length = d->topPath.size();
    bool absolute = false;
    // The loop stops at the top, or at a folder from addAbsoluteFolder, whose name is already a
    // whole path.
    for (std::uint32_t f = folder; f != 0 && !absolute; f = d->folders[f].parent) {
        const FolderEntry &entry = d->folders[f];
        parts.append(d->names.view(entry.nameOffset, entry.nameLength));
        // Each name is followed by one '/', so the reserve covers the finished path.
        length += entry.nameLength + 1;
        absolute = entry.parent == FolderEntry::absolute;
    }
    QByteArray path;
    path.reserve(length);
    if (!absolute)
        path += d->topPath;
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        path += *it;
        path += '/';
    }
    return path;
}

QByteArray Listing::fullPath(qsizetype row) const
{
    QByteArray path = folderPath(folderOf(row));
    path += nameBytes(row);
    return path;
}

QString Listing::fullPathText(qsizetype row) const
{
    return QString::fromUtf8(fullPath(row));
}

std::uint64_t Listing::fileCount() const
{
    return d->fileCount;
}

std::uint64_t Listing::dirCount() const
{
    return d->dirCount;
}

std::uint64_t Listing::total() const
{
    return d->total;
}

QString Listing::filesTotalText() const
{
    // The added one counts the group folder itself, which dirCount leaves out.
    return QString::number(d->fileCount) + QStringLiteral(" Files found in ")
        + QString::number(d->dirCount + 1) + QStringLiteral(" Directories");
}

QString Listing::filesTotalSpaceText(const QString &searchPath) const
{
    return QStringLiteral("Size of files found under ") + searchPath + QStringLiteral(" = ")
        + FormatSize(d->total);
}

// When display names exist, the matching entry is dropped as well, so that entries keep matching
// rows by index.
void Listing::removeRow(qsizetype row)
{
    Q_ASSERT(row >= 0 && row < size());
    d->rows.erase(static_cast<std::size_t>(row));
    if (!d->displayNames.empty())
        d->displayNames.erase(d->displayNames.begin() + row);
}

// Entry 0 stands for the top folder. Ids from addFolder therefore start at 1, and a parent of 0
// means the top.
ListingBuilder::ListingBuilder(const QByteArray &topPath)
{
    ListingData &data = *m_listing.d;
    data.topPath = topPath;
    data.folders.push_back({});
}

// A folder's id is its index in folders, which rows and child folders use as their parent; names
// are appended to the shared names store and referred to by offset and length.
std::uint32_t ListingBuilder::addFolder(std::uint32_t parent, const char *name, std::size_t length)
{
    ListingData &data = *m_listing.d;
    const auto nameLength = static_cast<std::uint16_t>(length);
    data.folders.push_back({data.names.add(name, nameLength), parent, nameLength});
    return static_cast<std::uint32_t>(data.folders.size() - 1);
}

// The whole path, less a trailing '/', becomes one name. The absolute parent makes folderPath stop
// there and omit topPath.
std::uint32_t ListingBuilder::addAbsoluteFolder(const QByteArray &path)
{
    const QByteArray name = path.endsWith('/') ? path.chopped(1) : path;
    const std::uint32_t folder = addFolder(0, name.constData(), std::size_t(name.size()));
    m_listing.d->folders.back().parent = FolderEntry::absolute;
    return folder;
}

// The row's name, offset and folder are filled in here, whatever the caller put into those fields
// of `values`.
void ListingBuilder::addRow(std::uint32_t folder, const char *name, std::size_t length, const FileRow &values)
{
    ListingData &data = *m_listing.d;
    FileRow row = values;
    row.nameLength = static_cast<std::uint16_t>(length);
    row.nameOffset = data.names.add(name, row.nameLength);
    row.folder = folder;
    data.rows.push_back(row);
}

// This overload must be used for every row of a listing or for none of them, as the assert checks.
// The display name is stored with at most 0xffff bytes.
void ListingBuilder::addRow(std::uint32_t folder, const char *name, std::size_t length, const FileRow &values,
                            QByteArrayView displayName)
{
    ListingData &data = *m_listing.d;
    Q_ASSERT(data.displayNames.size() == data.rows.size());
    addRow(folder, name, length, values);
    const auto shownLength = static_cast<std::uint16_t>(std::min<qsizetype>(displayName.size(), 0xffff));
    data.displayNames.push_back({data.names.add(displayName.data(), shownLength), shownLength});
}

} // namespace sweepora
