#include "CatalogueFile.h"

#include "FileSnapshot.h"
#include "FileTimeResolution.h"
#include "LinePrefetch.h"
#include "SharedPiece.h"

#include <core/AtomicFile.h>
#include <core/EFCreateError.h>
#include <core/EFOpenError.h>
#include <core/EWriteError.h>
#include <core/HeapReuse.h>

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

void ThrowOn(AtomicFile::Failure failure, const QString& path) {
    switch (failure) {
    case AtomicFile::Failure::None:
        return;
    case AtomicFile::Failure::CannotCreate:
        throw EFCreateError(path);
    case AtomicFile::Failure::WriteFailed:
        throw EWriteError();
    }
}

} // namespace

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

// The bytes of a file of lines, piece by piece: the mark of the encoding,
// every line with its CR LF, the bytes from a NUL on.
template <typename Put>
void PutFile(const QList<QByteArray>& lines, TextEncoding encoding, QByteArrayView tail, Put put) {
    put(TextEncodingMark::For(encoding));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        LinePrefetch::Ahead(lines, i);
        put(lines[i]);
        put("\r\n");
    }
    put(tail);
}

} // namespace

QByteArray CatalogueFile::JoinLines(const QList<QByteArray>& lines, TextEncoding encoding,
                                    QByteArrayView tail) {
    // One buffer of the file's size, filled once.
    qsizetype size = 0;
    PutFile(lines, encoding, tail, [&size](QByteArrayView bytes) { size += bytes.size(); });
    QByteArray text(size, Qt::Uninitialized);
    HeapReuse::PreferLargePages(text.constData(), static_cast<size_t>(size));
    char* out = text.data();
    PutFile(lines, encoding, tail, [&out](QByteArrayView bytes) {
        if (!bytes.isEmpty())
            std::memcpy(out, bytes.data(), static_cast<size_t>(bytes.size()));
        out += bytes.size();
    });
    return text;
}

bool CatalogueFile::WriteLines(int fd, const QList<QByteArray>& lines, TextEncoding encoding,
                               QByteArrayView tail, FileDigest& digest) {
    // A chunk at a time: a large catalogue's save holds no copy of the
    // file, and the digest takes the chunks as they are written.
    QByteArray chunk(FileDigest::kChunk, Qt::Uninitialized);
    qsizetype used = 0;
    bool written = true;
    digest = FileDigest();
    const auto flush = [&] {
        const QByteArrayView full(chunk.constData(), used);
        digest.Add(full);
        written = written && AtomicFile::WriteAll(fd, full);
        used = 0;
    };
    PutFile(lines, encoding, tail, [&](QByteArrayView bytes) {
        while (!bytes.isEmpty()) {
            const qsizetype n = std::min(bytes.size(), FileDigest::kChunk - used);
            std::memcpy(chunk.data() + used, bytes.data(), static_cast<size_t>(n));
            used += n;
            bytes = bytes.sliced(n);
            if (used == FileDigest::kChunk)
                flush();
        }
    });
    if (used > 0)
        flush();
    return written;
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
    ThrowOn(file.Begin(), path_);
    const QByteArray bytes = JoinLines(lines, encoding_, tail_);
    ThrowOn(file.Commit(bytes), path_);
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
