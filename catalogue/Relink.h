#pragma once

#include "CatalogueChange.h"
#include "MissingScores.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A missing record pointed at where its file is now. The new line differs
// from the old one in the score path alone; every other byte stays.
struct RelinkProposal {
    int Index = -1; // in the catalogue's lines when it was checked
    QByteArray OldLine;
    QByteArray NewLine;
    QString OldPath;                                // decoded, as stored
    QString NewPath;                                // as the disk names it
    TextEncoding Encoding = TextEncoding::ShiftJis; // of the two lines
};

// A file found for a missing record whose path the catalogue cannot hold.
struct RelinkRefusal {
    MissingRecord Record;
    QString NewPath;
    QString Reason; // for the user, in Japanese
};

// Builds the proposals that relinking by folder or by name make, and the
// changes that apply them.
class Relink {
public:
    // Throws Exception when newPath is not UTF-8, ELineBreakError for a line
    // break, EEncodingError naming a character the catalogue cannot hold.
    static RelinkProposal Propose(const MissingRecord& record, const QString& newPath);
    // One Replace for each proposal, to be committed in one save; each knows
    // where its line stood, and a line changed meanwhile is a conflict the
    // commit reports. A proposal whose new path another record has by then
    // is left out: one file never gets two records.
    static QList<CatalogueChange> Changes(const QList<RelinkProposal>& proposals);
};
