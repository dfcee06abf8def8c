#include "CatalogueVersions.h"

#include "VersionName.h"
#include "VersionRotation.h"

#include <core/AtomicFile.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

CatalogueVersions::CatalogueVersions(const QString& cataloguePath)
    : now_([] { return QDateTime::currentDateTime(); }) {
    const QFileInfo info(cataloguePath);
    stem_ = info.completeBaseName();
    folder_ = info.path() + QLatin1Char('/') + stem_ + QStringLiteral(".backup");
}

QString CatalogueVersions::Keep(QByteArrayView bytes) {
    if (!QDir().mkpath(folder_))
        return QStringLiteral("バックアップのフォルダー %1 を作れません").arg(folder_);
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
        path = folder_ + QLatin1Char('/') + names.Format(time, sequence);
        if (!QFileInfo::exists(path))
            break;
    }
    AtomicFile file(path);
    file.SkipLock();
    AtomicFile::Failure failure = file.Begin();
    if (failure == AtomicFile::Failure::None)
        failure = file.Commit(bytes);
    if (failure != AtomicFile::Failure::None)
        return failure == AtomicFile::Failure::WriteFailed
                   ? QStringLiteral("バックアップ %1 を書き込めません（ディスクの空き不足など）")
                         .arg(path)
                   : QStringLiteral("バックアップ %1 を作れません").arg(path);
    Rotate();
    return {};
}

QList<CatalogueVersions::Entry> CatalogueVersions::List() const {
    const VersionName names(stem_);
    QList<Entry> entries;
    const QStringList files = QDir(folder_).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : files) {
        if (const auto parsed = names.Parse(name))
            entries.append({folder_ + QLatin1Char('/') + name, parsed->time, parsed->sequence});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.Time != b.Time ? a.Time > b.Time : a.Sequence > b.Sequence;
    });
    return entries;
}

void CatalogueVersions::Rotate() const {
    const QList<Entry> entries = List();
    QList<QDateTime> times;
    times.reserve(entries.size());
    for (const Entry& entry : entries)
        times.append(entry.Time);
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
