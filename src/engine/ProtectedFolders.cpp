// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ProtectedFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace sweepora {
namespace {

// The system's own top folders; "/" and the home folder come on top.
const QStringList &systemFolders()
{
    // Built on the first call and kept. Compared as exact text, so "/usr/" or "/usr/bin" match
    // none of these.
    static const QStringList folders{
        QStringLiteral("/bin"),  QStringLiteral("/boot"), QStringLiteral("/dev"),  QStringLiteral("/etc"),
        QStringLiteral("/home"), QStringLiteral("/lib"),  QStringLiteral("/lib64"), QStringLiteral("/opt"),
        QStringLiteral("/proc"), QStringLiteral("/root"), QStringLiteral("/run"),  QStringLiteral("/sbin"),
        QStringLiteral("/srv"),  QStringLiteral("/sys"),  QStringLiteral("/usr"),  QStringLiteral("/var"),
    };
    return folders;
}

} // namespace

ProtectedFolder protectedFolderNamed(const QString &cleanedPath)
{
    if (cleanedPath == QDir::rootPath())
        return ProtectedFolder::Root;

    // Cleaned so that a trailing "/" or a doubled separator in $HOME still matches.
    // `canonicalFilePath` resolves links and is empty when the home folder does not exist, hence
    // the emptiness check before comparing.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString realHome = QFileInfo(home).canonicalFilePath();
    if (cleanedPath == home || (!realHome.isEmpty() && cleanedPath == realHome))
        return ProtectedFolder::Home;

    // Exact, case-sensitive string match against the fixed list.
    if (systemFolders().contains(cleanedPath))
        return ProtectedFolder::System;
    return ProtectedFolder::None;
}

bool isProtectedFolder(const platform::Folder &folder)
{
    platform::EntryStat self;
    // A folder whose own stat fails is reported as not protected.
    if (!folder.statSelf(self))
        return false;
    // Root first, then the system folders, then the home path as given. Each is opened and stat'ed
    // anew on every call; one whose stat fails is skipped.
    QList<QByteArray> paths{QByteArrayLiteral("/")};
    for (const QString &path : systemFolders())
        paths.append(QFile::encodeName(path));
    paths.append(QFile::encodeName(QDir::homePath()));
    for (const QByteArray &path : paths) {
        platform::EntryStat other;
        // Equal device and inode means the same folder, whatever path, link or bind mount led to
        // it.
        if (platform::Folder::openPath(path).statSelf(other) && other.device == self.device
            && other.inode == self.inode)
            return true;
    }
    return false;
}

} // namespace sweepora
