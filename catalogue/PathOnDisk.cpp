/*
 * Finds how the disk spells a stored path by walking it from the root, one component at a time.
 * Each step builds on the spelling already found, so a folder spelled differently does not stop
 * the names below it from being matched. A folder is listed only when both direct spellings fail
 * and the caller asked to ignore case.
 */
#include "PathOnDisk.h"

#include "ShiftJisCodec.h"
#include "StoredPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The one entry of folder whose name is name to Windows, if just one is.
QString OnlyEntryIgnoringCase(const QString& folder, const QString& name) {
    const QString key = StoredPath::WindowsKey(ShiftJisCodec::JisStyle(name));
    QString found;
    // An empty folder stands for the root, as Resolve passes it for the first component; QDir
    // would take an empty path as the working directory.
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral("/") : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (StoredPath::WindowsKey(ShiftJisCodec::JisStyle(entry)) != key)
            continue;
        // With entries Bach and BACH for the name bach, the second match ends the search
        // empty-handed.
        if (!found.isEmpty())
            return {}; // two names Windows could not tell apart
        found = entry;
    }
    return found;
}

} // namespace

QString PathOnDisk::Resolve(const QString& path, Names names) {
    if (!path.startsWith(QLatin1Char('/')) || QFileInfo::exists(path) ||
        (names == Names::AsStored && ShiftJisCodec::JisStyle(path) == path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString asRead = resolved + QLatin1Char('/') + parts[i];
        const QString jisStyle = resolved + QLatin1Char('/') + ShiftJisCodec::JisStyle(parts[i]);
        if (QFileInfo::exists(asRead)) {
            resolved = asRead;
        } else if (QFileInfo::exists(jisStyle)) {
            resolved = jisStyle;
        } else if (const QString entry = names == Names::IgnoringCase
                                             ? OnlyEntryIgnoringCase(resolved, parts[i])
                                             : QString();
                   !entry.isEmpty()) {
            resolved += QLatin1Char('/') + entry;
        } else {
            // The part resolved so far is dropped, so the caller gets no half-translated path.
            return path; // no spelling names a file
        }
    }
    return resolved;
}
