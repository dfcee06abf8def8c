#pragma once

#include "MissingScores.h"
#include "Relink.h"

#include <QList>
#include <QString>
#include <QStringList>

class ScanControl;

// A file whose name matches a missing record's.
struct NameCandidate {
    QString Path;
    qint64 Size = 0; // bytes, for the user to tell the candidates apart
};

// A missing record whose name more than one file has: the user picks one
// (Relink::Propose makes its proposal).
struct AmbiguousRecord {
    MissingRecord Record;
    QList<NameCandidate> Candidates; // by path
};

// A file found once whose name more than one missing record has: it is
// none's until the user says whose it is (Relink::Propose makes that
// record's proposal); the others stay missing.
struct ContestedFile {
    NameCandidate File;
    QList<MissingRecord> Records; // in catalogue order
};

// What finding missing records by name would change; nothing is changed yet.
struct NameRelinkPlan {
    // Exactly one file of the name was found, for exactly one record.
    QList<RelinkProposal> Proposals;
    QList<AmbiguousRecord> Ambiguous;
    // In the order of their first record.
    QList<ContestedFile> Contested;
    // Found once for one record, but the new path cannot be stored.
    QList<RelinkRefusal> Refused;
    // No file of the name was found.
    QList<MissingRecord> StillMissing;
    QStringList UnreadableFolders;
    // Cancelled: every list is empty.
    bool Cancelled = false;
};

// Looks for the files of missing records by their names in a folder tree.
class NameRelink {
public:
    // Walks folder as ScoreFileScan does, for files named as a record's
    // file: the name compared as stored, so a name Linux spells with the
    // WAVE DASH matches one stored with ～. A name from a Windows path is
    // the text after its last "\" or "/"; Windows ignores letter case, so
    // when no file has the name as stored, the files that have it in
    // another case (and are no other record's by their exact name) match. Throws EInOutError when
    // folder cannot be listed. The control counts folders (Done of Total) and files of a wanted
    // name (Found).
    static NameRelinkPlan Plan(const QList<MissingRecord>& missing, const QString& folder,
                               ScanControl& control);
};
