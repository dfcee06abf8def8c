#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files the tests make and read back, byte for byte.
namespace TestFiles {

// The file's bytes; "<unreadable>" when it cannot be read.
QByteArray ReadBytes(const QString& path);
bool WriteBytes(const QString& path, const QByteArray& bytes);
// An empty file; false when it cannot be made.
bool MakeFile(const QString& path);
// Entries ending in "/" are folders, the others empty files; parents first.
// Aborts the test run when one cannot be made.
void MakeTree(const QString& root, const QStringList& entries);
// Removes a file or a whole folder tree named by its bytes, links without
// following them: names that are not UTF-8 are beyond QDir and QTemporaryDir.
void RemoveBytes(const QByteArray& path);

} // namespace TestFiles
