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

// A folder of scores was moved: every missing record under its old place
// is looked for at the same relative place under the new one.
class PrefixRelink {
public:
    // oldFolder is matched against the decoded stored paths, as written (a
    // trailing "/" is dropped); newFolder is made absolute and clean. The
    // resolver is MissingScores' (empty: paths as written). Done of Total
    // counts records, Found proposals.
    static PrefixRelinkPlan Plan(const QList<MissingRecord>& missing, const QString& oldFolder,
                                 const QString& newFolder,
                                 const MissingScores::PathResolver& resolve, ScanControl& control);
};
