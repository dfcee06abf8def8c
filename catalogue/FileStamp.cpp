/*
 * Keeps a file's identity, size, times and content hash, and compares them in two ways: SurelySame
 * by the status alone, SameBytes by the content. The constructor for bytes digests them and passes
 * on to the one for a digest, which fills every field. A default stamp leaves known_ false and so
 * matches nothing.
 */
#include "FileStamp.h"

namespace {

qint64 Ns(const timespec& time) {
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

qint64 ModifiedNs(const struct stat& status) {
    return Ns(status.st_mtim);
}

qint64 StatusChangedNs(const struct stat& status) {
    return Ns(status.st_ctim);
}

// A filesystem that keeps whole seconds only, whatever its kind (ext4 with
// small inodes), shows no fraction in its times.
qint64 Resolution(const struct stat& status, qint64 resolutionNs) {
    return status.st_ctim.tv_nsec == 0 ? qMax(resolutionNs, qint64(1'000'000'000)) : resolutionNs;
}

} // namespace

FileStamp::FileStamp(const struct stat& status, QByteArrayView bytes, qint64 seenAtNs,
                     qint64 resolutionNs)
    : FileStamp(status, FileDigest::Of(bytes), seenAtNs, resolutionNs) {}

// recent_ is set when the later of the two times is less than or exactly one resolution before
// seenAtNs: at 50 ms, a change 30 ms earlier is recent and one 60 ms earlier is not. SurelySame
// refuses a recent stamp however well the rest agrees.
FileStamp::FileStamp(const struct stat& status, const FileDigest& digest, qint64 seenAtNs,
                     qint64 resolutionNs)
    : known_(true), recent_(qMax(ModifiedNs(status), StatusChangedNs(status)) >=
                            seenAtNs - Resolution(status, resolutionNs)),
      device_(status.st_dev), inode_(status.st_ino), size_(digest.Size()),
      modifiedNs_(ModifiedNs(status)), statusChangedNs_(StatusChangedNs(status)),
      hash_(digest.Hash()) {}

bool FileStamp::SurelySame(const struct stat& status) const {
    return known_ && !recent_ && status.st_dev == device_ && status.st_ino == inode_ &&
           qint64(status.st_size) == size_ && ModifiedNs(status) == modifiedNs_ &&
           StatusChangedNs(status) == statusChangedNs_;
}

bool FileStamp::SameBytes(QByteArrayView bytes) const {
    // The size is compared first, so bytes of another length are not hashed.
    return known_ && bytes.size() == size_ && SameBytes(FileDigest::Of(bytes));
}

bool FileStamp::SameBytes(const FileDigest& digest) const {
    return known_ && digest.Size() == size_ && digest.Hash() == hash_;
}
