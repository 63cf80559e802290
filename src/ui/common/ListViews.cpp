// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/ListViews.h"

#include <QAbstractItemView>
#include <QTreeView>

namespace sweepora {

void SetFullRowSelect(QAbstractItemView *view)
{
    // A null view is ignored; only the selection behaviour changes, and the selection mode stays
    // as it was.
    if (view)
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Unlike SetFullRowSelect, `view` is used without a check and must not be null.
void setUpFlatList(QTreeView *view, const char *objectName, const QString &accessibleName)
{
    view->setObjectName(QLatin1String(objectName));
    view->setAccessibleName(accessibleName);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    // Every row takes the first row's height, so the view need not measure each row.
    view->setUniformRowHeights(true);
}

} // namespace sweepora
