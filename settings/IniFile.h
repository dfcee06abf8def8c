#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// A settings file in the INI layout, read and written as Shift-JIS bytes so
// that files made by the original program stay byte for byte as they were;
// or, once the user switched to Unicode, as UTF-8 after the byte-order mark.
// Opening reads nothing and creates nothing; every write goes to disk at once,
// so releasing the object has nothing left to flush.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& FileName() const { return path_; }
    // The encoding the file declares (Shift-JIS when there is no file): the
    // encoding of what ReadString gives and WriteString takes.
    TextEncoding Encoding() const;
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
    // cannot be read; the file is then left as it was. The value is in
    // encoding, which must be the file's (a file that does not exist yet is
    // made in it); when another copy switched the file meanwhile, Exception
    // and nothing written.
    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                     TextEncoding encoding = TextEncoding::ShiftJis);
    // Several keys of one section in one write, as WriteString writes one:
    // all of them, or none when it fails.
    using KeyValue = std::pair<QByteArray, QByteArray>;
    void WriteStrings(const QByteArray& section, const QList<KeyValue>& values,
                      TextEncoding encoding = TextEncoding::ShiftJis);

    // Switches a Shift-JIS file to UTF-8 at once: toUtf8 gives the new text
    // of the old (and throws when some of it cannot be read), the old bytes
    // are kept first as copyPath (ShiftJisCopy::PathOf the file, whose
    // left-overs every write of the file removes). A missing file, or one in
    // UTF-8 already, is left alone. Throws EIniFileException when either file
    // cannot be written; the settings file is then as it was.
    using Transcoder = std::function<QByteArray(QByteArrayView)>;
    void SwitchToUtf8(const Transcoder& toUtf8, const QString& copyPath);
    // Throws what SwitchToUtf8 would throw before it writes anything (the
    // text that cannot be read, either file that cannot be written), and
    // writes nothing: a switch of several files stops before it changes any.
    // Another save under way is not looked for.
    void CheckSwitch(const Transcoder& toUtf8, const QString& copyPath) const;

    // The longest value a read returns, in characters.
    static constexpr qsizetype kMaxValueChars = 2047;

    // Whether WriteString takes the value (without touching any file), so a
    // caller can refuse it before asking the user anything. Throws
    // ELineBreakError for a value holding CR or LF, and
    // EIniFileException::ValueTooLong for one of more than kMaxValueChars
    // characters (a double-byte character counts once), which could never be
    // read back whole.
    static void CheckValue(const QByteArray& value, TextEncoding encoding = TextEncoding::ShiftJis);

private:
    // The file's bytes when a switch has work to do: nothing when there is
    // no file or it is UTF-8 already. Throws EIniFileException when it
    // cannot be read.
    std::optional<QByteArray> ShiftJisBytes() const;

    QString path_;
};
