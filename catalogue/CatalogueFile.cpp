#include "CatalogueFile.h"

#include "FileSnapshot.h"

#include <core/AtomicFile.h>
#include <core/EFCreateError.h>
#include <core/EFOpenError.h>
#include <core/EWriteError.h>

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

QList<QByteArray> CatalogueFile::SplitLines(QByteArrayView fileBytes, QByteArray* tail) {
    const QByteArrayView bytes = TextEncodingMark::Body(fileBytes);
    if (tail) {
        const qsizetype nul = bytes.indexOf('\0');
        *tail = nul < 0 ? QByteArray() : bytes.sliced(nul).toByteArray();
    }
    QList<QByteArray> lines;
    // Reserved at once: growing a list of a hundred thousand lines copies it
    // over and over, and its last copies weigh on the peak of the start-up.
    const auto lineFeeds = std::count(bytes.begin(), bytes.end(), '\n');
    lines.reserve(1 + (lineFeeds > 0 ? lineFeeds : std::count(bytes.begin(), bytes.end(), '\r')));
    ForEachLine(fileBytes, [&lines](QByteArrayView line) { lines.append(line.toByteArray()); });
    return lines;
}

QByteArray CatalogueFile::JoinLines(const QList<QByteArray>& lines, TextEncoding encoding,
                                    QByteArrayView tail) {
    // One buffer of the file's size, filled once: a large catalogue's save
    // copies its megabytes no more than that.
    const QByteArrayView mark = TextEncodingMark::For(encoding);
    qsizetype size = mark.size() + tail.size();
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    QByteArray text(size, Qt::Uninitialized);
    char* out = text.data();
    const auto put = [&out](QByteArrayView bytes) {
        if (!bytes.isEmpty())
            std::memcpy(out, bytes.data(), static_cast<size_t>(bytes.size()));
        out += bytes.size();
    };
    put(mark);
    for (const QByteArray& line : lines) {
        put(line);
        put("\r\n");
    }
    put(tail);
    return text;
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

bool CatalogueFile::ChangedOnDisk() const {
    struct stat status;
    if (::stat(QFile::encodeName(path_).constData(), &status) != 0)
        return true;
    if (stamp_.SurelySame(status))
        return false;
    return !Holds(FileSnapshot::Take(path_));
}

bool CatalogueFile::Holds(const FileSnapshot& snapshot) const {
    if (!snapshot.WasRead())
        return false;
    if (stamp_.SurelySame(snapshot.Status()))
        return true;
    if (!stamp_.SameBytes(snapshot.Bytes()))
        return false;
    stamp_ = FileStamp(snapshot.Status(), snapshot.Bytes(), snapshot.SeenAtNs());
    return true;
}

void CatalogueFile::RememberRead(const FileSnapshot& snapshot, QByteArray tail) {
    unreadable_ = false;
    tail_ = std::move(tail);
    encoding_ = TextEncodingMark::Of(snapshot.Bytes());
    stamp_ = FileStamp(snapshot.Status(), snapshot.Bytes(), snapshot.SeenAtNs());
}

void CatalogueFile::RememberWritten(const struct stat& status, QByteArrayView bytes,
                                    QByteArray tail) {
    unreadable_ = false;
    tail_ = std::move(tail);
    encoding_ = TextEncodingMark::Of(bytes);
    stamp_ = FileStamp(status, bytes, FileSnapshot::NowNs());
}
