/*
 * Puts files on disk for tests and takes them away again: tree building and empty files both end
 * in WriteBytes, which truncates whatever already stood at the path.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <ftw.h>

namespace TestFiles {

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // With no bytes, write returns 0 and matches the size, so an empty file counts as success.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool MakeFile(const QString& path) {
    return WriteBytes(path, QByteArray());
}

void MakeTree(const QString& root, const QStringList& entries) {
    for (const QString& entry : entries) {
        const QString path = QDir(root).filePath(entry);
        // mkpath also creates missing parents; MakeFile does not, so "a/" must precede "a/b.txt".
        const bool made = entry.endsWith(QLatin1Char('/')) ? QDir().mkpath(path) : MakeFile(path);
        if (!made)
            qFatal("cannot make %s", qPrintable(path));
    }
}

void RemoveBytes(const QByteArray& path) {
    // Depth first, so a folder is empty when its turn comes.
    ::nftw(
        path.constData(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            std::remove(entry);
            // Zero keeps nftw walking, even after a failed removal.
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace TestFiles
