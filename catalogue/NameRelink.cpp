#include "NameRelink.h"

#include "ScanControl.h"
#include "ScoreFileScan.h"
#include "ShiftJisCodec.h"
#include <core/Exception.h>

#include <QFileInfo>
#include <QHash>

namespace {

// Names that store alike compare alike.
QString NameKey(const QString& name) {
    return ShiftJisCodec::JisStyle(name);
}

QString FileName(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

NameRelinkPlan NameRelink::Plan(const QList<MissingRecord>& missing, const QString& folder,
                                ScanControl& control) {
    // How many records want each name: a file one record wants is that
    // record's, one that several want is asked about.
    QHash<QString, int> wanted;
    for (const MissingRecord& record : missing) {
        const QString name = FileName(record.Path);
        if (!name.isEmpty())
            ++wanted[NameKey(name)];
    }
    const ScannedFiles scan = ScoreFileScan::Run(
        folder, [&wanted](const QString& name) { return wanted.contains(NameKey(name)); }, control);
    NameRelinkPlan plan;
    if (scan.Cancelled) {
        plan.Cancelled = true;
        return plan;
    }
    plan.UnreadableFolders = scan.UnreadableFolders;
    QHash<QString, QStringList> found; // by name key, in path order
    for (const QString& path : scan.Files)
        found[NameKey(FileName(path))].append(path);
    QHash<QString, qsizetype> contested; // by name key: where in plan.Contested
    for (const MissingRecord& record : missing) {
        const QString name = FileName(record.Path);
        const QString key = NameKey(name);
        const QStringList paths = name.isEmpty() ? QStringList() : found.value(key);
        if (paths.isEmpty()) {
            plan.StillMissing.append(record);
        } else if (paths.size() > 1) {
            AmbiguousRecord ambiguous{record, {}};
            for (const QString& path : paths)
                ambiguous.Candidates.append({path, QFileInfo(path).size()});
            plan.Ambiguous.append(ambiguous);
        } else if (wanted.value(key) > 1) {
            if (!contested.contains(key)) {
                contested.insert(key, plan.Contested.size());
                plan.Contested.append(
                    ContestedFile{{paths.front(), QFileInfo(paths.front()).size()}, {}});
            }
            plan.Contested[contested.value(key)].Records.append(record);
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
