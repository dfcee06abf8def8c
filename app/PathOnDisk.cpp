/*
 * Finds the spelling under which an absolute path exists on disk, testing names as read and in
 * JisStyle form; a path with no match comes back unchanged.
 */
#include "PathOnDisk.h"

#include <catalogue/ShiftJisCodec.h>

#include <QFileInfo>
#include <QStringList>

QString PathOnDisk::Resolve(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')) || QFileInfo::exists(path) ||
        ShiftJisCodec::JisStyle(path) == path)
        return path;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved;
    // Each name is settled below the folders already found, so one result may mix spellings: in
    // /a/b, a may stay as read while b changes.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString asRead = resolved + QLatin1Char('/') + parts[i];
        const QString jisStyle = resolved + QLatin1Char('/') + ShiftJisCodec::JisStyle(parts[i]);
        if (QFileInfo::exists(asRead)) {
            resolved = asRead;
        } else if (QFileInfo::exists(jisStyle)) {
            resolved = jisStyle;
        } else {
            return path; // no spelling names a file
        }
    }
    return resolved;
}
