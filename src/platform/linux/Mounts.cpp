// SPDX-License-Identifier: GPL-3.0-or-later
// Mounted file systems from /proc/self/mountinfo: one line a mount,
// "ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [TAGS...] - TYPE SOURCE SUPEROPTIONS",
// with blanks, tabs, line breaks and backslashes in paths written as \ooo.

#include "platform/Mounts.h"

#include <QFile>
#include <QList>
#include <QtDebug>

#include <algorithm>
#include <array>

namespace sweepora::platform {
namespace {

QByteArray unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

bool listMountPoints(std::vector<MountPoint> &mounts)
{
    mounts.clear();
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) {
        qWarning("Cannot read /proc/self/mountinfo: %s", qUtf8Printable(table.errorString()));
        return false;
    }
    // Read whole: the kernel writes it in pieces, and a file of this kind
    // tells no size beforehand.
    const QByteArray text = table.readAll();
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArrayLiteral("-"));
        if (fields.size() < 5 || separator < 6 || separator + 1 >= fields.size())
            continue;
        MountPoint mount{unescape(fields.at(4)), fields.at(separator + 1)};
        if (mount.path.isEmpty() || !mount.path.startsWith('/'))
            continue;
        mounts.push_back(std::move(mount));
    }
    return true;
}

bool isSystemFileSystemType(const QByteArray &type)
{
    static const std::array<QByteArrayView, 21> system = {
        "proc",     "sysfs",       "devpts",   "devtmpfs", "cgroup",    "cgroup2",  "debugfs", "tracefs",
        "securityfs", "pstore",    "bpf",      "mqueue",   "hugetlbfs", "configfs", "fusectl", "autofs",
        "binfmt_misc", "efivarfs", "nsfs",     "rpc_pipefs", "selinuxfs",
    };
    return std::find(system.begin(), system.end(), QByteArrayView(type)) != system.end();
}

} // namespace sweepora::platform
