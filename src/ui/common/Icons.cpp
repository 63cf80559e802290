// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/Icons.h"

#include "Resources.h"
#include "ui/common/GroundIcon.h"

#include <QStringList>

namespace sweepora {

namespace {

// Toolbar keys, each with a picture named after it in lower case.
const QStringList &toolbarKeys()
{
    // Built once, on the first call; a key is lower-cased before it is looked up here, and the
    // same lower-case word names the file, so "Lock" finds ":/icons/toolbar/lock.svg".
    static const QStringList keys{
        QStringLiteral("monitor"), QStringLiteral("minimize"), QStringLiteral("groups"),
        QStringLiteral("view"),    QStringLiteral("space"),    QStringLiteral("report"),
        QStringLiteral("lock"),    QStringLiteral("shutdown"), QStringLiteral("help"),
    };
    return keys;
}

// Registers the compiled-in resources before the icon is made, so a ":/" path resolves even when
// this is the first picture the program asks for.
QIcon resourceIcon(const QString &path)
{
    initResources();
    return QIcon(path);
}

} // namespace

QString groupIconPath(int number)
{
    if (number < 1 || number > groupIconCount)
        return {};
    // The number is padded to two digits: 4 gives "icon04.svg", 35 gives "icon35.svg".
    return QStringLiteral(":/icons/groups/icon%1.svg").arg(number, 2, 10, QLatin1Char('0'));
}

QIcon groupIcon(int number)
{
    const QString path = groupIconPath(number);
    // An out-of-range number gives an empty path and so a null icon, never another group's
    // picture.
    return path.isEmpty() ? QIcon() : outlinedOnDarkGround(resourceIcon(path));
}

QIcon toolbarIcon(const QString &key)
{
    const QString name = key.toLower();
    // An unknown key stops here with a null icon rather than building a path that would load
    // nothing.
    if (!toolbarKeys().contains(name))
        return {};
    return outlinedOnDarkGround(resourceIcon(QStringLiteral(":/icons/toolbar/%1.svg").arg(name)));
}

QIcon lockWindowIcon(const QString &key)
{
    static const QStringList keys{QStringLiteral("browse"), QStringLiteral("lock"), QStringLiteral("unlock"),
                                  QStringLiteral("exit")};
    const QString name = key.toLower();
    if (!keys.contains(name))
        return {};
    return outlinedOnDarkGround(resourceIcon(QStringLiteral(":/icons/lock/%1.svg").arg(name)));
}

QIcon fileIcon()
{
    return outlinedOnDarkGround(resourceIcon(QStringLiteral(":/icons/file.svg")));
}

QIcon appIcon()
{
    // Not passed through outlinedOnDarkGround, so the program's icon is drawn as it is on every
    // ground.
    return resourceIcon(QStringLiteral(":/icons/sweepora.svg"));
}

QPixmap treeBackgroundTile()
{
    // The tile is loaded as a pixmap rather than through resourceIcon, so the resources are
    // registered here too.
    initResources();
    return QPixmap(QString::fromLatin1(treeBackgroundTilePath));
}

} // namespace sweepora
