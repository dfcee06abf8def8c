#pragma once

#include "FileDigest.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <sys/stat.h>

// What a file was when this program last read or wrote it, so that a change
// made elsewhere shows: the file's identity (device and inode), size,
// modification and status-change times, and a hash of its bytes for when
// those differ without a change of content (a touch, the same bytes written
// again). The status-change time cannot be set back by a writer: every
// write, rename, link or touch sets it to the filesystem's clock.
class FileStamp {
public:
    // Nothing known: no file matches.
    FileStamp() = default;
    // The file seen through status, holding bytes; seenAtNs: the real time
    // (ns) at which bytes were known to be its content (before they were
    // read, or after they were written); resolutionNs: how far apart two
    // changes must be for its times to differ (FileTimeResolution).
    FileStamp(const struct stat& status, QByteArrayView bytes, qint64 seenAtNs,
              qint64 resolutionNs);
    // The same, for bytes known by their digest (hashed as they were written
    // or read, never held whole).
    FileStamp(const struct stat& status, const FileDigest& digest, qint64 seenAtNs,
              qint64 resolutionNs);

    // True when status shows the stamped file without a doubt, so its bytes
    // need not be read: the same identity, size and times, and those lay far
    // enough before the stamp was taken that no later change can have got
    // the same time (file times are coarse: a clock tick, two seconds on
    // FAT). A stamp taken right after the file changed is never sure; the
    // next check that reads the same bytes takes a sure one.
    bool SurelySame(const struct stat& status) const;
    // Whether bytes are the stamped bytes (size and hash).
    bool SameBytes(QByteArrayView bytes) const;
    bool SameBytes(const FileDigest& digest) const;

private:
    bool known_ = false;
    bool recent_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    qint64 size_ = 0;
    qint64 modifiedNs_ = 0;
    qint64 statusChangedNs_ = 0;
    size_t hash_ = 0;
};
