#include "NameRelink.h"

#include "ScanControl.h"
#include "ScoreFileScan.h"
#include "ShiftJisCodec.h"
#include "StoredPath.h"
#include <core/Exception.h>

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Names that store alike compare alike.
QString NameKey(const QString& name) {
    return ShiftJisCodec::JisStyle(name);
}

// ... and a name from Windows as Windows compares it.
QString AnyCaseKey(const QString& name) {
    return StoredPath::WindowsKey(NameKey(name));
}

// The files a record's name leads to: those of its name as stored, else,
// for a name from Windows, those that match it without regard to case and
// are no other record's by their exact name. The claim says which records
// compete for the same files.
struct NameMatch {
    QStringList Paths;
    QString Claim;
};

} // namespace

NameRelinkPlan NameRelink::Plan(const QList<MissingRecord>& missing, const QString& folder,
                                ScanControl& control) {
    // How many records want each name: a file one record wants is that
    // record's, one that several want is asked about.
    QSet<QString> wanted;
    QSet<QString> wantedAnyCase;
    for (const MissingRecord& record : missing) {
        const QString name = StoredPath::FileName(record.Path);
        if (name.isEmpty())
            continue;
        wanted.insert(NameKey(name));
        if (StoredPath::IsWindows(record.Path))
            wantedAnyCase.insert(AnyCaseKey(name));
    }
    const ScannedFiles scan = ScoreFileScan::Run(
        folder,
        [&](const QString& name) {
            return wanted.contains(NameKey(name)) ||
                   (!wantedAnyCase.isEmpty() && wantedAnyCase.contains(AnyCaseKey(name)));
        },
        control);
    NameRelinkPlan plan;
    if (scan.Cancelled) {
        plan.Cancelled = true;
        return plan;
    }
    plan.UnreadableFolders = scan.UnreadableFolders;
    QHash<QString, QStringList> found;        // by name key, in path order
    QHash<QString, QStringList> foundAnyCase; // files no name matches exactly
    for (const QString& path : scan.Files) {
        const QString name = StoredPath::FileName(path);
        if (wanted.contains(NameKey(name)))
            found[NameKey(name)].append(path);
        else
            foundAnyCase[AnyCaseKey(name)].append(path);
    }
    QList<NameMatch> matches;
    QHash<QString, int> claims;
    for (const MissingRecord& record : missing) {
        const QString name = StoredPath::FileName(record.Path);
        NameMatch match{name.isEmpty() ? QStringList() : found.value(NameKey(name)),
                        QLatin1Char('=') + NameKey(name)};
        if (match.Paths.isEmpty() && !name.isEmpty() && StoredPath::IsWindows(record.Path))
            match = {foundAnyCase.value(AnyCaseKey(name)), QLatin1Char('~') + AnyCaseKey(name)};
        if (!match.Paths.isEmpty())
            ++claims[match.Claim];
        matches.append(match);
    }
    QHash<QString, qsizetype> contested; // by claim: where in plan.Contested
    for (qsizetype i = 0; i < missing.size(); ++i) {
        const MissingRecord& record = missing[i];
        const QStringList& paths = matches[i].Paths;
        const QString& claim = matches[i].Claim;
        if (paths.isEmpty()) {
            plan.StillMissing.append(record);
        } else if (paths.size() > 1) {
            AmbiguousRecord ambiguous{record, {}};
            for (const QString& path : paths)
                ambiguous.Candidates.append({path, QFileInfo(path).size()});
            plan.Ambiguous.append(ambiguous);
        } else if (claims.value(claim) > 1) {
            if (!contested.contains(claim)) {
                contested.insert(claim, plan.Contested.size());
                plan.Contested.append(
                    ContestedFile{{paths.front(), QFileInfo(paths.front()).size()}, {}});
            }
            plan.Contested[contested.value(claim)].Records.append(record);
        } else {
            try {
                plan.Proposals.append(Relink::Propose(record, paths.front()));
            } catch (const Exception& e) {
                plan.Refused.append({record, paths.front(), e.Message()});
            }
        }
    }
    return plan;
}
