/*
 * Tells whether a path is already in the catalogue. It keeps a sorted vector of hash and line
 * number pairs instead of the paths themselves, and reads a path back from its line when a hash
 * matches. Gather builds the vector, while Update edits it from the difference between old and new
 * lines. The line numbers index lines_, so both must change together.
 */
#include "CataloguedPaths.h"

#include "LinePrefetch.h"
#include "LinesDiff.h"
#include "RecordLine.h"
#include "StoredPath.h"
#include "TextCodec.h"
#include <core/EEncodingError.h>
#include <core/HeapReuse.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

CataloguedPaths::CataloguedPaths(const QList<QByteArray>& lines, TextEncoding encoding)
    : encoding_(encoding), lines_(lines) {
    Gather();
}

namespace {

// "X:\", "X:/" or "\\" opens a Windows path; its first bytes are ASCII in
// either encoding, so the bytes tell without decoding.
bool IsWindowsBytes(QByteArrayView path) {
    if (path.size() >= 3 &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
        path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
        return true;
    // A network path has exactly two leading backslashes and then a name: "\\srv" passes, a third
    // separator does not.
    return path.size() > 2 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\' &&
           path[2] != '/';
}

} // namespace

QByteArrayView CataloguedPaths::KeyOf(QByteArrayView path, QByteArray& folded) const {
    // Other paths are their own key, so letter case counts in them. The returned view points into
    // path or into folded, and both must outlive it.
    if (!IsWindowsBytes(path))
        return path;
    // Windows names ignore letter case: "D:\Scores\A.pdf" and
    // "d:\scores\a.pdf" are one file.
    folded = StoredPath::WindowsKey(TextCodec(encoding_).Decode(path)).toUtf8();
    return folded;
}

quint32 CataloguedPaths::HashOf(QByteArrayView path) {
    // Cut to 32 bits, so different paths can share a hash; a match is settled by comparing keys.
    return static_cast<quint32>(qHash(path));
}

QByteArrayView CataloguedPaths::PathOf(qint32 line, std::array<QByteArray, 5>& unquoted) const {
    std::array<QByteArrayView, 5> fields;
    if (!ReadRecordFieldViews(lines_[line], fields, unquoted))
        return {};
    return fields[3];
}

// Appends without sorting, so the caller must restore the order. A line that is no record, or has
// an empty path, gets no entry.
void CataloguedPaths::Take(qint32 line) {
    std::array<QByteArray, 5> unquoted;
    const QByteArrayView path = PathOf(line, unquoted);
    QByteArray folded;
    if (!path.isEmpty())
        entries_.push_back({HashOf(KeyOf(path, folded)), line});
}

void CataloguedPaths::Gather() {
    entries_ = {};
    HeapReuse::ReserveLarge(entries_, static_cast<size_t>(lines_.size()));
    for (qint32 i = 0; i < lines_.size(); ++i) {
        LinePrefetch::Ahead(lines_, i);
        Take(i);
    }
    std::sort(entries_.begin(), entries_.end());
}

void CataloguedPaths::Update(const QList<QByteArray>& lines, TextEncoding encoding) {
    // The limit grows with the catalogue: 10,000 lines allow 2,564. The comparison needs the old
    // lines_, so it comes before the assignment below.
    const std::optional<LinesDiff> diff =
        encoding == encoding_ && !lines_.isEmpty()
            ? LinesDiff::Between(lines_, lines, lines.size() / 4 + 64)
            : std::nullopt;
    encoding_ = encoding;
    lines_ = lines;
    if (!diff) {
        // Another encoding, the first gathering, or lines in another order.
        Gather();
        return;
    }
    if (diff->Removed().empty() && diff->Added().empty())
        return;
    // Renumbering keeps the order of the lines kept, so the entries stay in
    // order once the lines gone are dropped.
    std::erase_if(entries_, [&](Entry& entry) {
        entry.line = diff->Renumbered(entry.line);
        return entry.line < 0;
    });
    // Entries before this point are in order and the added ones land behind them. With 1,000 kept
    // and 3 added, only those 3 are sorted, then merged in.
    const auto kept = static_cast<std::ptrdiff_t>(entries_.size());
    for (const qint32 i : diff->Added())
        Take(i);
    std::sort(entries_.begin() + kept, entries_.end());
    std::inplace_merge(entries_.begin(), entries_.begin() + kept, entries_.end());
}

bool CataloguedPaths::ContainsStored(QByteArrayView storedPath) const {
    if (storedPath.isEmpty())
        return false;
    QByteArray folded;
    const QByteArrayView key = KeyOf(storedPath, folded);
    const quint32 hash = HashOf(key);
    // Line -1 is below every real line number, so the search stops at the first entry of this
    // hash.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{hash, -1});
    std::array<QByteArray, 5> unquoted;
    QByteArray foldedThere;
    for (; it != entries_.end() && it->hash == hash; ++it) {
        if (KeyOf(PathOf(it->line, unquoted), foldedThere) == key)
            return true;
    }
    return false;
}

bool CataloguedPaths::Contains(const QString& path) const {
    try {
        return ContainsStored(TextCodec(encoding_).Encode(path));
    } catch (const EEncodingError&) {
        // A path the catalogue's encoding cannot express cannot be stored in it either.
        return false;
    }
}

qsizetype CataloguedPaths::Count() const {
    QSet<QByteArray> distinct;
    std::array<QByteArray, 5> unquoted;
    for (const Entry& entry : entries_) {
        const QByteArrayView path = PathOf(entry.line, unquoted);
        // Distinct by stored bytes, not by folded key: two spellings that differ in case count as
        // two. The bytes are copied because the view may point into unquoted, which the next entry
        // reuses.
        if (!path.isEmpty())
            distinct.insert(path.toByteArray());
    }
    return distinct.size();
}
