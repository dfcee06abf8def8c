#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <sys/stat.h>

// The kept versions of the catalogue: before a save replaces the file, what
// it held goes to "<stem>.backup/<stem>-YYYYMMDD-HHMMSS-<computer>.csv"
// beside it (VersionName), a
// plain copy in the catalogue's own format that a user can also copy back by
// hand. VersionRotation decides which stay.
//
// A version of the file a save replaces is a second name (a hard link) for
// that very file where the file system allows: every save renames a new file
// over the catalogue and never writes into the old one, so the link keeps
// what the save replaced without a copy of its megabytes.
class CatalogueVersions {
public:
    struct Entry {
        QString Path;
        // The time and sequence of its name: when it was kept, by the clock
        // then.
        QDateTime Time;
        int Sequence = 0;
        // When it was kept as far as can be told, which orders the versions:
        // Time, unless that is later than now (a clock that was wrong then),
        // else the file's modification time unless that is later too; not
        // valid when neither can be (such a version counts as the oldest).
        QDateTime Kept;
    };

    explicit CatalogueVersions(const QString& cataloguePath);

    // The time versions are named by; the local time unless a test says
    // otherwise.
    void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    // The computer versions kept here are named after (ComputerId); tests
    // play two computers.
    void SetComputer(QString computer) { computer_ = std::move(computer); }
    QString Folder() const { return folder_; }

    // Keeps bytes as the newest version. The caller holds the catalogue's
    // save lock, which keeps every other writer of versions out, and calls
    // Rotate once the save the version was kept for is done. Returns why the
    // version could not be kept, for the user; empty when it was, and then
    // *kept is its path.
    QString Keep(QByteArrayView bytes, QString* kept = nullptr);
    // Keeps the file at filePath as the newest version, as Keep(bytes) does:
    // a second name for it when that can be made and the file named is the
    // one status shows (the same file, size and modification time) and has
    // no other name; otherwise the bytes that bytes() gives are written.
    // A version that is already a name of that file is removed first: a
    // save made it and died before it replaced the file. It holds nothing
    // but what the file holds, which the new version keeps, and anything
    // writing into the file in place would write into it as well.
    QString Keep(const QString& filePath, const struct stat& status,
                 const std::function<QByteArrayView()>& bytes, QString* kept = nullptr);
    // Moves a file (a sync tool's conflict copy of the catalogue) in as the
    // newest version, under the caller's save lock; false when it cannot be
    // moved (it then stays where it is).
    bool Adopt(const QString& filePath);
    // Removes the versions that no longer stay. Called once the save that
    // kept the newest has replaced the file: a save that fails and takes its
    // version back then costs no older one.
    void Rotate() const;
    // How a second name is made (link(2) following symbolic links); tests
    // make it fail, as on a file system without hard links, or name another
    // file.
    using Linker = std::function<bool(const QByteArray& from, const QByteArray& to)>;
    void SetLinker(Linker link) { link_ = std::move(link); }
    // The versions, newest first by Kept (by Time and Sequence within the
    // same Kept): a clock once set years ahead does not make its versions
    // the newest for good.
    QList<Entry> List() const;

private:
    // The name the newest version gets; empty when the folder cannot be made.
    QString NextPath() const;
    QString Write(const QString& path, QByteArrayView bytes);
    bool Link(const QString& filePath, const struct stat& status, const QString& path) const;
    void RemoveNamesOf(const struct stat& status) const;

    QString folder_;
    QString stem_;
    std::function<QDateTime()> now_;
    QString computer_;
    Linker link_;
};
