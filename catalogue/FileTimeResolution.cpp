/*
 * Asks the kernel for the type of the filesystem holding a path and gives the finer resolution
 * only for the types listed, the coarse one otherwise.
 */
#include "FileTimeResolution.h"

#include <QFile>

#include <linux/magic.h>
#include <sys/vfs.h>

qint64 FileTimeResolution::Of(const QString& path) {
    struct statfs fs {};
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return kCoarseNs;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return kLocalNs;
    default:
        return kCoarseNs;
    }
}
