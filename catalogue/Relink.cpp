/*
 * Rewrites a missing record's line to name the file found, and turns such proposals into changes
 * that replace the old lines.
 */
#include "Relink.h"

#include "RecordLine.h"
#include "ScoreFileRecord.h"
#include <core/Exception.h>

RelinkProposal Relink::Propose(const MissingRecord& record, const QString& newPath) {
    // The path is stored in the record's own encoding, since the rest of the line keeps its bytes.
    // Exceptions from here pass to the caller, which may list the record as refused.
    const std::optional<QByteArray> line =
        ReplaceScorePath(record.Line, ScoreFileRecord::StoredPath(newPath, record.Encoding));
    // A missing record came from a record line, so this never happens.
    if (!line)
        throw Exception(QStringLiteral("レコードとして読めない行です"));
    return {record.Index, record.Line, *line, record.Path, newPath, record.Encoding};
}

QList<CatalogueChange> Relink::Changes(const QList<RelinkProposal>& proposals) {
    QList<CatalogueChange> changes;
    changes.reserve(proposals.size());
    for (const RelinkProposal& proposal : proposals)
        changes.append({CatalogueChange::Kind::Replace, proposal.OldLine, proposal.NewLine,
                        proposal.Index, true, proposal.Encoding});
    return changes;
}
