// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/VolumeTrash.h"

#include "engine/GroupFolder.h"
#include "engine/ListingData.h"
#include "engine/RecentDocuments.h"
#include "engine/TrashListing.h"
#include "platform/Mounts.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <cerrno>
#include <map>
#include <set>
#include <utility>

namespace sweepora {
namespace {

using platform::EntryStat;
using platform::EntryType;
using platform::Folder;

// Turns an errno into the reason shown for a volume passed over; ENOENT gets its own wording,
// since a mount listed may be gone by the time it is opened.
QString reasonText(int error)
{
    if (error == ENOENT)
        return QStringLiteral("the volume is gone");
    return QString::fromLocal8Bit(Folder::errorText(error));
}

// Looks at one volume per call and gathers the trashes it finds into result; m_seen holds (device,
// inode) pairs, so one folder reached through two mounts, or the home trash itself, is listed
// once.
class Finder
{
public:
    explicit Finder(const EntryStat *homeTrash) : m_user(platform::currentUserId())
    {
        if (homeTrash)
            m_seen.emplace(homeTrash->device, homeTrash->inode);
    }

    void volume(const QByteArray &mountPath)
    {
        // Names are appended below, so the top path must end in "/": "/media/stick" becomes
        // "/media/stick/".
        const QByteArray topPath = mountPath.endsWith('/') ? mountPath : mountPath + '/';
        Folder top = Folder::openPath(topPath);
        EntryStat topStat;
        if (!top.isOpen() || !top.statSelf(topStat)) {
            // When opening failed, the folder carries its own error; when only statSelf failed,
            // errno holds it.
            const int error = top.isOpen() ? errno : top.error();
            // Only logged, not made a problem: a volume the user may not enter can hold no trash
            // of the user's.
            if (error == EACCES) {
                qWarning("Not looking for a trash on %s: the volume may not be entered", topPath.constData());
                return;
            }
            qWarning("Passing over the trash on %s: %s", topPath.constData(), qUtf8Printable(reasonText(error)));
            result.passedOver.add(topPath, reasonText(error));
            return;
        }
        const QByteArray uid = QByteArray::number(m_user);

        // The administrator's shared trash, with a folder for each user.
        EntryStat shared;
        if (top.statEntry(".Trash", shared, false)) {
            // A shared .Trash that fails these tests is only logged; the user's own .Trash-uid
            // below is still looked at.
            if (shared.type != EntryType::Folder || !shared.sticky) {
                qWarning("Passing over %s.Trash: not a real folder with the sticky bit", topPath.constData());
            } else {
                Folder sharedFolder = top.openChild(".Trash");
                EntryStat opened;
                // The opened folder must be the one looked at (same inode, still sticky) and on
                // this volume, so a swap between stat and open, or a mount placed there, is not
                // followed; the candidate inside it is named by the uid, e.g. ".Trash/1000/".
                if (sharedFolder.isOpen() && sharedFolder.statSelf(opened) && opened.sticky
                    && opened.inode == shared.inode && insideSameMount(topStat, opened))
                    candidate(sharedFolder, topStat, topPath, topPath + ".Trash/", uid);
            }
        }
        // The user's own trash on the volume.
        candidate(top, topStat, topPath, topPath, ".Trash-" + uid);
    }

    VolumeTrashes result;

private:
    void candidate(const Folder &parent, const EntryStat &topStat, const QByteArray &volumePath,
                   const QByteArray &parentPath, const QByteArray &name)
    {
        // Ends in "/", as VolumeTrash::path must.
        const QByteArray path = parentPath + name + '/';
        EntryStat seen;
        // A missing entry is not a problem: most volumes hold no trash.
        if (!parent.statEntry(name.constData(), seen, false))
            return; // none there
        if (seen.type != EntryType::Folder || seen.owner != m_user) {
            qWarning("Passing over %s: not a real folder of the user's", path.constData());
            return;
        }
        Folder trash = parent.openChild(name.constData());
        EntryStat stat;
        // Unlike the checks above, an unreadable trash of the user's becomes a problem of the
        // listing, not just a log line.
        if (!trash.isOpen() || !trash.statSelf(stat)) {
            const int error = trash.isOpen() ? errno : trash.error();
            qWarning("Passing over the trash %s: %s", path.constData(), qUtf8Printable(reasonText(error)));
            result.passedOver.add(volumePath, QString::fromUtf8(path) + QStringLiteral(": ") + reasonText(error));
            return;
        }
        // Checked again after opening, so a folder replaced between the stat and the open, or
        // another volume mounted at that name, is passed over.
        if (stat.inode != seen.inode || stat.owner != m_user || !insideSameMount(topStat, stat)) {
            qWarning("Passing over %s: changed while it was looked at, or another volume", path.constData());
            return;
        }
        // A folder without files/ and info/ is skipped silently; a false second from emplace means
        // this device and inode were met already.
        if (!isTrashFolder(trash) || !m_seen.emplace(stat.device, stat.inode).second)
            return; // no trash yet, or one found already
        result.trashes.push_back({std::move(trash), stat, path});
    }

    std::uint32_t m_user;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_seen;
};

} // namespace

bool isHomeTrashPath(const QString &groupPath)
{
    // Both sides are cleaned, so "/home/u/.local/share/Trash/" matches dataHome()
    // "/home/u/.local/share"; an empty path never matches.
    return !groupPath.isEmpty() && QDir::cleanPath(groupPath) == QDir::cleanPath(dataHome() + QStringLiteral("/Trash"));
}

VolumeTrashes findVolumeTrashes(const EntryStat *homeTrash)
{
    Finder finder(homeTrash);
    std::vector<platform::MountPoint> mounts;
    // An unreadable mount table yields no trashes and no problems.
    if (!platform::listMountPoints(mounts))
        return std::move(finder.result);
    for (const platform::MountPoint &mount : mounts) {
        if (!platform::isSystemFileSystemType(mount.type))
            finder.volume(mount.path);
    }
    return std::move(finder.result);
}

void addVolumeTrashes(Listing &listing, const EntryStat *homeTrash)
{
    VolumeTrashes volumes = findVolumeTrashes(homeTrash);
    // With nothing to add, the listing is left as it is rather than rebuilt.
    if (volumes.trashes.empty() && volumes.passedOver.empty())
        return;
    ListingBuilder builder(std::move(listing));
    ListingData &data = builder.data();
    data.problems.add(volumes.passedOver);
    // The home trash's rows show their original names; a home "trash" that
    // is a plain folder shows names on disk, and so do these then.
    const bool named = data.rows.size() == 0 || !data.displayNames.empty();
    for (VolumeTrash &volume : volumes.trashes) {
        const Listing part = listTrashFolder(std::move(volume.folder), volume.path);
        // Each folder of the part is added to the builder once, on its first row, and its new
        // index reused for the rest.
        std::map<std::uint32_t, std::uint32_t> folders; // the part's folder, ours
        for (qsizetype row = 0; row < part.size(); ++row) {
            const std::uint32_t from = part.folderOf(row);
            auto found = folders.find(from);
            if (found == folders.end())
                found = folders.emplace(from, builder.addAbsoluteFolder(part.folderPath(from))).first;
            FileRow values;
            values.size = part.fileSize(row);
            values.created = part.created(row);
            values.accessed = part.accessed(row);
            values.modified = part.modified(row);
            const QByteArrayView name = part.nameBytes(row);
            if (named)
                builder.addRow(found->second, name.data(), std::size_t(name.size()), values, part.displayNameBytes(row));
            else
                builder.addRow(found->second, name.data(), std::size_t(name.size()), values);
        }
        // Counts and totals are summed over all parts, so the listing's figures cover the home
        // trash and every volume trash.
        data.fileCount += part.fileCount();
        data.dirCount += part.dirCount();
        data.total += part.total();
        data.problems.add(part.problems());
    }
    // The builder took the listing by move, so the result must be assigned back.
    listing = builder.take();
}

} // namespace sweepora
