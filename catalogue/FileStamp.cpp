#include "FileStamp.h"

namespace {

// The coarsest file time a catalogue may live on (FAT keeps two seconds).
constexpr qint64 kTimeResolutionNs = 2'000'000'000;

qint64 ModifiedNs(const struct stat& status) {
    return qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

} // namespace

FileStamp::FileStamp(const struct stat& status, QByteArrayView bytes, qint64 seenAtNs)
    : FileStamp(status, FileDigest::Of(bytes), seenAtNs) {}

FileStamp::FileStamp(const struct stat& status, const FileDigest& digest, qint64 seenAtNs)
    : known_(true), recent_(ModifiedNs(status) >= seenAtNs - kTimeResolutionNs),
      device_(status.st_dev), inode_(status.st_ino), size_(digest.Size()),
      modifiedNs_(ModifiedNs(status)), hash_(digest.Hash()) {}

bool FileStamp::SurelySame(const struct stat& status) const {
    return known_ && !recent_ && status.st_dev == device_ && status.st_ino == inode_ &&
           qint64(status.st_size) == size_ && ModifiedNs(status) == modifiedNs_;
}

bool FileStamp::SameBytes(QByteArrayView bytes) const {
    return known_ && bytes.size() == size_ && SameBytes(FileDigest::Of(bytes));
}

bool FileStamp::SameBytes(const FileDigest& digest) const {
    return known_ && digest.Size() == size_ && digest.Hash() == hash_;
}
