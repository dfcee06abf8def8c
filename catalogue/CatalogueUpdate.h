#pragma once

#include "FileSnapshot.h"

#include <core/AtomicFile.h>
#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class CatalogueFile;
class CatalogueVersions;

// One replacement of the catalogue file that starts from the file as it is
// on disk now. The save lock is held from before the file is looked at until
// the object ends, so no other writer that keeps the lock comes between the
// look and the write; what the caller does meanwhile (keeping a version) is
// covered by the same lock.
class CatalogueUpdate {
public:
    // How long a save waits for another copy's save to end.
    static constexpr std::chrono::milliseconds kLockWait{3000};

    // Waits for the save lock and looks at the file: one status call when
    // that shows the file is surely what the catalogue file last read or
    // wrote, else its bytes hashed as they are read, and read whole only
    // when they differ. Throws EFCreateError when the lock
    // cannot be had in time or the file may not be replaced, and EFOpenError
    // when the file exists but cannot be read whole.
    explicit CatalogueUpdate(CatalogueFile& file);
    // Removes the version KeepVersion kept when the file was not replaced.
    ~CatalogueUpdate();
    CatalogueUpdate(const CatalogueUpdate&) = delete;
    CatalogueUpdate& operator=(const CatalogueUpdate&) = delete;

    // Whether there is a file to replace.
    bool Found() const { return found_; }
    // The file as it is now (State::Missing when there is none), read on
    // first use when the status alone told it unchanged. Throws EFOpenError
    // when it cannot be read whole then.
    const FileSnapshot& Now();
    // Whether the file holds something else than what the catalogue file
    // last read or wrote, so that it must be taken in. A missing file holds
    // nothing to take in.
    bool ChangedElsewhere() const { return changed_; }
    // The lines of the file now, and its bytes from a NUL on.
    QList<QByteArray> Lines(QByteArray* tail);
    // Keeps the file that Replace replaces as the newest version (after
    // Found() only): a second name for it where one can be made, else its
    // bytes, read if they were not. Returns why the version could not be
    // kept, for the user; empty when it was. The versions are rotated once
    // Replace has replaced the file; when it never does (it failed), the
    // version goes again as the update ends: the file still holds what it
    // holds, and a second name of the file would change along with it.
    QString KeepVersion(CatalogueVersions& versions);
    // Lets the bytes read go (Now() reads them again if asked): once the
    // version is kept a save needs only the bytes it writes, and a large
    // catalogue's save then holds one copy of the file rather than two.
    void ForgetBytes();
    // Replaces the file with bytes (whose part from a NUL on is tail) and
    // makes the catalogue file remember them. Throws EFCreateError and
    // EWriteError; the file is then as it was.
    void Replace(QByteArrayView bytes, QByteArray tail);
    // The same with the lines in that encoding, followed by tail, written
    // to the file as a stream: a large catalogue's save holds no copy of it.
    void Replace(const QList<QByteArray>& lines, TextEncoding encoding, QByteArray tail);

private:
    void Read();
    void ThrowOn(AtomicFile::Failure failure) const;
    void Replaced();

    CatalogueFile& file_;
    AtomicFile save_;
    FileSnapshot now_;
    // The file's status when the update began: the snapshot's once read.
    struct stat status_ {};
    bool found_ = false;
    bool read_ = false;
    bool changed_ = false;
    // The version KeepVersion kept, until Replace replaced the file.
    CatalogueVersions* versions_ = nullptr;
    QString version_;
};
