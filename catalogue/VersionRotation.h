#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

// Which kept versions of the catalogue stay: the newest kNewest, and the
// newest of each of the last kDays days (by local date, today included), so
// that a mistake is undone from any of the last saves and from any day of
// the last month, and the folder never grows beyond kNewest + kDays files.
class VersionRotation {
public:
    static constexpr int kNewest = 20;
    static constexpr int kDays = 30;

    // times: the versions' times, newest first; a time that is not valid
    // (not known) counts by its place only, never as a day's newest. Gives,
    // for each, whether it stays.
    static QList<bool> Keep(const QList<QDateTime>& times, QDate today);
};
