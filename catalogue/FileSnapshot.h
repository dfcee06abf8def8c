#pragma once

#include "FileDigest.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// A file read whole in one go, with what it was when it was read: the
// status of the very file read (not of whatever has its name by the time the
// read ends) and the time the read began.
class FileSnapshot {
public:
    enum class State {
        Missing,    // no file of that name
        Unreadable, // something there that cannot be read whole as a file
        Read,
    };

    static FileSnapshot Take(const QString& path);
    // The same look at the file, its bytes only digested as they are read,
    // never held: Bytes() stays empty, Digest() tells them.
    static FileSnapshot TakeDigest(const QString& path);

    State Kind() const { return state_; }
    bool WasRead() const { return state_ == State::Read; }
    const QByteArray& Bytes() const { return bytes_; }
    const FileDigest& Digest() const { return digest_; }
    const struct stat& Status() const { return status_; }
    // Real time (ns since the epoch) just before the read began.
    qint64 SeenAtNs() const { return seenAtNs_; }

    // The real time now, in ns since the epoch, as file times count it.
    static qint64 NowNs();

private:
    template <typename Read> static FileSnapshot Taken(const QString& path, Read read);

    State state_ = State::Missing;
    QByteArray bytes_;
    FileDigest digest_;
    struct stat status_ {};
    qint64 seenAtNs_ = 0;
};
