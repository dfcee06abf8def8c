#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The hash of a file's bytes that its stamp keeps, taken a chunk at a time
// (each chunk hashed on its own, the chunks' hashes folded in the file's
// order), so that a large catalogue can be hashed as it is written or read
// back without holding its bytes whole, and its chunks hashed by two
// threads at once.
// Feed it whole chunks of kChunk bytes; only the last may be shorter. A
// chunk is small enough to stay in the heap: a block of a megabyte would be
// mapped afresh, and its pages faulted in, for every save and every check.
class FileDigest {
public:
    static constexpr qsizetype kChunk = 1 << 18;

    // The digest of bytes held whole.
    static FileDigest Of(QByteArrayView bytes);
    // The digest of what fd reads from where it stands to its end, read a
    // chunk at a time; false when a read fails.
    static bool OfFile(int fd, FileDigest& digest);

    void Add(QByteArrayView chunk) { AddHashed(ChunkHash(chunk), chunk.size()); }
    // A chunk hashed apart (ChunkHash), taken in at its place in the file.
    static size_t ChunkHash(QByteArrayView chunk);
    void AddHashed(size_t chunkHash, qsizetype chunkSize);
    qint64 Size() const { return size_; }
    size_t Hash() const { return hash_; }

private:
    qint64 size_ = 0;
    size_t hash_ = 0;
};
