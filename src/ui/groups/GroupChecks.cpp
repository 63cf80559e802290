// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/groups/GroupChecks.h"

#include "engine/ProtectedFolders.h"
#include "platform/SystemDirs.h"

#include <QDir>
#include <QFileInfo>

namespace sweepora {
namespace {

// The group table's fields are quoted without an escape and end at a line
// break, so neither may appear inside one.
bool breaksTheTable(const QString &text)
{
    return text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
}

QString emptyMessage(const char *box)
{
    return QStringLiteral("The %1 Box can not be empty please enter the required information")
        .arg(QLatin1String(box));
}

QString quoteMessage(const char *box)
{
    return QStringLiteral("The %1 Box can not contain double quotes or line breaks").arg(QLatin1String(box));
}

QString refusalFor(ProtectedFolder kind)
{
    switch (kind) {
    case ProtectedFolder::Root: return QStringLiteral("Root directories are not allowed to be viewed or deleted");
    case ProtectedFolder::Home: return QStringLiteral("The Home directory is not allowed to be viewed or deleted");
    case ProtectedFolder::System: return QStringLiteral("The System directory is not allowed to be viewed or deleted");
    case ProtectedFolder::None: break;
    }
    return {};
}

// Why a group may not take `folder` as typed: not absolute, or one of the
// protected folders, as written ("." and ".." resolved) or, when it exists,
// as the folder it leads to through links. Empty when it may.
QString folderRefusal(const QString &folder)
{
    // A relative path would be taken from whatever folder the program runs
    // in when the group is cleaned; "~" is not expanded either.
    if (!QDir::isAbsolutePath(folder))
        return QStringLiteral("The Path Box must hold a full path, starting with /");

    // "/usr/../" is "/", "/usr//" is "/usr".
    const QString cleaned = QDir::cleanPath(folder);
    ProtectedFolder kind = protectedFolderNamed(cleaned);
    if (kind == ProtectedFolder::None) {
        const QString real = QFileInfo(cleaned).canonicalFilePath();
        if (!real.isEmpty() && real != cleaned)
            kind = protectedFolderNamed(real);
    }
    return refusalFor(kind);
}

GroupCheck refuse(QString message, GroupBox box)
{
    GroupCheck check;
    check.message = std::move(message);
    check.box = box;
    return check;
}

} // namespace

GroupCheck checkGroupEntry(const Group &entry, const QStringList &otherKeys)
{
    if (entry.name.isEmpty())
        return refuse(emptyMessage("Name"), GroupBox::Name);
    if (breaksTheTable(entry.name))
        return refuse(quoteMessage("Name"), GroupBox::Name);

    if (entry.key.isEmpty())
        return refuse(emptyMessage("Key"), GroupBox::Key);
    if (breaksTheTable(entry.key))
        return refuse(quoteMessage("Key"), GroupBox::Key);
    if (otherKeys.contains(entry.key, Qt::CaseSensitive))
        return refuse(QStringLiteral("The Key is already used by another group, please enter a different one"),
                      GroupBox::Key);

    if (entry.path.isEmpty())
        return refuse(emptyMessage("Path"), GroupBox::Path);
    if (breaksTheTable(entry.path))
        return refuse(quoteMessage("Path"), GroupBox::Path);

    QString folder = entry.path;
    if (!folder.endsWith(platform::pathSeparator))
        folder += platform::pathSeparator;
    const QString refusal = folderRefusal(folder);
    if (!refusal.isEmpty())
        return refuse(refusal, GroupBox::Path);

    GroupCheck check;
    check.group = entry;
    check.group.path = folder;
    return check;
}

} // namespace sweepora
