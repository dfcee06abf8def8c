#include "SettingsPath.h"

QString SettingsPath(const QString& executablePath) {
    // The extension starts at the last "." of the file name; a dot in a folder
    // name never counts. Working on decoded text keeps double-byte characters
    // whole.
    const qsizetype dot = executablePath.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = executablePath.lastIndexOf(QLatin1Char('/'));
    const QString stem = dot > slash ? executablePath.left(dot) : executablePath;
    return stem + QStringLiteral(".ini");
}
