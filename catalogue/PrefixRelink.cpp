#include "PrefixRelink.h"

#include "ScanControl.h"
#include <core/Exception.h>

#include <QDir>
#include <QFileInfo>

namespace {

QString WithoutTrailingSlashes(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

PrefixRelinkPlan PrefixRelink::Plan(const QList<MissingRecord>& missing, const QString& oldFolder,
                                    const QString& newFolder,
                                    const MissingScores::PathResolver& resolve,
                                    ScanControl& control) {
    const QString from = WithoutTrailingSlashes(oldFolder);
    const QString prefix = from.endsWith(QLatin1Char('/')) ? from : from + QLatin1Char('/');
    QString to = QDir::cleanPath(QDir(newFolder).absolutePath());
    if (!to.endsWith(QLatin1Char('/')))
        to += QLatin1Char('/');
    PrefixRelinkPlan plan;
    control.AddTotal(static_cast<int>(missing.size()));
    for (const MissingRecord& record : missing) {
        if (control.Cancelled())
            return PrefixRelinkPlan{{}, {}, {}, {}, true};
        control.Advance();
        if (from.isEmpty() || !record.Path.startsWith(prefix)) {
            plan.Outside.append(record);
            continue;
        }
        const QString candidate = to + record.Path.sliced(prefix.size());
        const QString onDisk = resolve ? resolve(candidate) : candidate;
        if (!QFileInfo(onDisk).isFile()) {
            plan.StillMissing.append(record);
            continue;
        }
        try {
            plan.Proposals.append(Relink::Propose(record, onDisk));
            control.AddFound();
        } catch (const Exception& e) {
            plan.Refused.append({record, onDisk, e.Message()});
        }
    }
    return plan;
}
