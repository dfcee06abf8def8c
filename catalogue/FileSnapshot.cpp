#include "FileSnapshot.h"

#include <core/HeapReuse.h>

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// Reads to the end of the file. False on a read error.
bool ReadWhole(int fd, qint64 sizeHint, QByteArray& out) {
    constexpr qsizetype kStep = 64 * 1024;
    // Room for the read that finds the end: growing into it would move the
    // bytes into a block twice the file's size, which the catalogue's lines,
    // pieces of these bytes, would then keep.
    out.reserve((sizeHint > 0 ? sizeHint : 0) + kStep);
    HeapReuse::PreferLargePages(out.data(), static_cast<size_t>(out.capacity()));
    out.resize(sizeHint > 0 ? sizeHint : 0);
    qsizetype filled = 0;
    for (;;) {
        if (filled == out.size())
            out.resize(out.size() + kStep);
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

} // namespace

qint64 FileSnapshot::NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

FileSnapshot FileSnapshot::Take(const QString& path) {
    return Taken(path, [](int fd, FileSnapshot& snapshot) {
        return ReadWhole(fd, snapshot.status_.st_size, snapshot.bytes_);
    });
}

FileSnapshot FileSnapshot::TakeDigest(const QString& path) {
    return Taken(path, [](int fd, FileSnapshot& snapshot) {
        return FileDigest::OfFile(fd, snapshot.digest_);
    });
}

template <typename Read> FileSnapshot FileSnapshot::Taken(const QString& path, Read read) {
    FileSnapshot snapshot;
    snapshot.seenAtNs_ = NowNs();
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO in the file's place must not hang the program.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        snapshot.state_ = errno == ENOENT ? State::Missing : State::Unreadable;
        return snapshot;
    }
    bool ok = false;
    try {
        // The status first: a write after it shows as a later time.
        ok = ::fstat(fd, &snapshot.status_) == 0 && S_ISREG(snapshot.status_.st_mode) &&
             read(fd, snapshot);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ::close(fd);
    if (!ok) {
        snapshot.bytes_ = QByteArray();
        snapshot.state_ = State::Unreadable;
        return snapshot;
    }
    snapshot.state_ = State::Read;
    return snapshot;
}
