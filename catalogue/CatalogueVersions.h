#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The kept versions of the catalogue: before a save replaces the file, what
// it held goes to "<stem>.backup/<stem>-YYYYMMDD-HHMMSS.csv" beside it, a
// plain copy in the catalogue's own format that a user can also copy back by
// hand. VersionRotation decides which stay.
class CatalogueVersions {
public:
    struct Entry {
        QString Path;
        QDateTime Time;
        int Sequence = 0;
    };

    explicit CatalogueVersions(const QString& cataloguePath);

    // The time versions are named by; the local time unless a test says
    // otherwise.
    void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    QString Folder() const { return folder_; }

    // Keeps bytes as the newest version and removes the versions that no
    // longer stay. The caller holds the catalogue's save lock, which keeps
    // every other writer of versions out. Returns why the version could not
    // be kept, for the user; empty when it was.
    QString Keep(QByteArrayView bytes);
    // The versions, newest first.
    QList<Entry> List() const;

private:
    void Rotate() const;

    QString folder_;
    QString stem_;
    std::function<QDateTime()> now_;
};
