#pragma once

#include "FileStamp.h"

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

class FileSnapshot;

// The catalogue file on disk: reads it whole and splits it into lines, and
// replaces it whole on every save through AtomicFile, so the old catalogue
// stays whole whatever happens to the save (a crash, a full disk, a size
// limit). It remembers what the file was when it last read or wrote it, so
// that a change made elsewhere (another copy of the program, a sync tool)
// shows.
class CatalogueFile {
public:
    explicit CatalogueFile(QString path);

    const QString& Path() const { return path_; }

    // The lines of a file's bytes, after the UTF-8 mark when it has one.
    // Lines end at CR LF, at CR alone or at LF alone; the last line needs no
    // end. A NUL byte ends the text: the bytes from it on go to *tail.
    // The lines are pieces of bytes and share its memory: a catalogue's
    // lines cost the file's size once, not an allocation each.
    static QList<QByteArray> SplitLines(const QByteArray& bytes, QByteArray* tail = nullptr);
    // The mark of the encoding, then every line followed by CR LF, then the
    // tail (the bytes from a NUL on that the file held).
    static QByteArray JoinLines(const QList<QByteArray>& lines,
                                TextEncoding encoding = TextEncoding::ShiftJis,
                                QByteArrayView tail = {});
    // Writes the same bytes to fd a chunk at a time, digesting them as
    // they go; false when a write failed.
    static bool WriteLines(int fd, const QList<QByteArray>& lines, TextEncoding encoding,
                           QByteArrayView tail, FileDigest& digest);
    // Calls line(QByteArrayView) for each line as SplitLines splits them,
    // without copying them.
    template <class F> static void ForEachLine(QByteArrayView bytes, F&& line);

    // The encoding of what this object last read or wrote (Shift-JIS before
    // any): the encoding of the lines Load gave and Save takes.
    TextEncoding Encoding() const { return encoding_; }

    // The file's lines, or nothing when there is no file. Throws EFOpenError
    // when the file exists but cannot be read whole; every later Save of this
    // object then fails too, so the unread lines are never lost.
    std::optional<QList<QByteArray>> Load();
    // Replaces the file with the lines, followed by the bytes from a NUL on
    // that the last read found. Throws EFCreateError when the file cannot be
    // replaced (read-only or not the user's to write, locked by another save,
    // folder not writable) and EWriteError when the text cannot be written
    // whole; the old file is then untouched. Whatever the file held is
    // replaced: nothing is read first.
    void Save(const QList<QByteArray>& lines);

    // Whether the file on disk is no longer what this object last read or
    // wrote: one status call when nothing changed, the bytes read and hashed
    // when the status differs (or is too recent to tell).
    bool ChangedOnDisk() const;
    // Whether snapshot, the file now, is what this object last read or wrote.
    bool Holds(const FileSnapshot& snapshot) const;
    // Whether status shows, without reading, that the file is what this
    // object last read or wrote (false when only the bytes could tell).
    bool SurelyHolds(const struct stat& status) const { return stamp_.SurelySame(status); }
    // Whether the file is what this object last read or wrote, its bytes
    // hashed as they are read rather than held; *status gets the status of
    // the file read. Renews the stamp when it is.
    bool StillHolds(struct stat* status) const;

    // The bytes from a NUL on that the last read found (written back after
    // the lines by every save).
    const QByteArray& Tail() const { return tail_; }
    // After a read of the file elsewhere: its lines were taken in.
    void RememberRead(const FileSnapshot& snapshot, QByteArray tail);
    // After the file was replaced elsewhere (CatalogueUpdate): status is the
    // written file's, bytes what it holds.
    void RememberWritten(const struct stat& status, QByteArrayView bytes, QByteArray tail);
    // The same for bytes in that encoding written as a stream (WriteLines).
    void RememberWritten(const struct stat& status, const FileDigest& digest, TextEncoding encoding,
                         QByteArray tail);

private:
    [[noreturn]] void FailUnreadable();
    qint64 TimeResolution() const;

    QString path_;
    QByteArray tail_;
    TextEncoding encoding_ = TextEncoding::ShiftJis;
    bool unreadable_ = false;
    // Taken again when a check finds the same bytes under a new status, so
    // that the next check costs one status call again.
    mutable FileStamp stamp_;
};

template <class F> void CatalogueFile::ForEachLine(QByteArrayView fileBytes, F&& line) {
    const QByteArrayView bytes = TextEncodingMark::Body(fileBytes);
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    const char* data = bytes.data();
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        line(QByteArrayView(data + start, i - start));
        if (c == '\r' && i + 1 < end && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < end)
        line(QByteArrayView(data + start, end - start));
}
