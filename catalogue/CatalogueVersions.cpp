#include "CatalogueVersions.h"

#include "VersionName.h"
#include "VersionRotation.h"
#include <core/ComputerId.h>

#include <core/AtomicFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CatalogueVersions::CatalogueVersions(const QString& cataloguePath)
    : now_([] { return QDateTime::currentDateTime(); }), computer_(ComputerId::Current()),
      link_([](const QByteArray& from, const QByteArray& to) {
          return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                          AT_SYMLINK_FOLLOW) == 0;
      }) {
    const QFileInfo info(cataloguePath);
    stem_ = info.completeBaseName();
    folder_ = info.path() + QLatin1Char('/') + stem_ + QStringLiteral(".backup");
}

QString CatalogueVersions::Keep(QByteArrayView bytes, QString* kept) {
    return Keep(
        QString(), {}, [bytes] { return bytes; }, kept);
}

QString CatalogueVersions::Keep(const QString& filePath, const struct stat& status,
                                const std::function<QByteArrayView()>& bytes, QString* kept) {
    if (!QDir().mkpath(folder_))
        return QStringLiteral("バックアップのフォルダー %1 を作れません").arg(folder_);
    if (!filePath.isEmpty())
        RemoveNamesOf(status);
    const QString path = NextPath();
    if (filePath.isEmpty() || !Link(filePath, status, path)) {
        const QString problem = Write(path, bytes());
        if (!problem.isEmpty())
            return problem;
    }
    if (kept)
        *kept = path;
    return {};
}

bool CatalogueVersions::Adopt(const QString& filePath) {
    if (!QDir().mkpath(folder_))
        return false;
    const QString path = NextPath();
    // rename(2), never over a name: NextPath found it free under the lock.
    return !QFileInfo::exists(path) && ::rename(QFile::encodeName(filePath).constData(),
                                                QFile::encodeName(path).constData()) == 0;
}

void CatalogueVersions::RemoveNamesOf(const struct stat& status) const {
    for (const Entry& entry : List()) {
        const QByteArray name = QFile::encodeName(entry.Path);
        struct stat version;
        if (::lstat(name.constData(), &version) == 0 && version.st_dev == status.st_dev &&
            version.st_ino == status.st_ino)
            ::unlink(name.constData());
    }
}

QString CatalogueVersions::NextPath() const {
    const VersionName names(stem_);
    QDateTime time = now_();
    time.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    // Several saves within one second each keep their version, numbered
    // after the newest of that second: a number that rotation freed would
    // name the newest version the oldest of its second, and rotation would
    // take it at once.
    int sequence = 0;
    for (const Entry& entry : List()) {
        if (entry.Time == time)
            sequence = std::max(sequence, entry.Sequence + 1);
    }
    QString path;
    for (;; ++sequence) {
        path = folder_ + QLatin1Char('/') + names.Format(time, sequence, computer_);
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool CatalogueVersions::Link(const QString& filePath, const struct stat& status,
                             const QString& path) const {
    const QByteArray to = QFile::encodeName(path);
    if (!link_(QFile::encodeName(filePath), to))
        return false;
    // The new name must lead to the very file the caller knows, unchanged,
    // and be its only other name: once the save has renamed a new file over
    // the catalogue, nothing can write into the version then.
    const int fd = ::open(to.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat made;
    const bool same = fd >= 0 && ::fstat(fd, &made) == 0 && S_ISREG(made.st_mode) &&
                      made.st_nlink == 2 && made.st_dev == status.st_dev &&
                      made.st_ino == status.st_ino && made.st_size == status.st_size &&
                      made.st_mtim.tv_sec == status.st_mtim.tv_sec &&
                      made.st_mtim.tv_nsec == status.st_mtim.tv_nsec;
    // On disk before the save's rename, as a version written out would be:
    // the bytes (another program may have written them without a sync),
    // then the new name.
    const bool synced = same && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced) {
        ::unlink(to.constData());
        return false;
    }
    const int folder =
        ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

QString CatalogueVersions::Write(const QString& path, QByteArrayView bytes) {
    const AtomicFile::Failure failure = AtomicFile::WriteUnderCallersLock(path, bytes);
    if (failure == AtomicFile::Failure::None)
        return {};
    return failure == AtomicFile::Failure::WriteFailed
               ? QStringLiteral("バックアップ %1 を書き込めません（ディスクの空き不足など）")
                     .arg(path)
               : QStringLiteral("バックアップ %1 を作れません").arg(path);
}

namespace {

// When a version named at named was kept, as far as can be told (Entry::Kept).
QDateTime KeptTime(const QString& path, const QDateTime& named, const QDateTime& now) {
    if (named <= now)
        return named;
    // A hard link keeps the time its catalogue was written, which a wrong
    // clock may not have set; a version written out has the clock's time.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 +
                                                             status.st_mtim.tv_nsec / 1000000);
    return written <= now ? written : QDateTime();
}

} // namespace

QList<CatalogueVersions::Entry> CatalogueVersions::List() const {
    const VersionName names(stem_);
    const QDateTime now = now_();
    QList<Entry> entries;
    const QStringList files = QDir(folder_).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : files) {
        if (const auto parsed = names.Parse(name)) {
            const QString path = folder_ + QLatin1Char('/') + name;
            entries.append(
                {path, parsed->time, parsed->sequence, KeptTime(path, parsed->time, now)});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.Kept.isValid() != b.Kept.isValid())
            return a.Kept.isValid();
        if (a.Kept != b.Kept)
            return a.Kept > b.Kept;
        return a.Time != b.Time ? a.Time > b.Time : a.Sequence > b.Sequence;
    });
    return entries;
}

void CatalogueVersions::Rotate() const {
    const QList<Entry> entries = List();
    QList<QDateTime> times;
    times.reserve(entries.size());
    for (const Entry& entry : entries)
        times.append(entry.Kept);
    const QList<bool> keep = VersionRotation::Keep(times, now_().date());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!keep[i])
            QFile::remove(entries[i].Path);
    }
    // A version whose save died left its temporary file; no version is being
    // written now, since the caller holds the catalogue's lock.
    const VersionName names(stem_);
    QDir folder(folder_);
    for (const QString& name :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (names.IsTemporary(name))
            folder.remove(name);
    }
}
