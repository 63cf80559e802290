// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/GroupFolder.h"

#include "engine/WalkProblems.h"

#include <QFile>
#include <QtDebug>

#include <cerrno>

namespace sweepora {

// A default GroupFolder is not open and has an empty refusal, which is what an empty path gets.
GroupFolder openGroupFolder(const QString &path)
{
    GroupFolder group;
    if (path.isEmpty())
        return group;
    // The path is encoded as a file name and given a closing "/", so callers can append names
    // directly, as openSubfolderForWalk does with parentPath + name.
    group.path = QFile::encodeName(path);
    if (!group.path.endsWith('/'))
        group.path += '/';
    const QString quoted = u'"' + path + u'"';
    if (!path.startsWith(u'/')) {
        group.refusal = quoted + QStringLiteral(" is not a full path starting with \"/\"");
        return group;
    }
    group.folder = platform::Folder::openGroupPath(group.path);
    if (group.folder.isOpen() && group.folder.statSelf(group.stat))
        return group;
    // errno is read as the failed statSelf left it, so no call may come between the two; a failed
    // open keeps its own error in the Folder.
    const int error = group.folder.isOpen() ? errno : group.folder.error();
    // Closed, so that a refused group is never returned open, whatever the error.
    group.folder = platform::Folder();
    switch (error) {
    case ENOENT:
        break; // nothing there to walk
    case EPERM:
        group.refusal = quoted
            + QStringLiteral(" leads through a link in a folder shared with everyone that belongs to another user");
        break;
    case ENOTDIR:
        group.refusal = quoted + QStringLiteral(" is not a folder");
        break;
    default:
        group.refusal = quoted + QStringLiteral(" cannot be opened: ")
            + QString::fromLocal8Bit(platform::Folder::errorText(error));
        break;
    }
    return group;
}

bool unopenedFolderIsProblem(int error, bool inSharedStickyFolder, std::uint32_t owner, std::uint32_t user)
{
    // These errors mean that the entry vanished or was swapped meanwhile, so they are not counted.
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        return false;
    // Another user's folder in a sticky shared folder gives false for any other error. The same
    // error on the user's own folder, or in any other folder, gives true.
    return !(inSharedStickyFolder && owner != user);
}

platform::Folder openSubfolderForWalk(const platform::Folder &parent, const QByteArray &parentPath, const char *name,
                                      bool parentSharedSticky, const platform::EntryStat &top, std::uint32_t user,
                                      WalkProblems &problems, platform::EntryStat &childStat)
{
    platform::Folder child = parent.openChild(name);
    if (!child.isOpen()) {
        platform::EntryStat seen;
        if (parent.statEntry(name, seen, false) && seen.type == platform::EntryType::Folder
            && unopenedFolderIsProblem(child.error(), parentSharedSticky, seen.owner, user))
            problems.add(parentPath + name + '/', QString::fromLocal8Bit(platform::Folder::errorText(child.error())));
        return child;
    }
    // A folder whose look cannot be read, or that lies on another mount, is dropped without a
    // problem note, so callers check isOpen before using childStat.
    if (!child.statSelf(childStat) || !insideSameMount(top, childStat))
        return {};
    return child;
}

QString groupRefusalText(const QString &key, const QString &refusal)
{
    return QStringLiteral("Group ") + key + QStringLiteral(": ") + refusal;
}

QString WalkProblems::summary() const
{
    if (count == 0)
        return {};
    QString text = count == 1 ? QStringLiteral("1 folder could not be read")
                              : QString::number(count) + QStringLiteral(" folders could not be read");
    // The first kept problem is quoted when there is one, as in "3 folders could not be read, such
    // as /srv/a/x/ (REASON)".
    if (!first.isEmpty()) {
        text += QStringLiteral(", such as ") + QString::fromUtf8(first.first().path) + QStringLiteral(" (")
            + first.first().reason + u')';
    }
    return text;
}

} // namespace sweepora
