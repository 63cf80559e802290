// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ListingFeed.h"

#include "engine/ListingData.h"

namespace sweepora {

void appendPiece(Listing &into, ListingPiece piece)
{
    ListingBuilder builder(std::move(into));
    ListingData &to = builder.data();
    if (to.topPath.isEmpty() && to.rows.size() == 0) {
        into = std::move(piece.rows);
        return;
    }
    ListingBuilder pieceBuilder(std::move(piece.rows));
    ListingData &from = pieceBuilder.data();
    to.fileCount += from.fileCount;
    to.dirCount += from.dirCount;
    to.total += from.total;
    to.problems.add(from.problems);
    to.stopped = to.stopped || from.stopped;

    // Names: a piece with names of a block or more brings its blocks
    // along; a small one has its names copied, so that small pieces do not
    // each leave a block partly unused.
    const bool bringBlocks = from.names.bytesUsed() >= NameStore::blockSize;
    const std::uint64_t nameShift = bringBlocks ? to.names.appendBlocks(std::move(from.names)) : 0;
    const auto nameOffset = [&](std::uint64_t offset, std::uint16_t length) {
        if (bringBlocks)
            return offset + nameShift;
        const QByteArrayView bytes = from.names.view(offset, length);
        return to.names.add(bytes.data(), length);
    };

    // Folders: the piece's top is the group folder or a new folder `under`
    // it; the piece's others follow. A piece that goes on where the one
    // before it stopped names again the folders it lies in, so a few
    // folders may be there twice; every path stays right.
    const std::uint32_t pieceTop =
        piece.under.isEmpty() ? 0 : builder.addFolder(0, piece.under.constData(), std::size_t(piece.under.size()));
    const auto base = static_cast<std::uint32_t>(to.folders.size() - 1);
    const auto folderIndex = [&](std::uint32_t folder) { return folder == 0 ? pieceTop : base + folder; };
    for (std::size_t i = 1; i < from.folders.size(); ++i) {
        FolderEntry folder = from.folders[i];
        folder.nameOffset = nameOffset(folder.nameOffset, folder.nameLength);
        folder.parent = folder.parent == FolderEntry::absolute ? folder.parent : folderIndex(folder.parent);
        to.folders.push_back(folder);
    }
    // Shown names are kept by every row of a listing or by none.
    Q_ASSERT(from.displayNames.empty() || to.displayNames.size() == to.rows.size());
    Q_ASSERT(to.displayNames.empty() || from.displayNames.size() == from.rows.size());
    for (const DisplayName &shown : from.displayNames)
        to.displayNames.push_back({nameOffset(shown.offset, shown.length), shown.length});
    to.rows.appendConsuming(std::move(from.rows), [&](FileRow row) {
        row.nameOffset = nameOffset(row.nameOffset, row.nameLength);
        row.folder = folderIndex(row.folder);
        return row;
    });
    into = builder.take();
}

} // namespace sweepora
