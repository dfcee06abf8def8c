/*
 * Builds the copy's path in the same folder by putting .sjis before the last suffix.
 */
#include "ShiftJisCopy.h"

#include <QDir>
#include <QFileInfo>

QString ShiftJisCopy::PathOf(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // completeBaseName keeps earlier dots: a.b.csv becomes a.b.sjis.csv, while a plain "notes"
    // becomes notes.sjis.
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString name = suffix.isEmpty() ? base + QStringLiteral(".sjis")
                                          : base + QStringLiteral(".sjis.") + suffix;
    return info.dir().filePath(name);
}
