// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace sweepora {

// A button of the group list and its dialogs, named `name` for tests and
// tools. It is never pressed by Enter on its own (no auto-default), so that
// Enter does not save or delete by surprise.
inline QPushButton *makeDialogButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace sweepora
