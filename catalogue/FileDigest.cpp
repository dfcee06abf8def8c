/*
 * Folds the hashes of a file's chunks, in order, into one running hash and size. Bytes held whole
 * and bytes read from a descriptor must be cut at the same places, or equal contents would get
 * different hashes.
 */
#include "FileDigest.h"

#include <QByteArray>
#include <QHash>

#include <cerrno>
#include <unistd.h>

FileDigest FileDigest::Of(QByteArrayView bytes) {
    FileDigest digest;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk)
        digest.Add(bytes.sliced(at, qMin(kChunk, bytes.size() - at)));
    return digest;
}

bool FileDigest::OfFile(int fd, FileDigest& digest) {
    digest = FileDigest();
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        qsizetype filled = 0;
        // A read may give fewer bytes than asked for, so the chunk is filled up before it is
        // hashed.
        while (filled < kChunk) {
            const ssize_t n = ::read(fd, chunk.data() + filled, size_t(kChunk - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            filled += n;
        }
        // When the size is a multiple of kChunk the last round is empty and adds nothing, just as
        // in Of.
        if (filled > 0)
            digest.Add(QByteArrayView(chunk.constData(), filled));
        if (filled < kChunk)
            return true;
    }
}

size_t FileDigest::ChunkHash(QByteArrayView chunk) {
    // The same seed in every run's stamps: they are compared only within
    // one run.
    return qHash(chunk, size_t{0});
}

void FileDigest::AddHashed(size_t chunkHash, qsizetype chunkSize) {
    hash_ = qHashMulti(size_t{0}, hash_, chunkHash);
    size_ += chunkSize;
}
