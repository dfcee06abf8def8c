#include "CatalogueFile.h"

#include "FileSnapshot.h"
#include "FileTimeResolution.h"
#include "LinePrefetch.h"
#include "SharedPiece.h"

#include <core/AtomicFile.h>
#include <core/EFOpenError.h>
#include <core/HeapReuse.h>
#include <core/SaveFailure.h>
#include <core/ShiftJisCopy.h>
#include <core/SplitWork.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

#include <unistd.h>

CatalogueFile::CatalogueFile(QString path) : path_(std::move(path)) {}

QList<QByteArray> CatalogueFile::SplitLines(const QByteArray& fileBytes, QByteArray* tail) {
    const QByteArrayView bytes = TextEncodingMark::Body(fileBytes);
    if (tail) {
        const qsizetype nul = bytes.indexOf('\0');
        *tail = nul < 0 ? QByteArray() : bytes.sliced(nul).toByteArray();
    }
    QList<QByteArray> lines;
    // Reserved at once: growing a list of a hundred thousand lines copies it
    // over and over, and its last copies weigh on the peak of the start-up.
    const auto lineFeeds = std::count(bytes.begin(), bytes.end(), '\n');
    HeapReuse::ReserveLarge(
        lines, static_cast<size_t>(
                   1 + (lineFeeds > 0 ? lineFeeds : std::count(bytes.begin(), bytes.end(), '\r'))));
    ForEachLine(fileBytes, [&lines, &fileBytes](QByteArrayView line) {
        lines.append(SharedPiece::Of(fileBytes, line));
    });
    return lines;
}

namespace {

// The bytes from..to of a file of lines, piece by piece: the mark of the
// encoding, every line with its CR LF, the bytes from a NUL on. The lines
// before from are passed over by their sizes, without reading their bytes.
template <typename Put>
void PutFile(const QList<QByteArray>& lines, TextEncoding encoding, QByteArrayView tail,
             qsizetype from, qsizetype to, Put put) {
    qsizetype at = 0; // where the next piece begins in the file
    const auto piece = [&](QByteArrayView bytes) {
        const qsizetype end = at + bytes.size();
        if (end > from && at < to) {
            const qsizetype first = qMax(from - at, qsizetype{0});
            put(bytes.sliced(first, qMin(end, to) - at - first));
        }
        at = end;
        return at < to;
    };
    if (!piece(TextEncodingMark::For(encoding)))
        return;
    qsizetype i = 0;
    for (; i < lines.size() && at + lines[i].size() + 2 <= from; ++i)
        at += lines[i].size() + 2;
    for (; i < lines.size(); ++i) {
        LinePrefetch::Ahead(lines, i);
        if (!piece(lines[i]) || !piece("\r\n"))
            return;
    }
    piece(tail);
}

qsizetype FileSize(const QList<QByteArray>& lines, TextEncoding encoding, QByteArrayView tail) {
    qsizetype size = TextEncodingMark::For(encoding).size() + tail.size();
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    return size;
}

// Below this many chunks a save's file is written by one thread.
constexpr size_t kChunksForTwoThreads = 16;
// How many chunks are written before they are sent on to the disk.
constexpr size_t kChunksPerWriteback = 16;

} // namespace

QByteArray CatalogueFile::JoinLines(const QList<QByteArray>& lines, TextEncoding encoding,
                                    QByteArrayView tail) {
    // One buffer of the file's size, filled once.
    const qsizetype size = FileSize(lines, encoding, tail);
    QByteArray text(size, Qt::Uninitialized);
    HeapReuse::PreferLargePages(text.constData(), static_cast<size_t>(size));
    char* out = text.data();
    PutFile(lines, encoding, tail, 0, size, [&out](QByteArrayView bytes) {
        if (!bytes.isEmpty())
            std::memcpy(out, bytes.data(), static_cast<size_t>(bytes.size()));
        out += bytes.size();
    });
    return text;
}

bool CatalogueFile::WriteLines(int fd, const QList<QByteArray>& lines, TextEncoding encoding,
                               QByteArrayView tail, FileDigest& digest) {
    // A chunk at a time: a large catalogue's save holds no copy of the
    // file, and the digest takes the chunks as they are written. A large
    // file is written in two halves at once, each chunk at its place: most
    // of the time goes into gathering the lines' bytes from all over memory.
    const qint64 start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0)
        return false;
    const qsizetype size = FileSize(lines, encoding, tail);
    constexpr qsizetype kChunk = FileDigest::kChunk;
    const auto chunks = static_cast<size_t>((size + kChunk - 1) / kChunk);
    std::vector<size_t> hashes(chunks);
    bool written[SplitWork::kParts] = {true, true};
    SplitWork::Run(chunks, kChunksForTwoThreads, [&](size_t part, size_t first, size_t last) {
        QByteArray chunk(kChunk, Qt::Uninitialized);
        qsizetype used = 0;
        size_t index = first;
        size_t unsent = first;
        const auto flush = [&] {
            const QByteArrayView full(chunk.constData(), used);
            hashes[index] = FileDigest::ChunkHash(full);
            written[part] =
                written[part] && AtomicFile::WriteAllAt(fd, full, start + qint64(index) * kChunk);
            ++index;
            used = 0;
            if (index - unsent == kChunksPerWriteback) {
                AtomicFile::StartWriteback(fd, start + qint64(unsent) * kChunk,
                                           qint64(index - unsent) * kChunk);
                unsent = index;
            }
        };
        const qsizetype from = qsizetype(first) * kChunk;
        PutFile(lines, encoding, tail, from, qMin(qsizetype(last) * kChunk, size),
                [&](QByteArrayView bytes) {
                    while (!bytes.isEmpty()) {
                        const qsizetype n = std::min(bytes.size(), kChunk - used);
                        std::memcpy(chunk.data() + used, bytes.data(), static_cast<size_t>(n));
                        used += n;
                        bytes = bytes.sliced(n);
                        if (used == kChunk)
                            flush();
                    }
                });
        if (used > 0)
            flush();
    });
    digest = FileDigest();
    for (size_t i = 0; i < chunks; ++i)
        digest.AddHashed(hashes[i], qMin(kChunk, size - qsizetype(i) * kChunk));
    return written[0] && written[1] && ::lseek(fd, start + size, SEEK_SET) >= 0;
}

void CatalogueFile::FailUnreadable() {
    unreadable_ = true;
    tail_.clear();
    stamp_ = FileStamp();
    throw EFOpenError(path_);
}

std::optional<QList<QByteArray>> CatalogueFile::Load() {
    unreadable_ = false;
    tail_.clear();
    const FileSnapshot snapshot = FileSnapshot::Take(path_);
    switch (snapshot.Kind()) {
    case FileSnapshot::State::Missing:
        stamp_ = FileStamp();
        encoding_ = TextEncoding::ShiftJis;
        return std::nullopt;
    case FileSnapshot::State::Unreadable:
        FailUnreadable();
    case FileSnapshot::State::Read:
        break;
    }
    QByteArray tail;
    QList<QByteArray> lines = SplitLines(snapshot.Bytes(), &tail);
    RememberRead(snapshot, std::move(tail));
    return lines;
}

void CatalogueFile::Save(const QList<QByteArray>& lines) {
    // A catalogue that could not be read whole must not be replaced by the
    // part of it that was read.
    if (unreadable_)
        throw EFOpenError(path_);
    AtomicFile file(path_);
    file.CleanUpAfter(ShiftJisCopy::PathOf(path_));
    SaveFailure::Throw(file.Begin(), path_);
    const QByteArray bytes = JoinLines(lines, encoding_, tail_);
    SaveFailure::Throw(file.Commit(bytes), path_);
    RememberWritten(file.Written(), bytes, tail_);
}

qint64 CatalogueFile::TimeResolution() const {
    return FileTimeResolution::Of(path_);
}

bool CatalogueFile::ChangedOnDisk() const {
    struct stat status;
    if (::stat(QFile::encodeName(path_).constData(), &status) != 0)
        return true;
    if (stamp_.SurelySame(status))
        return false;
    return !StillHolds(&status);
}

bool CatalogueFile::StillHolds(struct stat* status) const {
    const FileSnapshot seen = FileSnapshot::TakeDigest(path_);
    *status = seen.Status();
    if (!seen.WasRead() || !stamp_.SameBytes(seen.Digest()))
        return false;
    stamp_ = FileStamp(seen.Status(), seen.Digest(), seen.SeenAtNs(), TimeResolution());
    return true;
}

bool CatalogueFile::Holds(const FileSnapshot& snapshot) const {
    if (!snapshot.WasRead())
        return false;
    if (stamp_.SurelySame(snapshot.Status()))
        return true;
    if (!stamp_.SameBytes(snapshot.Bytes()))
        return false;
    stamp_ = FileStamp(snapshot.Status(), snapshot.Bytes(), snapshot.SeenAtNs(), TimeResolution());
    return true;
}

void CatalogueFile::RememberRead(const FileSnapshot& snapshot, QByteArray tail) {
    unreadable_ = false;
    tail_ = std::move(tail);
    encoding_ = TextEncodingMark::Of(snapshot.Bytes());
    stamp_ = FileStamp(snapshot.Status(), snapshot.Bytes(), snapshot.SeenAtNs(), TimeResolution());
}

void CatalogueFile::RememberWritten(const struct stat& status, QByteArrayView bytes,
                                    QByteArray tail) {
    RememberWritten(status, FileDigest::Of(bytes), TextEncodingMark::Of(bytes), std::move(tail));
}

void CatalogueFile::RememberWritten(const struct stat& status, const FileDigest& digest,
                                    TextEncoding encoding, QByteArray tail) {
    unreadable_ = false;
    tail_ = std::move(tail);
    encoding_ = encoding;
    stamp_ = FileStamp(status, digest, FileSnapshot::NowNs(), TimeResolution());
}
