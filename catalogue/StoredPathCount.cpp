#include "StoredPathCount.h"

#include "LinePrefetch.h"
#include "RecordLine.h"

#include <array>

namespace {

// The score path of a record line as stored, empty for a line that is no
// record or a record without a path. It is not copied: it borrows the bytes
// of the line or of unquoted, which must outlive it (a lookup in a pass over
// a million lines then allocates nothing).
QByteArray StoredPath(const QByteArray& line, std::array<QByteArray, 5>& unquoted) {
    std::array<QByteArrayView, 5> fields;
    if (!ReadRecordFieldViews(line, fields, unquoted))
        return {};
    return QByteArray::fromRawData(fields[3].data(), fields[3].size());
}

} // namespace

StoredPathCount::StoredPathCount(const QList<QByteArray>& lines,
                                 const QList<CatalogueChange>& changes) {
    for (const CatalogueChange& change : changes) {
        if (!change.unlessPathCatalogued || change.kind == CatalogueChange::Kind::Delete)
            continue;
        std::array<QByteArray, 5> unquoted;
        const QByteArray path = StoredPath(change.newLine, unquoted);
        if (!path.isEmpty())
            count_.insert(QByteArray(path.constData(), path.size()), 0);
    }
    if (count_.isEmpty())
        return;
    std::array<QByteArray, 5> unquoted;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        LinePrefetch::Ahead(lines, i);
        const QByteArray path = StoredPath(lines[i], unquoted);
        if (path.isEmpty())
            continue;
        if (const auto it = count_.find(path); it != count_.end())
            ++*it;
    }
}

bool StoredPathCount::Taken(const CatalogueChange& change) const {
    std::array<QByteArray, 5> unquoted;
    const QByteArray path = StoredPath(change.newLine, unquoted);
    if (path.isEmpty())
        return false;
    // A record that keeps its own path takes no other's.
    std::array<QByteArray, 5> oldUnquoted;
    if (change.kind == CatalogueChange::Kind::Replace &&
        StoredPath(change.oldLine, oldUnquoted) == path)
        return false;
    return count_.value(path) > 0;
}

void StoredPathCount::Applied(const CatalogueChange& change, bool oldGone) {
    if (change.kind != CatalogueChange::Kind::Delete)
        Count(change.newLine, 1);
    if (change.kind != CatalogueChange::Kind::Add && oldGone)
        Count(change.oldLine, -1);
}

void StoredPathCount::Count(const QByteArray& line, int by) {
    if (count_.isEmpty())
        return;
    std::array<QByteArray, 5> unquoted;
    if (const auto it = count_.find(StoredPath(line, unquoted)); it != count_.end())
        *it += by;
}
