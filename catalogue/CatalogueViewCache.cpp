#include "CatalogueViewCache.h"

#include "Blanks.h"

#include "CatalogueCollator.h"
#include "CategoryTable.h"
#include "CommaText.h"
#include "IntegerText.h"
#include "RecordLine.h"

#include <QHash>

#include <span>
#include <utility>

namespace {

// What BuildArtistFirstLine gives for the row's record (artist, title,
// category, path, memo as one comma text), written into a reused buffer:
// the tree's sort writes one per record, and building each through a list
// of texts costs more than keying it.
void WriteArtistFirstLine(const ListRow& row, QByteArray& out) {
    out.resize(0);
    bool first = true;
    for (const int cell : {1, 2, 0, 3, 4}) {
        if (!first)
            out.append(',');
        first = false;
        AppendCommaTextItem(out, row[static_cast<size_t>(cell)]);
    }
}

} // namespace

bool CatalogueViewCache::Holds(const QList<QByteArray>& lines, quint64 version,
                               TextEncoding encoding) const {
    return valid_ && version == version_ && encoding == encoding_ &&
           lines.constData() == lines_.constData() && lines.size() == lines_.size();
}

void CatalogueViewCache::Update(const QList<QByteArray>& lines, quint64 version,
                                CatalogueCollator& collator, TextEncoding encoding) {
    if (Holds(lines, version, encoding))
        return;
    // A row's mark is in the encoding it was read in.
    const bool keepRows = encoding == encoding_;
    encoding_ = encoding;
    Rebuild(lines, collator, keepRows);
    lines_ = lines;
    version_ = version;
    valid_ = true;
}

void CatalogueViewCache::Rebuild(const QList<QByteArray>& lines, CatalogueCollator& collator,
                                 bool keepRows) {
    // The rows of lines that were there before are taken over rather than
    // read again: after an edit only the changed records are read, and the
    // hundreds of thousands of texts of a large catalogue are neither freed
    // nor made anew. A line is known by its data, which the old list still
    // holds, so no other line can have its address meanwhile.
    const QList<ListRow> oldRows = std::exchange(rows_, {});
    const std::vector<std::optional<qint32>> oldCodes = std::exchange(codes_, {});
    const std::vector<qint32> oldLineOfRow = std::exchange(lineOfRow_, {});
    QHash<const char*, qint32> oldRowOf;
    oldRowOf.reserve(oldRows.size());
    for (qsizetype r = 0; keepRows && r < oldRows.size(); ++r)
        oldRowOf.insert(lines_[oldLineOfRow[static_cast<size_t>(r)]].constData(),
                        static_cast<qint32>(r));
    groups_ = {};
    rows_.reserve(lines.size());
    codes_.reserve(static_cast<size_t>(lines.size()));
    lineOfRow_.reserve(static_cast<size_t>(lines.size()));
    ListRow row;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto old = oldRowOf.constFind(lines[i].constData());
        if (old != oldRowOf.cend() &&
            lines_[oldLineOfRow[static_cast<size_t>(*old)]].size() == lines[i].size()) {
            const auto r = static_cast<size_t>(*old);
            row = oldRows[*old];
            if (oldLineOfRow[r] != i)
                row[5] = QByteArray::number(i);
            codes_.push_back(oldCodes[r]);
        } else {
            if (!ReadRecordFields(lines[i], std::span(row).first<5>()))
                continue;
            const std::optional<qint32> code = TryParseIntegerText(row[0]);
            codes_.push_back(code);
            row[5] = QByteArray::number(i);
            row[6] = code ? CategoryTable::Abbreviation(*code, encoding_) : QByteArray();
        }
        rows_.append(std::move(row));
        lineOfRow_.push_back(static_cast<qint32>(i));
    }
    BuildGroups(lines, collator);
}

void CatalogueViewCache::BuildGroups(const QList<QByteArray>& lines, CatalogueCollator& collator) {
    // The artist-first lines are written from the rows' fields when keyed
    // and not kept: with their keys they would double the memory of a large
    // catalogue, and only the next change of the catalogue needs them again.
    // Splitting an artist-first line gives back exactly the fields it was
    // joined from, so the row's own artist and title stand for texts 0 and 1.
    const QList<ListRow>& rows = rows_;
    // Their key beginnings are kept with the lines' keys: after a change only
    // the changed records' texts are keyed again.
    const QList<qsizetype> order =
        collator.OrderDerived(lines, lineOfRow_, [&rows](qsizetype i, QByteArray& out) {
            WriteArtistFirstLine(rows[i], out);
        });
    // A group holds the neighbouring lines whose trimmed artists compare
    // equal as the sort compares them, letter case ignored: the sort
    // interleaves "Beatles " and "beatles ", and they are one artist. Most
    // neighbours are byte for byte the same name; only the others are
    // collated, and their texts are not keyed into the cache.
    QByteArrayView openKey;
    for (const qsizetype i : order) {
        const ListRow& row = rows_[i];
        const QByteArray& artist = row[1];
        const QByteArrayView key = Blanks::Trim(artist);
        if (groups_.isEmpty() || (key != openKey && !collator.Equal(key, openKey))) {
            groups_.append(ArtistGroup{artist, {}});
            openKey = key;
        }
        groups_.last().Titles.append(row[2]);
    }
}
