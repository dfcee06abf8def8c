#include "CatalogueWatch.h"

#include <QFileInfo>

CatalogueWatch::CatalogueWatch(const QString& cataloguePath, QObject* parent)
    : QObject(parent), path_(cataloguePath) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] { Settled(); });
    // The folder's notices catch a rename over the file and a file made anew.
    watcher_.addPath(QFileInfo(path_).absolutePath());
    WatchFile();
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Notice(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Notice(); });
}

void CatalogueWatch::Notice() {
    settle_.start();
}

void CatalogueWatch::Settled() {
    // A renamed-over file is a new file: watch it again.
    WatchFile();
    if (OnChanged)
        OnChanged();
}

void CatalogueWatch::SettleNow() {
    if (!settle_.isActive())
        return;
    settle_.stop();
    Settled();
}

void CatalogueWatch::WatchFile() {
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
}
