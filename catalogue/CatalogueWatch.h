#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Tells when the catalogue file may have changed on disk: a write in place,
// or another file renamed over it (what every careful writer does, this
// program included), which a watch on the file alone would lose. A burst of
// notices (a temporary file, its rename, a sync tool's touch) settles into
// one call. The notice means "look again": the caller compares the file with
// what it last read or wrote.
class CatalogueWatch : public QObject {
public:
    static constexpr int kSettleMs = 200;

    CatalogueWatch(const QString& cataloguePath, QObject* parent);

    std::function<void()> OnChanged;

    // Whether notices came that have not been told yet, and telling them at
    // once: a test steps the settling instead of waiting it out.
    bool Settling() const { return settle_.isActive(); }
    void SettleNow();

private:
    void Notice();
    void Settled();
    void WatchFile();

    QString path_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};
