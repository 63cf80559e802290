// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace sweepora {
namespace {

struct TaggedWidget
{
    QWidget *widget;
    QAccessible::Role role;
};

// The widgets given a role, by address. Qt asks the factory about every
// object it meets, some of them still being built or torn down (a browser
// view's inner items among them), so the factory looks an object up here
// by its address and never reads an object it did not tag.
QHash<const QObject *, TaggedWidget> &taggedWidgets()
{
    static QHash<const QObject *, TaggedWidget> tagged;
    return tagged;
}

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    const auto found = taggedWidgets().constFind(object);
    if (found == taggedWidgets().cend())
        return nullptr;
    return new QAccessibleWidget(found->widget, found->role);
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    const QObject *key = widget;
    const bool known = taggedWidgets().contains(key);
    taggedWidgets().insert(key, {widget, role});
    if (!known)
        QObject::connect(widget, &QObject::destroyed, [key] { taggedWidgets().remove(key); });
}

} // namespace sweepora
