#pragma once

#include <QString>

// An exclusive lock that keeps the saves of two processes from interleaving.
// It is an flock on a hidden lock file beside the catalogue file; the lock
// file stays in place, since removing it would let two processes lock two
// different files. The kernel drops the lock when its holder dies.
class CatalogueLock {
public:
    // filePath: the file the save replaces (symbolic links already followed).
    explicit CatalogueLock(const QString& filePath);
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;

    // False, without waiting, when another holder has the lock or the lock
    // file cannot be created.
    bool TryLock();
    void Unlock();

    static QString LockPathFor(const QString& filePath);

private:
    QString lockPath_;
    int fd_ = -1;
};
