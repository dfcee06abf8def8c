#include "CatalogueViewCache.h"

#include "CatalogueCollator.h"
#include "CategoryTable.h"
#include "IntegerText.h"
#include "RecordLine.h"

#include <thread>

namespace {

// The group key: the artist without the blanks and control bytes at its ends
// (a full-width blank stays).
QByteArrayView GroupKey(const QByteArray& artist) {
    qsizetype begin = 0;
    qsizetype end = artist.size();
    while (begin < end && static_cast<unsigned char>(artist[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(artist[end - 1]) <= 0x20)
        --end;
    return QByteArrayView(artist).sliced(begin, end - begin);
}

// Below this many lines a second thread costs more than it saves.
constexpr qsizetype kParallelThreshold = 4096;

} // namespace

void CatalogueViewCache::Update(const QList<QByteArray>& lines, quint64 version,
                                CatalogueCollator& collator) {
    if (valid_ && version == version_ && lines.constData() == lines_.constData() &&
        lines.size() == lines_.size())
        return;
    Rebuild(lines, collator);
    lines_ = lines;
    version_ = version;
    valid_ = true;
}

void CatalogueViewCache::Rebuild(const QList<QByteArray>& lines, CatalogueCollator& collator) {
    // The old rows go first, so the old and the new never fill memory together.
    rows_ = {};
    codes_ = {};
    groups_ = {};
    // One slot per line, filled by two threads; the lines that are not
    // records leave theirs empty and are dropped below.
    const qsizetype count = lines.size();
    rows_.resize(count);
    codes_.resize(static_cast<size_t>(count));
    std::vector<char> isRecord(static_cast<size_t>(count), 0);
    ListRow* rows = rows_.data();
    const auto parse = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            std::optional<ScoreRecord> record = TryParseRecordLine(lines[i]);
            if (!record)
                continue;
            const std::optional<qint32> code = TryParseIntegerText(record->Category);
            codes_[static_cast<size_t>(i)] = code;
            isRecord[static_cast<size_t>(i)] = 1;
            rows[i] = ListRow{{std::move(record->Category), std::move(record->Artist),
                               std::move(record->Title), std::move(record->ScorePath),
                               std::move(record->Memo), QByteArray::number(i),
                               code ? CategoryTable::Abbreviation(*code) : QByteArray()}};
        }
    };
    if (count >= kParallelThreshold && std::thread::hardware_concurrency() >= 2) {
        std::thread helper(parse, count / 2, count);
        parse(0, count / 2);
        helper.join();
    } else {
        parse(0, count);
    }
    qsizetype kept = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (!isRecord[static_cast<size_t>(i)])
            continue;
        if (kept != i) {
            rows[kept] = std::move(rows[i]);
            codes_[static_cast<size_t>(kept)] = codes_[static_cast<size_t>(i)];
        }
        ++kept;
    }
    rows_.resize(kept);
    codes_.resize(static_cast<size_t>(kept));
    BuildGroups(collator);
}

void CatalogueViewCache::BuildGroups(CatalogueCollator& collator) {
    // The artist-first lines are made from the rows' fields when keyed and
    // not kept: with their keys they would double the memory of a large
    // catalogue, and only the next change of the catalogue needs them again.
    // Splitting an artist-first line gives back exactly the fields it was
    // joined from, so the row's own artist and title stand for texts 0 and 1.
    const QList<ListRow>& rows = rows_;
    const QList<qsizetype> order = collator.OrderOnce(rows.size(), [&rows](qsizetype i) {
        const auto& cells = rows[i].Cells;
        return BuildArtistFirstLine(ScoreRecord{cells[0], cells[1], cells[2], cells[3], cells[4]});
    });
    QByteArrayView openKey;
    for (const qsizetype i : order) {
        const ListRow& row = rows_[i];
        const QByteArray& artist = row.Cells[1];
        const QByteArrayView key = GroupKey(artist);
        if (groups_.isEmpty() || key != openKey) {
            groups_.append(ArtistGroup{artist, {}});
            openKey = key;
        }
        groups_.last().Titles.append(row.Cells[2]);
    }
}
