#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The names of kept versions of the catalogue:
// "<stem>-YYYYMMDD-HHMMSS-<computer>.csv" in local time, so that names sort
// by time in byte order (and in a file manager), and two computers that
// share the folder through a sync tool never write one name. Versions kept
// within one second get a sequence number that sorts after the first: "_1"
// to "_9", then "_a10" to "_a99", "_b100" to "_b999" and so on (a letter for
// each further digit, since "_10" would sort before "_9"), before the
// computer. Names kept before computers were named lack "-<computer>".
class VersionName {
public:
    // stem: the catalogue's name without its extension ("楽譜一覧").
    explicit VersionName(QString stem);

    // The name of the version kept at time (to the second) as the
    // sequence-th of that second (0 for the first: no suffix), by computer
    // (a ComputerId; empty: none).
    QString Format(const QDateTime& time, int sequence, const QString& computer = {}) const;

    struct Parsed {
        QDateTime time;
        int sequence = 0;
        QString computer; // empty for a name without one
    };
    // The time and sequence of a version's name; nothing for any other name.
    std::optional<Parsed> Parse(const QString& name) const;

    // The hidden temporary file of a version whose save died.
    bool IsTemporary(const QString& name) const;

private:
    QString stem_;
};
