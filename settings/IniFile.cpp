#include "IniFile.h"

#include "IniDocument.h"
#include <core/AtomicFile.h>
#include <core/EIniFileException.h>
#include <core/ELineBreakError.h>
#include <core/ShiftJisBytes.h>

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

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::ValueExists(const QByteArray& section, const QByteArray& key) const {
    const std::optional<QByteArray> bytes = ReadAll(path_);
    return bytes && IniDocument(*bytes).Value(section, key).has_value();
}

QByteArray IniFile::ReadString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& fallback) const {
    const std::optional<QByteArray> bytes = ReadAll(path_);
    if (!bytes)
        return fallback;
    const std::optional<QByteArray> value = IniDocument(*bytes).Value(section, key);
    if (!value)
        return fallback;
    return ShiftJisBytes::LeftChars(*value, kMaxValueChars).toByteArray();
}

void IniFile::CheckValue(const QByteArray& value) {
    // A line break would end the line early and inject lines of its own.
    if (HasLineBreak(value))
        throw ELineBreakError(QStringLiteral("設定の値"));
    if (ShiftJisBytes::LeftChars(value, kMaxValueChars).size() != value.size())
        throw EIniFileException::ValueTooLong(kMaxValueChars);
}

void IniFile::WriteString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& value) {
    CheckValue(value);
    if (HasLineBreak(section) || HasLineBreak(key))
        throw ELineBreakError(QStringLiteral("設定の名前"));

    const QString shownPath = QFileInfo(path_).absoluteFilePath();
    AtomicFile file(path_);
    if (file.Begin() != AtomicFile::Failure::None)
        throw EIniFileException(shownPath);
    // Read under the save's lock, so no other write falls between.
    std::optional<QByteArray> old = QFileInfo::exists(path_) ? ReadAll(path_) : QByteArray();
    if (!old) // rewriting a file we cannot read would lose its content
        throw EIniFileException(shownPath);

    IniDocument document(std::move(*old));
    document.SetValue(section, key, value);
    if (file.Commit(document.bytes()) != AtomicFile::Failure::None)
        throw EIniFileException(shownPath);
}
