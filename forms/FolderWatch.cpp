#include "FolderWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {
// Long enough to take in the notices of one deletion or rename together.
constexpr int kSettleMs = 150;
} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
    connect(settle_, &QTimer::timeout, this, &FolderWatch::Check);
}

void FolderWatch::Watch(const QString& folder) {
    if (folder == folder_)
        return;
    folder_ = folder;
    settle_->stop();
    if (const QStringList old = watcher_->directories(); !old.isEmpty())
        watcher_->removePaths(old);
    if (folder_.isEmpty())
        return;
    // A rename of any folder above changes this folder's path too; it shows
    // as a change of the folder that holds the renamed one.
    QStringList chain;
    for (QString path = QDir::cleanPath(folder_);;) {
        chain << path;
        const QString up = QFileInfo(path).path();
        if (up == path)
            break;
        path = up;
    }
    watcher_->addPaths(chain);
}

bool FolderWatch::Settling() const {
    return settle_->isActive();
}

QString FolderWatch::NearestExisting(const QString& folder) {
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            return QStringLiteral("/");
        path = up;
    }
    return path;
}

void FolderWatch::Check() {
    if (folder_.isEmpty() || QFileInfo(folder_).isDir())
        return;
    if (OnVanished)
        OnVanished();
}
