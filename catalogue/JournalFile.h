#pragma once

#include "CatalogueChange.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One computer's journal of the changes it saved to the catalogue, as text a
// sync tool carries like any other file ("<computer>.txt" in the journal
// folder). Only that computer writes it. Lines are stored as their decoded
// text, so that a catalogue switched to UTF-8 elsewhere still matches them.
//
//   fretmara-journal 1
//   next <the number the next change gets>
//   seen <computer> <number>   (every change of that computer up to the
//                               number is in this computer's catalogue)
//   change <number> <ms since 1970 UTC> add|replace|delete <before> <after>
//
// Texts are escaped with %XX for "%", blanks and control characters; an
// absent text is "-" (a text of just "-" is "%2D").
class JournalFile {
public:
    struct Entry {
        qint64 number = 0;
        qint64 timeMs = 0;
        CatalogueChange::Kind kind = CatalogueChange::Kind::Add;
        QString before; // Replace, Delete
        QString after;  // Add, Replace

        bool operator==(const Entry&) const = default;
    };

    qint64 next = 1;
    QMap<QString, qint64> seen;
    QList<Entry> entries;

    // Nothing when bytes are not a journal; lines it cannot read are left
    // out (a journal of a later program).
    static std::optional<JournalFile> Parse(QByteArrayView bytes);
    QByteArray Format() const;

    bool operator==(const JournalFile&) const = default;
};
