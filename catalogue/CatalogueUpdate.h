#pragma once

#include "FileSnapshot.h"

#include <core/AtomicFile.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class CatalogueFile;

// One replacement of the catalogue file that starts from the file as it is
// on disk now. The save lock is held from before the file is read until the
// object ends, so no other writer that keeps the lock comes between the read
// and the write; what the caller does meanwhile (keeping a version) is
// covered by the same lock.
class CatalogueUpdate {
public:
    // How long a save waits for another copy's save to end.
    static constexpr std::chrono::milliseconds kLockWait{3000};

    // Waits for the save lock and reads the file. Throws EFCreateError when
    // the lock cannot be had in time or the file may not be replaced, and
    // EFOpenError when the file exists but cannot be read whole.
    explicit CatalogueUpdate(CatalogueFile& file);

    // The file as it is now (State::Missing when there is none).
    const FileSnapshot& Now() const { return now_; }
    // Whether the file holds something else than what the catalogue file
    // last read or wrote, so that it must be taken in. A missing file holds
    // nothing to take in.
    bool ChangedElsewhere() const { return changed_; }
    // The lines of the file now, and its bytes from a NUL on.
    QList<QByteArray> Lines(QByteArray* tail) const;
    // Replaces the file with bytes (whose part from a NUL on is tail) and
    // makes the catalogue file remember them. Throws EFCreateError and
    // EWriteError; the file is then as it was.
    void Replace(QByteArrayView bytes, QByteArray tail);

private:
    CatalogueFile& file_;
    AtomicFile save_;
    FileSnapshot now_;
    bool changed_ = false;
};
