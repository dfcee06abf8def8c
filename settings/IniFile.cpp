#include "IniFile.h"

IniFile::IniFile(QString path) : path_(std::move(path)) {}
bool IniFile::ValueExists(const QByteArray&, const QByteArray&) const { return false; }
QByteArray IniFile::ReadString(const QByteArray&, const QByteArray&, const QByteArray& fallback) const {
    return fallback;
}
void IniFile::WriteString(const QByteArray&, const QByteArray&, const QByteArray&) {}
