/*
 * Turns stored paths into local ones and back, both ways through the one mapping.
 */
#include "ScoreLocation.h"

#include "PathOnDisk.h"
#include "StoredPath.h"

QString ScoreLocation::Local(const QString& stored) const {
    // Tested first, so a Linux path never goes through the mapping.
    if (StoredPath::IsLinux(stored))
        return PathOnDisk::Resolve(stored);
    if (const std::optional<QString> mapped = mapping_.ToLinux(stored))
        return PathOnDisk::Resolve(*mapped, PathOnDisk::Names::IgnoringCase);
    return {};
}

QString ScoreLocation::Stored(const QString& local) const {
    return mapping_.ToWindows(local).value_or(local);
}
