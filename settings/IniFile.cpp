#include "IniFile.h"

#include "EIniFileException.h"
#include "ELineBreakError.h"
#include "IniDocument.h"
#include "ShiftJisBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <optional>
#include <unistd.h>

namespace {

// The mode bits only: the "User" flags report what the current user may do,
// which for root is everything.
constexpr QFileDevice::Permissions kAnyWriteBit =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
// Another instance writing the same file finishes well within this.
constexpr int kLockTimeoutMs = 5000;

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

// Root may write any file, but a file stripped of its write bits is meant to
// stay as it is, whoever runs the program.
bool WriteProtected(const QFileInfo& info) {
    return info.exists() && (!(info.permissions() & kAnyWriteBit) || !info.isWritable());
}

// The lock sits beside the file actually written, the target of a link.
QString LockPath(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return (canonical.isEmpty() ? path : canonical) + QStringLiteral(".lock");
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
    QLockFile lock(LockPath(path_));
    if (!lock.tryLock(kLockTimeoutMs))
        throw EIniFileException(shownPath);

    const QFileInfo info(path_);
    if (WriteProtected(info))
        throw EIniFileException(shownPath);
    std::optional<QByteArray> old = info.exists() ? ReadAll(path_) : QByteArray();
    if (!old) // rewriting a file we cannot read would lose its content
        throw EIniFileException(shownPath);

    IniDocument document(std::move(*old));
    document.SetValue(section, key, value);

    // The new content goes to a temporary file that replaces the old one only
    // when complete; a link stays a link and its target is replaced.
    QSaveFile file(path_);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw EIniFileException(shownPath);
    if (info.exists() && geteuid() == 0) {
        // Keep the user's file owned by the user when root writes it.
        [[maybe_unused]] const int ignored = fchown(file.handle(), info.ownerId(), info.groupId());
    }
    if (file.write(document.bytes()) != document.bytes().size() || !file.commit())
        throw EIniFileException(shownPath);
}
