#pragma once

#include "TEvents.h"

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Tells when a folder shown on screen is gone from its path: deleted, or
// renamed itself or through a folder above it. A burst of changes (a tree
// being deleted) is told once, when it has settled.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent);

    // Watches the folder and every folder above it; an empty text watches nothing.
    void Watch(const QString& folder);
    QString Folder() const { return folder_; }
    // True while notices wait for their burst to settle before the check.
    bool Settling() const;
    // The folder itself when it still exists, else the nearest folder above
    // it that does ("/" at worst).
    static QString NearestExisting(const QString& folder);

    // Raised, outside any other event, once the watched folder is gone.
    TNotifyEvent OnVanished;

private:
    void Check();

    QFileSystemWatcher* watcher_;
    QTimer* settle_;
    QString folder_;
};
