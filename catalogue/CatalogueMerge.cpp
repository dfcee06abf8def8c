/*
 * Finds the line a change means by its content and edits the list in place. CopyNumber is asked
 * with the lines the change was made against, and its result goes to Apply with the lines to
 * alter, where Locate uses it once the hint no longer fits.
 */
#include "CatalogueMerge.h"

#include <algorithm>

namespace {

qsizetype Locate(const QList<QByteArray>& lines, const QByteArray& line, int hint,
                 qsizetype copyNumber) {
    if (hint >= 0 && hint < lines.size() && lines[hint] == line)
        return hint;
    qsizetype found = -1;
    qsizetype copy = 0;
    // In X, Y, X, X with copyNumber 1, the second X at index 2 is found; with copyNumber 5 the
    // loop runs out and found stays at 3. Without a match it stays -1.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] != line)
            continue;
        found = i;
        if (copy++ == copyNumber)
            break;
    }
    return found;
}

} // namespace

qsizetype CatalogueMerge::CopyNumber(const QList<QByteArray>& before,
                                     const CatalogueChange& change) {
    const int hint = change.indexHint;
    if (hint < 0 || hint >= before.size() || before[hint] != change.oldLine)
        return 0;
    return std::count(before.cbegin(), before.cbegin() + hint, change.oldLine);
}

bool CatalogueMerge::Apply(QList<QByteArray>& lines, const CatalogueChange& change, int hint,
                           qsizetype copyNumber) {
    switch (change.kind) {
    case CatalogueChange::Kind::Add:
        lines.append(change.newLine);
        return true;
    case CatalogueChange::Kind::Replace: {
        const qsizetype at = Locate(lines, change.oldLine, hint, copyNumber);
        if (at < 0) {
            lines.append(change.newLine);
            return false;
        }
        lines[at] = change.newLine;
        return true;
    }
    case CatalogueChange::Kind::Delete: {
        const qsizetype at = Locate(lines, change.oldLine, hint, copyNumber);
        if (at < 0)
            return false;
        lines.removeAt(at);
        return true;
    }
    }
    return false;
}
