#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The drives of the drive box: the mount points of the real file systems.
// The root "/" plays the system drive and is always there.
class DriveList {
public:
    // Mount points of the mounted, ready, real file systems, "/" first.
    static QStringList MountPoints();
    // False for the kernel's and the desktop's pseudo file systems.
    static bool IsRealFileSystem(const QByteArray& type, const QString& mountPoint);
    // The drive holding `folder`: the longest mount point that contains it.
    static QString DriveOf(const QString& folder, const QStringList& drives);
};
