// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractItemView;
class QString;
class QTreeView;

namespace sweepora {

// Gives a list whole-row selection: a click anywhere in a row selects the
// row. The view's other behaviour stays as it was.
void SetFullRowSelect(QAbstractItemView *view);

// Makes `view` a flat list of rows with columns, as the group list and the
// monitor window show them: named `objectName` (for tests and the screen
// reader's tree) and `accessibleName`, no tree lines, rows that cannot
// expand, all of one height.
void setUpFlatList(QTreeView *view, const char *objectName, const QString &accessibleName);

} // namespace sweepora
