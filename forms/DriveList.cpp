/*
 * Turns the mounted volumes into a list of drive paths and maps a folder back to one of them.
 * MountPoints passes what the system reports through IsRealFileSystem, and DriveOf takes such a
 * list and picks the entry that holds the folder most closely. Nothing is kept between calls.
 */
#include "DriveList.h"

#include <QStorageInfo>

#include <algorithm>
#include <array>

namespace {
bool IsUnder(const QString& path, const QString& folder) {
    // The general test would look for "//" here and match no ordinary path.
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps siblings apart: /mnt/usb2 is not under /mnt/usb.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

QStringList DriveList::MountPoints() {
    QStringList drives{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        // The root is in the list from the start and a path mounted twice comes up again; either
        // is taken once.
        if (!IsRealFileSystem(volume.fileSystemType(), root) || drives.contains(root))
            continue;
        drives.append(root);
    }
    // Sorting starts at the second entry, so "/" stays first.
    std::sort(drives.begin() + 1, drives.end());
    return drives;
}

bool DriveList::IsRealFileSystem(const QByteArray& type, const QString& mountPoint) {
    static constexpr std::array<const char*, 22> kPseudo = {
        "proc",       "sysfs",     "devtmpfs",    "devpts",  "cgroup",      "cgroup2",
        "securityfs", "pstore",    "bpf",         "tracefs", "debugfs",     "configfs",
        "fusectl",    "hugetlbfs", "mqueue",      "autofs",  "binfmt_misc", "rpc_pipefs",
        "nsfs",       "efivarfs",  "fuse.portal", "ramfs"};
    for (const char* pseudo : kPseudo) {
        if (type == pseudo)
            return false;
    }
    // Kernel and session areas are no place for scores, whatever their type.
    for (const char* area : {"/proc", "/sys", "/dev", "/run"}) {
        if (IsUnder(mountPoint, QString::fromLatin1(area)))
            return false;
    }
    return true;
}

QString DriveList::DriveOf(const QString& folder, const QStringList& drives) {
    QString best = QStringLiteral("/");
    for (const QString& drive : drives) {
        if (IsUnder(folder, drive) && drive.size() > best.size())
            best = drive;
    }
    return best;
}
