#include "CatalogueFile.h"

#include "CatalogueLock.h"
#include "EFCreateError.h"
#include "EFOpenError.h"
#include "EWriteError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary files of a save are named after the file they replace, so that
// the next save can tell a left-over one from anything else in the folder.
QString TemporaryPrefix(const QString& fileName) {
    return QStringLiteral(".") + fileName + QStringLiteral(".saving-");
}
constexpr int kTemporaryRandomLength = 6; // the XXXXXX of mkstemp

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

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

bool WriteWhole(int fd, const QByteArray& text) {
    const char* p = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A save's temporary file: removed unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& pattern) : name_(pattern) {
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_ && created())
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_ >= 0 || closed_; }
    int fd() const { return fd_; }
    const QByteArray& name() const { return name_; }
    bool Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        closed_ = true;
        return rc == 0;
    }
    void Commit() { committed_ = true; }

private:
    QByteArray name_;
    int fd_ = -1;
    bool closed_ = false;
    bool committed_ = false;
};

void RemoveStaleTemporaries(const QString& target) {
    const QFileInfo info(target);
    const QString prefix = TemporaryPrefix(info.fileName());
    QDir folder(info.path());
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.size() == prefix.size() + kTemporaryRandomLength && name.startsWith(prefix))
            folder.remove(name);
    }
}

void SyncFolder(const QByteArray& folder) {
    const int fd =
        ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // makes the rename itself durable; the data already is
    ::close(fd);
}

} // namespace

CatalogueFile::CatalogueFile(QString path) : path_(std::move(path)) {}

QString CatalogueFile::TargetPath() const {
    QByteArray path = QFile::encodeName(path_);
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
        if (n <= 0 || size_t(n) >= sizeof buffer)
            break;
        const QByteArray link(buffer, n);
        path = link.startsWith('/') ? link : FolderOf(path) + link;
    }
    return QFile::decodeName(path);
}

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

    const QString target = TargetPath();
    CatalogueLock lock(target);
    if (!lock.TryLock())
        throw EFCreateError(path_);
    // Holding the lock, no other save is under way: any temporary file of
    // ours in the folder is left from a save that died.
    RemoveStaleTemporaries(target);

    const QByteArray targetName = QFile::encodeName(target);
    struct stat st;
    const bool exists = ::stat(targetName.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        throw EFCreateError(path_);
    // The permission bits decide, not access(): root may write anything.
    if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0))
        throw EFCreateError(path_);

    const QByteArray text = JoinLines(lines) + tail_;

    const QByteArray folder = FolderOf(targetName);
    TemporaryFile temp(folder + QFile::encodeName(TemporaryPrefix(QFileInfo(target).fileName())) +
                       QByteArray(kTemporaryRandomLength, 'X'));
    if (!temp.created())
        throw EFCreateError(path_);
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(temp.fd(), mode) != 0)
        throw EFCreateError(path_);
    if (exists && ::geteuid() == 0 && ::fchown(temp.fd(), st.st_uid, st.st_gid) != 0)
        throw EFCreateError(path_);

    if (!WriteWhole(temp.fd(), text) || ::fsync(temp.fd()) != 0 || !temp.Close())
        throw EWriteError();
    if (::rename(temp.name().constData(), targetName.constData()) != 0)
        throw EFCreateError(path_);
    temp.Commit();
    SyncFolder(folder);
}
