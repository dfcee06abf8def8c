/*
 * Finds the files of missing records after their folder moved, by joining each record's path below
 * the old folder to the new folder and looking for a file there. MovedFolders weighs which old
 * folder that could be, using a sample of the records; Plan takes one old folder and sorts the
 * records into proposals, refused, still missing and outside. Both look through FileUnder, so they
 * agree on what counts as found.
 */
#include "PrefixRelink.h"

#include "PathOnDisk.h"
#include "ScanControl.h"
#include "StoredPath.h"
#include <core/Exception.h>

#include <QDir>
#include <QFileInfo>

namespace {

// newFolder made absolute and clean, with one "/" at its end.
QString NewPrefix(const QString& newFolder) {
    QString to = QDir::cleanPath(QDir(newFolder).absolutePath());
    // The root is still "/" after cleaning, so without this check it would become "//".
    if (!to.endsWith(QLatin1Char('/')))
        to += QLatin1Char('/');
    return to;
}

// The file a missing record's names below its moved folder give under the
// new one: the resolver's spelling, or for a name that came from Windows the
// only one that matches ignoring case. Empty when none is a file.
QString FileUnder(const MissingRecord& record, const QString& candidate,
                  const MissingScores::PathResolver& resolve) {
    const QString onDisk = resolve ? resolve(candidate) : candidate;
    // A folder of that name is no match, hence isFile rather than exists.
    if (QFileInfo(onDisk).isFile())
        return onDisk;
    if (StoredPath::IsWindows(record.Path)) {
        const QString anyCase = PathOnDisk::Resolve(candidate, PathOnDisk::Names::IgnoringCase);
        if (QFileInfo(anyCase).isFile())
            return anyCase;
    }
    return {};
}

} // namespace

QList<MovedFolderCandidate> PrefixRelink::MovedFolders(const MissingRecord& chosen,
                                                       const QList<MissingRecord>& missing,
                                                       const QString& newFolder,
                                                       const MissingScores::PathResolver& resolve) {
    QList<MovedFolderCandidate> candidates;
    for (const QString& folder : StoredPath::Folders(chosen.Path))
        candidates.append({folder, 0, {}});
    if (candidates.isEmpty())
        return {};
    // Folders come innermost first, so the last one holds all the others: a record outside it
    // could count for none of them.
    const QString top = candidates.back().OldFolder;
    // The chosen record goes first, so a candidate that finds it shows its path as Example.
    QList<const MissingRecord*> tried{&chosen};
    for (qsizetype i = 0; i < missing.size() && tried.size() < kTried; ++i) {
        if (missing[i].Index != chosen.Index && StoredPath::Below(missing[i].Path, top))
            tried.append(&missing[i]);
    }
    const QString to = NewPrefix(newFolder);
    int most = 0;
    for (MovedFolderCandidate& candidate : candidates) {
        for (const MissingRecord* record : std::as_const(tried)) {
            const std::optional<QString> below =
                StoredPath::Below(record->Path, candidate.OldFolder);
            if (!below)
                continue;
            // For a chosen /old/x/s.pdf and the new folder /new, the candidate /old/x looks for
            // /new/s.pdf and the candidate /old for /new/x/s.pdf.
            const QString onDisk = FileUnder(*record, to + *below, resolve);
            if (onDisk.isEmpty())
                continue;
            if (candidate.Found++ == 0)
                candidate.Example = onDisk;
        }
        most = qMax(most, candidate.Found);
    }
    // With most at 0 the filter below would keep every candidate.
    if (most == 0)
        return {};
    candidates.removeIf([most](const MovedFolderCandidate& c) { return c.Found < most; });
    return candidates;
}

PrefixRelinkPlan PrefixRelink::Plan(const QList<MissingRecord>& missing, const QString& oldFolder,
                                    const QString& newFolder,
                                    const MissingScores::PathResolver& resolve,
                                    ScanControl& control) {
    const QString to = NewPrefix(newFolder);
    PrefixRelinkPlan plan;
    control.AddTotal(static_cast<int>(missing.size()));
    for (const MissingRecord& record : missing) {
        if (control.Cancelled())
            return PrefixRelinkPlan{{}, {}, {}, {}, true};
        // Counted before the record is sorted, so records that leave the loop early count as done
        // too.
        control.Advance();
        const std::optional<QString> below = StoredPath::Below(record.Path, oldFolder);
        if (!below) {
            plan.Outside.append(record);
            continue;
        }
        const QString onDisk = FileUnder(record, to + *below, resolve);
        if (onDisk.isEmpty()) {
            plan.StillMissing.append(record);
            continue;
        }
        // Caught for each record, so one path that cannot be stored does not end the plan;
        // AddFound comes after Propose and so counts proposals alone.
        try {
            plan.Proposals.append(Relink::Propose(record, onDisk));
            control.AddFound();
        } catch (const Exception& e) {
            plan.Refused.append({record, onDisk, e.Message()});
        }
    }
    return plan;
}
