#pragma once

#include "MissingScores.h"
#include "Relink.h"

#include <QList>
#include <QString>

class ScanControl;

// What relinking a moved folder would change; nothing is changed yet.
struct PrefixRelinkPlan {
    // Under the old folder, and found at the same place under the new one.
    QList<RelinkProposal> Proposals;
    // Found, but the new path cannot be stored.
    QList<RelinkRefusal> Refused;
    // Under the old folder, and not found under the new one.
    QList<MissingRecord> StillMissing;
    // Not under the old folder: left as they are.
    QList<MissingRecord> Outside;
    // Cancelled: every list is empty.
    bool Cancelled = false;
};

// A folder that a chosen missing record may have moved with: its own or one
// above it, and how many missing records under it are found at the same
// relative place under the new folder.
struct MovedFolderCandidate {
    QString OldFolder;
    int Found = 0; // of the records tried
    // The new path of the first record found (the chosen one's when it is),
    // for the user to tell the candidates apart.
    QString Example;
};

// A folder of scores was moved: every missing record under its old place
// is looked for at the same relative place under the new one.
class PrefixRelink {
public:
    // How many missing records MovedFolders tries: a few hundred tell as
    // well as all of them, without a long wait.
    static constexpr qsizetype kTried = 200;

    // Which folder moved to newFolder, when the user points at the new place
    // of a chosen record's folder or of one above it (an artist's folder, a
    // whole collection): each of the chosen record's folders
    // (StoredPath::Folders) is weighed by how many missing records
    // under it (the chosen one and up to kTried - 1 others) are files at
    // the same relative path under newFolder; a file of the same name
    // elsewhere under it is no evidence. Gives the candidates found most,
    // innermost first: none when no record is found, more than one when the
    // evidence cannot tell them apart. The resolver is MissingScores'.
    static QList<MovedFolderCandidate> MovedFolders(const MissingRecord& chosen,
                                                    const QList<MissingRecord>& missing,
                                                    const QString& newFolder,
                                                    const MissingScores::PathResolver& resolve);

    // oldFolder is matched against the decoded stored paths, as written (a
    // trailing "/" is dropped; a Windows folder as Windows compares names,
    // its names below then read as Linux names, a file matching only
    // without regard to case taken when it is the only one); newFolder is
    // made absolute and clean. The
    // resolver is MissingScores' (empty: paths as written). Done of Total
    // counts records, Found proposals.
    static PrefixRelinkPlan Plan(const QList<MissingRecord>& missing, const QString& oldFolder,
                                 const QString& newFolder,
                                 const MissingScores::PathResolver& resolve, ScanControl& control);
};
