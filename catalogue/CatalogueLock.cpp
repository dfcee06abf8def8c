/*
 * Holds an flock through an open descriptor: TryLock stores it in fd_ once the lock is had, Unlock
 * and the destructor close it, and -1 means not locked.
 */
#include "CatalogueLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CatalogueLock::CatalogueLock(const QString& filePath) : lockPath_(LockPathFor(filePath)) {}

CatalogueLock::~CatalogueLock() {
    Unlock();
}

QString CatalogueLock::LockPathFor(const QString& filePath) {
    const QFileInfo info(filePath);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

bool CatalogueLock::TryLock() {
    if (fd_ >= 0)
        return true;
    const QByteArray name = QFile::encodeName(lockPath_);
    // Without O_CLOEXEC a program started meanwhile would inherit the descriptor and keep the lock
    // after Unlock closed this one.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void CatalogueLock::Unlock() {
    if (fd_ < 0)
        return;
    ::close(fd_); // closing the only descriptor releases the flock
    fd_ = -1;
}
