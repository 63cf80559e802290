// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Folder.h"

#include <QString>

namespace sweepora {

// The folders that no group may take as a whole, whatever the group table
// says: the root, the user's home folder and the system's own top folders
// (/bin, /etc, /usr and the like). Their sub-folders may be groups. One list
// serves the cleaning run, which compares by identity, and the group
// dialogs, which name the kind in their refusal.
enum class ProtectedFolder { None, Root, Home, System };

// Which of them the absolute, cleaned path (QDir::cleanPath, no trailing
// separator but for "/") spells, compared as text: the root, then the home
// folder (as $HOME gives it, or the folder that leads to through links),
// then the system folders. None for any other path.
ProtectedFolder protectedFolderNamed(const QString &cleanedPath);

// Whether `folder` is one of them. Compared by identity (device and inode),
// so another spelling, a link or a bind mount that leads there is caught too.
bool isProtectedFolder(const platform::Folder &folder);

} // namespace sweepora
