// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/Listing.h"
#include "engine/WalkProblems.h"
#include "platform/Folder.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace sweepora {

// The user's trash on one mounted volume, open.
struct VolumeTrash
{
    platform::Folder folder;
    platform::EntryStat stat; // of the open trash folder
    QByteArray path;          // "/media/stick/.Trash-1000/", ending in "/"
};

// The user's trash folders on the mounted volumes, and the volumes passed
// over.
struct VolumeTrashes
{
    std::vector<VolumeTrash> trashes;
    // Volumes whose trash could not be reached: a volume gone since the
    // mount table was read, or a trash of the user's that cannot be read
    // (the volume's path, ending in "/", and why).
    WalkProblems passedOver;
};

// Whether `groupPath` names the user's home trash, dataHome() + "/Trash"
// (compared after cleaning the path, a trailing "/" optional).
bool isHomeTrashPath(const QString &groupPath);

// The user's trash folders on every mounted volume, as the freedesktop
// trash rules place them, in mount-table order:
//  - $topdir/.Trash/$uid, only when $topdir/.Trash is a real folder (not a
//    link) with the sticky bit, and $uid in it a real folder of the user's;
//  - $topdir/.Trash-$uid, only when it is a real folder (not a link) of the
//    user's.
// Either must lie on the volume itself (no mount point) and be a trash
// (files/ and info/). The kernel's own file systems (proc, sysfs, ...) are
// not looked at. A trash that is the same folder as `homeTrash` (when
// given), or as one found already through another mount of the same volume,
// is left out. A volume the user may not enter is passed over with a
// warning in the log only: no trash of the user's can be there.
VolumeTrashes findVolumeTrashes(const platform::EntryStat *homeTrash = nullptr);

// Adds the rows of every volume trash to `listing` (the home trash's), each
// row's full path showing its volume, with the counts and totals; the
// volumes passed over become problems of the listing.
void addVolumeTrashes(Listing &listing, const platform::EntryStat *homeTrash);

} // namespace sweepora
