// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>

namespace sweepora {

// Which entries each walk passes over by name or size, in one table, so that
// a new rule is added once and every walk reads it. The walks differ on
// purpose: a listing shows what a user may want to look at, the file pass
// reports what it deletes, the used-space sum measures what users keep.

// Names that a walk treats apart from other files.
struct SpecialName
{
    const char *name;
    bool hiddenFromListing; // no file row (still counted as an entry)
    bool sparedByFilePass;  // not deleted nor reported by the file pass (the folder pass removes it)
};

inline constexpr SpecialName kSpecialNames[] = {
    {"desktop.ini", true, true},
    {"Desktop.ini", false, true},
};

inline const SpecialName *specialName(const char *name)
{
    for (const SpecialName &special : kSpecialNames) {
        if (std::strcmp(name, special.name) == 0)
            return &special;
    }
    return nullptr;
}

// Whether a listing shows a file row for a file (not a folder) of `size` bytes.
inline bool listingShowsFile(const char *name, std::uint64_t size)
{
    const SpecialName *special = specialName(name);
    return size > 0 && !(special && special->hiddenFromListing);
}

// Whether the file pass deletes (and reports) a file (not a folder) of
// `size` bytes once the rules of its place allow it; empty files and spared
// names are the folder pass's.
inline bool filePassDeletesFile(const char *name, std::uint64_t size)
{
    const SpecialName *special = specialName(name);
    return size > 0 && !(special && special->sparedByFilePass);
}

// Whether the used-space sum enters a sub-folder: not the hidden ones (a
// name starting with "."), so what they hold is not counted.
inline bool usedSpaceEntersFolder(const char *name)
{
    return name[0] != '.';
}

} // namespace sweepora
