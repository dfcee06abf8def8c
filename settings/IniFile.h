#pragma once

#include <QByteArray>
#include <QString>

// A settings file in the INI layout, read and written as Shift-JIS bytes so
// that files made by the original program stay byte for byte as they were.
// Opening reads nothing and creates nothing; every write goes to disk at once,
// so releasing the object has nothing left to flush.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& FileName() const { return path_; }
    // True when the file has the section and the key in it, whatever its value.
    bool ValueExists(const QByteArray& section, const QByteArray& key) const;
    // The key's value (at most its first 2047 characters), or fallback when
    // the key is missing. Never fails.
    QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& fallback) const;
    // Writes the value so that ReadString gives it back exactly, replacing
    // the file whole through AtomicFile. Throws what CheckValue throws,
    // ELineBreakError for a section or key holding CR or LF, and
    // EIniFileException when the file cannot be written (read-only or not
    // the user's to write, another save under way, a full disk) or exists but
    // cannot be read; the file is then left as it was.
    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);

    // The longest value a read returns, in characters.
    static constexpr qsizetype kMaxValueChars = 2047;

    // Whether WriteString takes the value (without touching any file), so a
    // caller can refuse it before asking the user anything. Throws
    // ELineBreakError for a value holding CR or LF, and
    // EIniFileException::ValueTooLong for one of more than kMaxValueChars
    // characters (a double-byte character counts once), which could never be
    // read back whole.
    static void CheckValue(const QByteArray& value);

private:
    QString path_;
};
