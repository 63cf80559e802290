// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

namespace sweepora::platform {

// One mounted file system as this process sees it (its mount namespace).
struct MountPoint
{
    QByteArray path; // where it is mounted, absolute, without a trailing "/" (but "/" itself)
    QByteArray type; // the file system's type ("ext4", "vfat", "tmpfs", ...)
};

// The file systems mounted now, in the order the system lists them (a
// mount over another comes after it). False, with a warning in the log,
// when the system's table cannot be read.
bool listMountPoints(std::vector<MountPoint> &mounts);

// Whether a file system of `type` is one of the kernel's own views (proc,
// sysfs, cgroups, devices, automount stand-ins, ...), which never hold a
// user's files.
bool isSystemFileSystemType(const QByteArray &type);

} // namespace sweepora::platform
