#include "CatalogueFile.h"

#include <core/AtomicFile.h>
#include <core/EFCreateError.h>
#include <core/EFOpenError.h>
#include <core/EWriteError.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads to the end of the file. False on a read error.
bool ReadWhole(int fd, qint64 sizeHint, QByteArray& out) {
    out.resize(sizeHint > 0 ? sizeHint : 0);
    qsizetype filled = 0;
    for (;;) {
        if (filled == out.size())
            out.resize(out.size() + 64 * 1024);
        const ssize_t n = ::read(fd, out.data() + filled, size_t(out.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        filled += n;
    }
    out.resize(filled);
    return true;
}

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

QList<QByteArray> CatalogueFile::SplitLines(QByteArrayView bytes, QByteArray* tail) {
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    if (tail)
        *tail = bytes.sliced(end).toByteArray();

    QList<QByteArray> lines;
    const char* data = bytes.data();
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(QByteArray(data + start, i - start));
        if (c == '\r' && i + 1 < end && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < end)
        lines.append(QByteArray(data + start, end - start));
    return lines;
}

QByteArray CatalogueFile::JoinLines(const QList<QByteArray>& lines) {
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void CatalogueFile::FailUnreadable() {
    unreadable_ = true;
    throw EFOpenError(path_);
}

std::optional<QList<QByteArray>> CatalogueFile::Load() {
    unreadable_ = false;
    tail_.clear();
    const QByteArray name = QFile::encodeName(path_);
    // O_NONBLOCK: a FIFO in the file's place must not hang the start-up.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        FailUnreadable();
    }
    QByteArray bytes;
    bool ok = false;
    struct stat st;
    try {
        ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadWhole(fd, st.st_size, bytes);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ::close(fd);
    if (!ok)
        FailUnreadable();
    return SplitLines(bytes, &tail_);
}

void CatalogueFile::Save(const QList<QByteArray>& lines) {
    // A catalogue that could not be read whole must not be replaced by the
    // part of it that was read.
    if (unreadable_)
        throw EFOpenError(path_);
    AtomicFile file(path_);
    ThrowOn(file.Begin(), path_);
    ThrowOn(file.Commit(JoinLines(lines) + tail_), path_);
}
