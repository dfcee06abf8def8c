/*
 * Marks the versions to keep in one pass, relying on newest-first order to spot each day's newest.
 */
#include "VersionRotation.h"

#include <QSet>

QList<bool> VersionRotation::Keep(const QList<QDateTime>& times, QDate today) {
    QList<bool> keep(times.size(), false);
    // Today counts as one of the days: 30 June gives 1 June.
    const QDate firstDay = today.addDays(-(kDays - 1));
    QSet<QDate> daysKept;
    for (qsizetype i = 0; i < times.size(); ++i) {
        const QDate day = times[i].date();
        const bool newestOfItsDay = day.isValid() && !daysKept.contains(day);
        daysKept.insert(day);
        // A time dated after today stays by its place only.
        if (i < kNewest || (newestOfItsDay && day >= firstDay && day <= today))
            keep[i] = true;
    }
    return keep;
}
