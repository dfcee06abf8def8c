#include "IniFile.h"

#include "IniDocument.h"
#include <core/AtomicFile.h>
#include <core/EIniFileException.h>
#include <core/ELineBreakError.h>
#include <core/Exception.h>
#include <core/ShiftJisCopy.h>
#include <core/TextBytes.h>

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

bool HasLineBreak(const QByteArray& text) {
    return text.contains('\r') || text.contains('\n');
}

// The file's bytes, or nothing when it is missing or cannot be read.
std::optional<QByteArray> ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The document of a file's bytes, read in the encoding its mark declares.
IniDocument DocumentOf(QByteArrayView bytes) {
    return IniDocument(TextEncodingMark::Body(bytes).toByteArray(), TextEncodingMark::Of(bytes));
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::ValueExists(const QByteArray& section, const QByteArray& key) const {
    const std::optional<QByteArray> bytes = ReadAll(path_);
    return bytes && DocumentOf(*bytes).Value(section, key).has_value();
}

TextEncoding IniFile::Encoding() const {
    const std::optional<QByteArray> bytes = ReadAll(path_);
    return bytes ? TextEncodingMark::Of(*bytes) : TextEncoding::ShiftJis;
}

QByteArray IniFile::ReadString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& fallback) const {
    const std::optional<QByteArray> bytes = ReadAll(path_);
    if (!bytes)
        return fallback;
    const std::optional<QByteArray> value = DocumentOf(*bytes).Value(section, key);
    if (!value)
        return fallback;
    return TextBytes::LeftChars(TextEncodingMark::Of(*bytes), *value, kMaxValueChars).toByteArray();
}

void IniFile::CheckValue(const QByteArray& value, TextEncoding encoding) {
    // A line break would end the line early and inject lines of its own.
    if (HasLineBreak(value))
        throw ELineBreakError(QStringLiteral("設定の値"));
    if (TextBytes::LeftChars(encoding, value, kMaxValueChars).size() != value.size())
        throw EIniFileException::ValueTooLong(kMaxValueChars);
}

void IniFile::WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                          TextEncoding encoding) {
    WriteStrings(section, {{key, value}}, encoding);
}

void IniFile::WriteStrings(const QByteArray& section, const QList<KeyValue>& values,
                           TextEncoding encoding) {
    for (const auto& [key, value] : values) {
        CheckValue(value, encoding);
        if (HasLineBreak(section) || HasLineBreak(key))
            throw ELineBreakError(QStringLiteral("設定の名前"));
    }

    const QString shownPath = QFileInfo(path_).absoluteFilePath();
    AtomicFile file(path_);
    file.CleanUpAfter(ShiftJisCopy::PathOf(path_));
    if (file.Begin() != AtomicFile::Failure::None)
        throw EIniFileException(shownPath);
    // Read under the save's lock, so no other write falls between.
    std::optional<QByteArray> old = QFileInfo::exists(path_) ? ReadAll(path_) : QByteArray();
    if (!old) // rewriting a file we cannot read would lose its content
        throw EIniFileException(shownPath);

    const TextEncoding fileEncoding = old->isEmpty() ? encoding : TextEncodingMark::Of(*old);
    if (fileEncoding != encoding)
        throw Exception(QStringLiteral("%1 の文字コードが他の場所で切り替えられました。"
                                       "もう一度操作してください")
                            .arg(shownPath));
    IniDocument document = DocumentOf(*old);
    for (const auto& [key, value] : values)
        document.SetValue(section, key, value);
    const QByteArray bytes = TextEncodingMark::For(encoding).toByteArray() + document.bytes();
    if (file.Commit(bytes) != AtomicFile::Failure::None)
        throw EIniFileException(shownPath);
}

std::optional<QByteArray> IniFile::ShiftJisBytes() const {
    if (!QFileInfo::exists(path_))
        return std::nullopt;
    std::optional<QByteArray> bytes = ReadAll(path_);
    if (!bytes)
        throw EIniFileException(QFileInfo(path_).absoluteFilePath());
    if (TextEncodingMark::Of(*bytes) == TextEncoding::Utf8)
        return std::nullopt;
    return bytes;
}

void IniFile::CheckSwitch(const Transcoder& toUtf8, const QString& copyPath) const {
    const std::optional<QByteArray> old = ShiftJisBytes();
    if (!old)
        return;
    toUtf8(*old);
    if (AtomicFile(path_).Check() != AtomicFile::Failure::None)
        throw EIniFileException(QFileInfo(path_).absoluteFilePath());
    if (AtomicFile(copyPath).Check() != AtomicFile::Failure::None)
        throw EIniFileException(QFileInfo(copyPath).absoluteFilePath());
}

void IniFile::SwitchToUtf8(const Transcoder& toUtf8, const QString& copyPath) {
    // A file with nothing to switch is not written, so it need not be
    // writable: a read-only file in UTF-8 already is no failure.
    if (!ShiftJisBytes())
        return;
    const QString shownPath = QFileInfo(path_).absoluteFilePath();
    AtomicFile file(path_);
    file.CleanUpAfter(copyPath);
    if (file.Begin() != AtomicFile::Failure::None)
        throw EIniFileException(shownPath);
    // Read again under the lock: another copy may have switched it meanwhile.
    const std::optional<QByteArray> old = ShiftJisBytes();
    if (!old)
        return;
    const QByteArray converted = TextEncodingMark::kUtf8.toByteArray() + toUtf8(*old);
    // The Shift-JIS file stays beside it, whole, before it is replaced.
    if (AtomicFile::WriteUnderCallersLock(copyPath, *old) != AtomicFile::Failure::None)
        throw EIniFileException(QFileInfo(copyPath).absoluteFilePath());
    if (file.Commit(converted) != AtomicFile::Failure::None)
        throw EIniFileException(shownPath);
}
