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

// newFolder made absolute and clean, with one "/" at its end.
QString NewPrefix(const QString& newFolder) {
    QString to = QDir::cleanPath(QDir(newFolder).absolutePath());
    if (!to.endsWith(QLatin1Char('/')))
        to += QLatin1Char('/');
    return to;
}

} // namespace

QList<MovedFolderCandidate> PrefixRelink::MovedFolders(const MissingRecord& chosen,
                                                       const QList<MissingRecord>& missing,
                                                       const QString& newFolder,
                                                       const MissingScores::PathResolver& resolve) {
    QList<MovedFolderCandidate> candidates;
    for (QString dir = QFileInfo(chosen.Path).path();
         dir.size() > 1 && dir.contains(QLatin1Char('/')); dir = QFileInfo(dir).path())
        candidates.append({dir, 0, {}});
    if (candidates.isEmpty())
        return {};
    const QString top = candidates.back().OldFolder + QLatin1Char('/');
    QList<const MissingRecord*> tried{&chosen};
    for (qsizetype i = 0; i < missing.size() && tried.size() < kTried; ++i) {
        if (missing[i].Index != chosen.Index && missing[i].Path.startsWith(top))
            tried.append(&missing[i]);
    }
    const QString to = NewPrefix(newFolder);
    int most = 0;
    for (MovedFolderCandidate& candidate : candidates) {
        const QString prefix = candidate.OldFolder + QLatin1Char('/');
        for (const MissingRecord* record : std::as_const(tried)) {
            if (!record->Path.startsWith(prefix))
                continue;
            const QString path = to + record->Path.sliced(prefix.size());
            const QString onDisk = resolve ? resolve(path) : path;
            if (!QFileInfo(onDisk).isFile())
                continue;
            if (candidate.Found++ == 0)
                candidate.Example = onDisk;
        }
        most = qMax(most, candidate.Found);
    }
    if (most == 0)
        return {};
    candidates.removeIf([most](const MovedFolderCandidate& c) { return c.Found < most; });
    return candidates;
}

PrefixRelinkPlan PrefixRelink::Plan(const QList<MissingRecord>& missing, const QString& oldFolder,
                                    const QString& newFolder,
                                    const MissingScores::PathResolver& resolve,
                                    ScanControl& control) {
    const QString from = WithoutTrailingSlashes(oldFolder);
    const QString prefix = from.endsWith(QLatin1Char('/')) ? from : from + QLatin1Char('/');
    const QString to = NewPrefix(newFolder);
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
