#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Temporary files of a save are named after the file they replace, so that
// the next save can tell a left-over one from anything else in the folder.
QString TemporaryPrefix(const QString& fileName) {
    return QStringLiteral(".") + fileName + QStringLiteral(".saving-");
}
constexpr int kTemporaryRandomLength = 6;

QString LockPathFor(const QString& target) {
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

// The path with symbolic links followed, as far as they lead.
QString FollowLinks(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(name.constData(), buffer, sizeof buffer);
        if (n <= 0 || size_t(n) >= sizeof buffer)
            break;
        const QByteArray link(buffer, n);
        name = link.startsWith('/') ? link : FolderOf(name) + link;
    }
    return QFile::decodeName(name);
}

// The file being replaced is not read again through its name (at most it is
// kept as a version): its cached pages are handed back before the new bytes
// are written, so that the write reuses that memory rather than taking
// fresh pages, which on some machines costs more than the copy itself.
// Pages still being written out, or mapped by someone, are left alone.
void ReleaseCachedPages(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void SyncFolder(const QByteArray& folder) {
    const int fd =
        ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // makes the rename itself durable; the data already is
    ::close(fd);
}

// A save's temporary file: removed unless it has been renamed into place.
class TemporaryFile {
public:
    // Created with the mode given, less the umask (0666 for a new file, as
    // any program creates one).
    TemporaryFile(const QByteArray& prefix, mode_t mode) {
        static constexpr char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            name_ = prefix;
            for (int i = 0; i < kTemporaryRandomLength; ++i)
                name_ += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
            fd_ = ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         mode);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
    }
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_ && (fd_ >= 0 || closed_))
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Created() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    bool Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        closed_ = true;
        return rc == 0;
    }
    bool RenameTo(const QByteArray& target) {
        committed_ = ::rename(name_.constData(), target.constData()) == 0;
        return committed_;
    }

private:
    QByteArray name_;
    int fd_ = -1;
    bool closed_ = false;
    bool committed_ = false;
};

} // namespace

AtomicFile::AtomicFile(const QString& path) : target_(FollowLinks(path)) {}

AtomicFile::~AtomicFile() {
    if (lockFd_ >= 0)
        ::close(lockFd_); // closing the only descriptor releases the flock
}

AtomicFile::Failure AtomicFile::CheckReplaceable() {
    const QByteArray name = QFile::encodeName(target_);
    struct stat st;
    exists_ = ::stat(name.constData(), &st) == 0;
    if (!exists_)
        return errno == ENOENT ? Failure::None : Failure::CannotCreate;
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0)
        return Failure::CannotCreate;
    // The effective user, as the kernel checks an open for writing.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return Failure::CannotCreate;
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
    return Failure::None;
}

bool AtomicFile::TryLock(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool AtomicFile::Lock() {
    const QByteArray name = QFile::encodeName(LockPathFor(target_));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // flock has no time-out: a blocking wait could not give up, so the lock
    // is tried again after short sleeps of varying length (two waiters do
    // not fall into step with each other or with the holder's saves).
    const auto deadline = std::chrono::steady_clock::now() + lockWait_;
    bool locked = TryLock(fd);
    while (!locked && errno == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(QRandomGenerator::global()->bounded(1000, 8000)));
        locked = TryLock(fd);
    }
    if (!locked) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

void AtomicFile::CleanUpAfter(const QString& path) {
    cleaned_.append(FollowLinks(path));
}

void AtomicFile::RemoveStaleTemporaries() const {
    // The prefixes of each folder, so that a copy beside the file costs no
    // second listing.
    QMap<QString, QStringList> prefixes;
    for (const QString& path : QStringList{target_} + cleaned_) {
        const QFileInfo info(path);
        prefixes[info.path()].append(TemporaryPrefix(info.fileName()));
    }
    for (auto it = prefixes.cbegin(); it != prefixes.cend(); ++it) {
        QDir folder(it.key());
        const QStringList names =
            folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            for (const QString& prefix : it.value()) {
                if (name.size() == prefix.size() + kTemporaryRandomLength &&
                    name.startsWith(prefix)) {
                    folder.remove(name);
                    break;
                }
            }
        }
    }
}

AtomicFile::Failure AtomicFile::Check() {
    if (CheckReplaceable() != Failure::None || !FolderLetsReplace())
        return Failure::CannotCreate;
    return Failure::None;
}

bool AtomicFile::FolderLetsReplace() const {
    const QByteArray folder = FolderOf(QFile::encodeName(target_));
    {
        // Made and removed at once; a probe that dies is a temporary file
        // like any other, which the next save removes.
        const TemporaryFile probe(
            folder + QFile::encodeName(TemporaryPrefix(QFileInfo(target_).fileName())), 0600);
        if (!probe.Created())
            return false;
    }
    // In a sticky folder (/tmp) only the owner of a file, or of the folder,
    // may rename over it.
    const uid_t user = ::geteuid();
    if (!exists_ || user == 0 || owner_ == user)
        return true;
    struct stat st;
    if (::stat(folder.isEmpty() ? "." : folder.constData(), &st) != 0)
        return false;
    return (st.st_mode & S_ISVTX) == 0 || st.st_uid == user;
}

AtomicFile::Failure AtomicFile::Begin() {
    if (begun_)
        return Failure::None;
    if (skipLock_) {
        if (CheckReplaceable() != Failure::None)
            return Failure::CannotCreate;
        begun_ = true;
        return Failure::None;
    }
    // Checked before the lock as well, so that a refused save leaves no lock
    // file behind.
    if (CheckReplaceable() != Failure::None || !Lock())
        return Failure::CannotCreate;
    // The file may have changed before the lock was had.
    if (CheckReplaceable() != Failure::None) {
        ::close(lockFd_);
        lockFd_ = -1;
        return Failure::CannotCreate;
    }
    // Holding the lock, no other save is under way: any temporary file of
    // ours in the folder is left from a save that died.
    RemoveStaleTemporaries();
    begun_ = true;
    return Failure::None;
}

bool AtomicFile::WriteAllAt(int fd, QByteArrayView bytes, qint64 offset) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, size_t(left), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
        offset += n;
    }
    return true;
}

void AtomicFile::StartWriteback(int fd, qint64 offset, qint64 length) {
    // Only a hint: the fsync of the commit still decides whether the bytes
    // are on the disk.
    ::sync_file_range(fd, off_t(offset), off_t(length), SYNC_FILE_RANGE_WRITE);
}

AtomicFile::Failure AtomicFile::WriteUnderCallersLock(const QString& path, QByteArrayView bytes) {
    AtomicFile file(path);
    file.SkipLock();
    const Failure failure = file.Begin();
    return failure == Failure::None ? file.Commit(bytes) : failure;
}

AtomicFile::Failure AtomicFile::Commit(QByteArrayView bytes) {
    return Commit([bytes](int fd) { return WriteAllAt(fd, bytes, 0); });
}

AtomicFile::Failure AtomicFile::Commit(const std::function<bool(int fd)>& write) {
    if (!begun_)
        return Failure::CannotCreate;
    const QByteArray targetName = QFile::encodeName(target_);
    const QByteArray folder = FolderOf(targetName);
    TemporaryFile temp(folder + QFile::encodeName(TemporaryPrefix(QFileInfo(target_).fileName())),
                       exists_ ? 0600 : 0666);
    if (!temp.Created())
        return Failure::CannotCreate;
    if (exists_) {
        // The owner first: a change of owner may clear mode bits.
        if (::geteuid() == 0 && ::fchown(temp.Fd(), owner_, group_) != 0)
            return Failure::CannotCreate;
        if (::fchmod(temp.Fd(), mode_) != 0)
            return Failure::CannotCreate;
        ReleaseCachedPages(targetName);
    }
    if (!write(temp.Fd()) || ::fsync(temp.Fd()) != 0 || ::fstat(temp.Fd(), &written_) != 0 ||
        !temp.Close())
        return Failure::WriteFailed;
    if (!temp.RenameTo(targetName))
        return Failure::CannotCreate;
    SyncFolder(folder);
    return Failure::None;
}
