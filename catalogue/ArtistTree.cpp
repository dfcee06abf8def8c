#include "ArtistTree.h"

#include "Blanks.h"
#include "CatalogueCollator.h"
#include "CommaText.h"
#include "RecordLine.h"
#include <core/HeapReuse.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// What BuildArtistFirstLine gives for the row's record (artist, title,
// category, path, memo as one comma text), written into a reused buffer:
// the tree's sort writes one per record, and building each through a list
// of texts costs more than keying it.
template <typename Fields> void WriteArtistFirstLine(const Fields& fields, QByteArray& out) {
    out.resize(0);
    bool first = true;
    for (const size_t field : {1, 2, 0, 3, 4}) {
        if (!first)
            out.append(',');
        first = false;
        AppendCommaTextItem(out, fields[field]);
    }
}

// The same text written from the record's line.
bool WriteArtistFirstLineOf(const QByteArray& line, QByteArray& out) {
    std::array<QByteArrayView, 5> fields;
    std::array<QByteArray, 5> unquoted;
    if (!ReadRecordFieldViews(line, fields, unquoted))
        return false;
    WriteArtistFirstLine(fields, out);
    return true;
}

bool SameArtist(QByteArrayView a, QByteArrayView b, CatalogueCollator& collator) {
    const QByteArrayView keyA = Blanks::Trim(a);
    const QByteArrayView keyB = Blanks::Trim(b);
    return keyA == keyB || collator.Equal(keyA, keyB);
}

} // namespace

void ArtistTree::KeyAhead(CatalogueCollator& collator) {
    collator.KeyDerivedAhead(WriteArtistFirstLineOf);
}

void ArtistTree::Build(const QList<ListRow>& rows, const QList<QByteArray>& lines,
                       const std::vector<qint32>& lineOfRow, CatalogueCollator& collator) {
    // The artist-first lines are written from the rows' fields when keyed
    // and not kept: with their keys they would double the memory of a large
    // catalogue. Splitting an artist-first line gives back exactly the
    // fields it was joined from, so the row's own artist and title stand for
    // texts 0 and 1.
    const QList<qsizetype> order =
        collator.OrderDerived(lines, lineOfRow, [&rows](qsizetype i, QByteArray& out) {
            WriteArtistFirstLine(rows[i], out);
        });
    order_.clear();
    HeapReuse::ReserveLarge(order_, static_cast<size_t>(order.size()));
    starts_.clear();
    groups_ = {};
    // Most neighbours are byte for byte the same name; only the others are
    // collated, and their texts are not keyed into the cache.
    QByteArrayView openKey;
    for (const qsizetype i : order) {
        const ListRow& row = rows[i];
        const QByteArrayView key = Blanks::Trim(row[1]);
        if (groups_.isEmpty() || (key != openKey && !collator.Equal(key, openKey))) {
            groups_.append(ArtistGroup{row[1], {}});
            starts_.push_back(static_cast<qint32>(order_.size()));
            openKey = key;
        }
        order_.push_back(static_cast<qint32>(i));
    }
    // Each artist's titles once its count is known: grown one by one, the
    // lists of thousands of artists would be made again and again.
    for (qsizetype g = 0; g < groups_.size(); ++g) {
        const auto begin = static_cast<size_t>(starts_[static_cast<size_t>(g)]);
        const size_t end = g + 1 < groups_.size()
                               ? static_cast<size_t>(starts_[static_cast<size_t>(g + 1)])
                               : order_.size();
        QList<QByteArray>& titles = groups_[g].Titles;
        titles.reserve(static_cast<qsizetype>(end - begin));
        for (size_t p = begin; p < end; ++p)
            titles.append(rows[order_[p]][2]);
    }
}

bool ArtistTree::Update(const QList<ListRow>& rows, const std::vector<qint32>& rowMap,
                        const std::vector<qint32>& added, CatalogueCollator& collator) {
    if (!Remove(rows, rowMap, collator))
        return false;
    for (const qint32 row : added) {
        if (!Insert(rows, row, collator))
            return false;
    }
    return true;
}

bool ArtistTree::Remove(const QList<ListRow>& rows, const std::vector<qint32>& rowMap,
                        CatalogueCollator& collator) {
    // Compacted in place: the rows and groups kept move down over those gone.
    size_t w = 0; // where the next row kept goes in the order
    qsizetype groupsKept = 0;
    bool groupGone = false;
    const size_t groupCount = starts_.size();
    for (size_t g = 0; g < groupCount; ++g) {
        const auto begin = static_cast<size_t>(starts_[g]);
        const size_t end = g + 1 < groupCount ? static_cast<size_t>(starts_[g + 1]) : order_.size();
        const size_t start = w;
        bool rowGone = false;
        for (size_t p = begin; p < end; ++p) {
            const qint32 row = rowMap[static_cast<size_t>(order_[p])];
            if (row < 0)
                rowGone = true;
            else
                order_[w++] = row;
        }
        if (w == start) {
            groupGone = true;
            continue;
        }
        ArtistGroup& group = groups_[static_cast<qsizetype>(g)];
        if (rowGone) {
            // The first record left opens the artist and names it.
            group.Text = rows[order_[start]][1];
            group.Titles.clear();
            for (size_t p = start; p < w; ++p)
                group.Titles.append(rows[order_[p]][2]);
        }
        // Two artists that an artist gone stood between may be one now.
        if (groupGone && groupsKept > 0 &&
            SameArtist(groups_[groupsKept - 1].Text, group.Text, collator))
            return false;
        groupGone = false;
        starts_[static_cast<size_t>(groupsKept)] = static_cast<qint32>(start);
        if (groupsKept != static_cast<qsizetype>(g))
            groups_[groupsKept] = std::move(group);
        ++groupsKept;
    }
    order_.resize(w);
    starts_.resize(static_cast<size_t>(groupsKept));
    groups_.resize(groupsKept);
    return true;
}

qsizetype ArtistTree::GroupAt(qsizetype p) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), p);
    return static_cast<qsizetype>(after - starts_.begin()) - 1;
}

bool ArtistTree::Insert(const QList<ListRow>& rows, qint32 row, CatalogueCollator& collator) {
    const ListRow& record = rows[row];
    QByteArray text;
    WriteArtistFirstLine(record, text);
    const std::string key = collator.SortKey(text);
    // After the records it ties with, as a sort of the whole catalogue
    // merges a new record in.
    qsizetype low = 0;
    auto high = static_cast<qsizetype>(order_.size());
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        WriteArtistFirstLine(rows[order_[static_cast<size_t>(middle)]], text);
        if (collator.SortKey(text) <= key)
            low = middle + 1;
        else
            high = middle;
    }
    const qsizetype p = low;
    const auto count = static_cast<qsizetype>(order_.size());
    qsizetype g = -1;
    if (p > 0 && SameArtist(groups_[GroupAt(p - 1)].Text, record[1], collator)) {
        g = GroupAt(p - 1);
        groups_[g].Titles.insert(p - starts_[static_cast<size_t>(g)], record[2]);
    } else if (p < count && starts_[static_cast<size_t>(GroupAt(p))] == p &&
               SameArtist(groups_[GroupAt(p)].Text, record[1], collator)) {
        // The record opens the artist that follows it, and names it.
        g = GroupAt(p);
        groups_[g].Text = record[1];
        groups_[g].Titles.prepend(record[2]);
    } else if (p == count || starts_[static_cast<size_t>(GroupAt(p))] == p) {
        g = p == count ? groups_.size() : GroupAt(p);
        groups_.insert(g, ArtistGroup{record[1], {record[2]}});
        starts_.insert(starts_.begin() + g, static_cast<qint32>(p));
    } else {
        // Between two records of another artist: it parts that artist.
        return false;
    }
    order_.insert(order_.begin() + p, row);
    for (auto s = static_cast<size_t>(g) + 1; s < starts_.size(); ++s)
        ++starts_[s];
    return true;
}
