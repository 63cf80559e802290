// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Listing.h"

#include <QByteArray>

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace sweepora {

// A part of a listing as a walk delivers it: rows that follow those of the
// pieces before it, in walk order, with the counts of what was walked for
// them. `under` names the top folder's sub-folder that the piece's own top
// folder is (its rows' paths start with that folder's path); empty when
// the piece's top is the group folder itself.
struct ListingPiece
{
    QByteArray under;
    Listing rows;
};

// Appends `piece` to `into`: its rows after those already there, its
// folders, counts and problems added. Into an empty listing (one made by
// Listing()), the first piece is taken whole. The piece's rows are given
// back chunk by chunk as they are copied, so the two listings never hold
// much of it twice.
void appendPiece(Listing &into, ListingPiece piece);

// Hands the pieces of a listing from the walking threads to the one that
// shows them, in walk order. The walk pushes; the reader takes what came
// since it last looked and appends it with appendPiece.
class ListingFeed
{
public:
    void push(ListingPiece piece)
    {
        const std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }

    std::vector<ListingPiece> take()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_pieces, {});
    }

private:
    std::mutex m_mutex;
    std::vector<ListingPiece> m_pieces;
};

} // namespace sweepora
