#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

// Replaces a file's whole content so that the file always holds either the
// old bytes or the new ones, whatever happens to the save (a crash, a full
// disk, a size limit). The new bytes go to a temporary file in the same
// folder that is renamed over the file once it is complete.
//
// The rules every file of the program shares:
// - Saves of two processes never interleave: a save holds an flock on a
//   hidden lock file beside the file (".NAME.lock", never removed, since
//   removing it would let two processes lock two different files). A save
//   that finds the lock held fails at once, or waits a while for it when
//   its caller asks to; the kernel drops the lock when its holder dies.
// - A symbolic link stays a link: the file it leads to is replaced (and
//   created, when the link dangles).
// - A file counts as read-only, and is never replaced, when it has no write
//   bits or the user running the program may not write it. Root passes
//   every access check, so for root the bits decide; for anyone else the
//   folder's permission alone never lets a save replace the file.
// - The new file keeps the old one's permission bits, and its owner when
//   root saves a user's file; a new file gets 0666 less the umask.
// - Temporary files of a save that died are removed by the next save, and
//   by the next save of the file under whose lock it was written.
class AtomicFile {
public:
    // Why a save did not happen; each caller words it for its user. After a
    // failure the file is as it was.
    enum class Failure {
        None,
        // The file may not be replaced: read-only, not a regular file, locked
        // by another save, or its folder cannot be written.
        CannotCreate,
        // The new bytes could not be written whole (disk full, size limit).
        WriteFailed,
    };

    explicit AtomicFile(const QString& path);
    // Releases the lock.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The file a save replaces: the path with symbolic links followed.
    const QString& TargetPath() const { return target_; }

    // Begin waits up to this long for another save of the file to end before
    // it fails, so that two processes saving at once both save.
    void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    // Begin takes no lock and leaves no lock file: for a file given a fresh
    // name while the caller holds a lock that keeps out every other writer of
    // such names (a kept copy of another file, written under that file's lock).
    void SkipLock() { skipLock_ = true; }
    // Names a file written only while this file's lock is held (with
    // SkipLock), such as a copy kept of it: Begin removes the temporary
    // files that its dead saves left, as it removes this file's own.
    void CleanUpAfter(const QString& path);

    // Whether a save could replace the file now, without a lock and without
    // changing anything: the checks Begin makes, and a temporary file made in
    // the folder and removed again, as Commit makes one to rename over the
    // file. Lets a caller that replaces several files find one that cannot
    // be written before it replaces any.
    [[nodiscard]] Failure Check();

    // Starts a save: checks that the file may be replaced and takes the lock
    // (without waiting unless SetLockWait said otherwise). Until the object
    // ends no other save of the file can start, so the caller may read the
    // old content and build the new one.
    [[nodiscard]] Failure Begin();
    // Replaces the file with the bytes; after a successful Begin only.
    [[nodiscard]] Failure Commit(QByteArrayView bytes);
    // The same with the bytes that write puts into the new file's descriptor
    // (false when a write failed): a large file need not be held whole.
    [[nodiscard]] Failure Commit(const std::function<bool(int fd)>& write);
    // Writes bytes as the file at path, whole or not at all, without a lock
    // of its own (SkipLock): for a copy written while the caller holds the
    // lock that keeps out every other writer of it.
    [[nodiscard]] static Failure WriteUnderCallersLock(const QString& path, QByteArrayView bytes);
    // Writes all the bytes to fd at offset, going on after short writes and
    // signals; fd's position stays as it was (two threads may write parts of
    // one file at once).
    static bool WriteAllAt(int fd, QByteArrayView bytes, qint64 offset);
    // Starts putting length bytes of fd from offset on the disk, without
    // waiting: a large file's pages go out while the rest is still being
    // written, and the sync at the end waits for less.
    static void StartWriteback(int fd, qint64 offset, qint64 length);
    // After a successful Commit: the file written, as it now stands in the
    // file's place (the rename keeps its inode, size and modification time).
    const struct stat& Written() const { return written_; }

private:
    Failure CheckReplaceable();
    bool FolderLetsReplace() const;
    bool Lock();
    bool TryLock(int fd);
    void RemoveStaleTemporaries() const;

    QString target_;
    QStringList cleaned_;
    std::chrono::milliseconds lockWait_{0};
    bool skipLock_ = false;
    bool begun_ = false;
    int lockFd_ = -1;
    struct stat written_ {};
    bool exists_ = false;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
};
