/*
 * Joins what stands before the conflict mark to the extension after it; the greedy first group
 * cuts at the last mark.
 */
#include "SyncConflictName.h"

#include <QRegularExpression>

std::optional<QString> SyncConflictName::Original(const QString& name) {
    static const QRegularExpression conflict(
        QStringLiteral("^(.+)\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}(\\.[^.]*)?$"));
    const QRegularExpressionMatch match = conflict.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + match.captured(2);
}
