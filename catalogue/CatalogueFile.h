#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The catalogue file on disk: reads it whole and splits it into lines, and
// replaces it whole on every save through AtomicFile, so the old catalogue
// stays whole whatever happens to the save (a crash, a full disk, a size
// limit).
class CatalogueFile {
public:
    explicit CatalogueFile(QString path);

    const QString& Path() const { return path_; }

    // Lines end at CR LF, at CR alone or at LF alone; the last line needs no
    // end. A NUL byte ends the text: the bytes from it on go to *tail.
    static QList<QByteArray> SplitLines(QByteArrayView bytes, QByteArray* tail = nullptr);
    // Every line followed by CR LF.
    static QByteArray JoinLines(const QList<QByteArray>& lines);

    // The file's lines, or nothing when there is no file. Throws EFOpenError
    // when the file exists but cannot be read whole; every later Save of this
    // object then fails too, so the unread lines are never lost.
    std::optional<QList<QByteArray>> Load();
    // Replaces the file with the lines, followed by the bytes from a NUL on
    // that the last Load found. Throws EFCreateError when the file cannot be
    // replaced (read-only or not the user's to write, locked by another save,
    // folder not writable) and EWriteError when the text cannot be written
    // whole; the old file is then untouched.
    void Save(const QList<QByteArray>& lines);

private:
    [[noreturn]] void FailUnreadable();

    QString path_;
    QByteArray tail_;
    bool unreadable_ = false;
};
