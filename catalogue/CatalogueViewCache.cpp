#include "CatalogueViewCache.h"

#include "CatalogueCollator.h"
#include "CategoryTable.h"
#include "IntegerText.h"
#include "RecordLine.h"

#include <QHash>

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

} // namespace

void CatalogueViewCache::Update(const QList<QByteArray>& lines, quint64 version) {
    if (valid_ && version == version_ && lines.constData() == lines_.constData() &&
        lines.size() == lines_.size())
        return;
    Rebuild(lines);
    lines_ = lines;
    version_ = version;
    valid_ = true;
}

void CatalogueViewCache::Rebuild(const QList<QByteArray>& lines) {
    records_.clear();
    records_.reserve(lines.size());
    // Most records share their category and artist texts with others; one
    // copy of each serves them all.
    QHash<QByteArray, QByteArray> shared;
    const auto share = [&shared](QByteArray& text) {
        const auto it = shared.constFind(text);
        if (it != shared.cend())
            text = it.value();
        else
            shared.insert(text, text);
    };
    QList<QByteArray> artistFirstLines;
    artistFirstLines.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::optional<ScoreRecord> record = TryParseRecordLine(lines[i]);
        if (!record)
            continue;
        artistFirstLines.append(BuildArtistFirstLine(*record));
        share(record->Category);
        share(record->Artist);
        const std::optional<qint32> code = TryParseIntegerText(record->Category);
        Record entry;
        entry.Code = code;
        entry.Row.Cells = {std::move(record->Category),
                           std::move(record->Artist),
                           std::move(record->Title),
                           std::move(record->ScorePath),
                           std::move(record->Memo),
                           QByteArray::number(i),
                           code ? CategoryTable::Abbreviation(*code) : QByteArray()};
        records_.append(std::move(entry));
    }
    BuildGroups(artistFirstLines);
}

void CatalogueViewCache::BuildGroups(const QList<QByteArray>& artistFirstLines) {
    groups_.clear();
    // Splitting an artist-first line gives back exactly the fields it was
    // joined from, so the record's own artist and title stand for texts 0 and 1.
    // The keys of the artist-first lines are not kept: they would double the
    // memory of a large catalogue, and only an edit needs them again.
    const QList<qsizetype> order = CatalogueCollator().Order(artistFirstLines);
    QByteArrayView openKey;
    for (const qsizetype i : order) {
        const ListRow& row = records_[i].Row;
        const QByteArray& artist = row.Cells[1];
        const QByteArrayView key = GroupKey(artist);
        if (groups_.isEmpty() || key != openKey) {
            groups_.append(ArtistGroup{artist, {}});
            openKey = key;
        }
        groups_.last().Titles.append(row.Cells[2]);
    }
}
