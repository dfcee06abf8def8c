#pragma once

#include "CatalogueChange.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// How many records store each score path that the changes of one commit
// would store, kept up as the changes are applied one by one: what leaves
// out a change that would give a path a second record. Paths are compared
// as stored, the bytes of the file's encoding, as CataloguedPaths compares
// them; only the changes' own paths are counted, in one pass over the lines.
class StoredPathCount {
public:
    // lines: the file's lines as the commit found them; changes: in the
    // file's encoding. Counts the paths of the changes that ask for it
    // (CatalogueChange::unlessPathCatalogued).
    StoredPathCount(const QList<QByteArray>& lines, const QList<CatalogueChange>& changes);

    // Whether a record other than the one the change replaces stores the
    // path of its new line.
    bool Taken(const CatalogueChange& change) const;
    // Counts what an applied change stored and took away; oldGone: its old
    // line was found and replaced or deleted.
    void Applied(const CatalogueChange& change, bool oldGone);

private:
    void Count(const QByteArray& line, int by);

    QHash<QByteArray, qsizetype> count_;
};
