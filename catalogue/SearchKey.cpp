#include "SearchKey.h"

#include "KanjiReadings.h"
#include "SearchFolding.h"
#include "TextCodec.h"

#include <QHash>

#include <array>
#include <string>

namespace {

// What the key holds of an artist: a catalogue has far fewer artists than
// records, and each is folded and read once per thread.
struct ArtistParts {
    QString kana;
    QString readings;
};

ArtistParts PartsOf(QStringView artist) {
    ArtistParts parts;
    SearchFolding::AppendKana(parts.kana, artist);
    const QString readings = KanjiReadings::OfRuns(artist, SearchKey::kField);
    if (!readings.isEmpty())
        parts.readings = SearchFolding::Loose(readings);
    return parts;
}

// Made in a buffer of the thread's, valid until its next call.
QStringView Compose(const ArtistParts& artist, QStringView title, QStringView memo) {
    thread_local QString key;
    key.clear();
    key += artist.kana;
    key += SearchKey::kField;
    SearchFolding::AppendKana(key, title);
    key += SearchKey::kField;
    SearchFolding::AppendKana(key, memo);
    key += SearchKey::kSection;
    // Memos are left out of the readings: long free text, rarely searched
    // by sound. A name is read whole (a run of kanji and its kana).
    key += artist.readings;
    const QString readings = KanjiReadings::OfRuns(title, SearchKey::kField);
    if (!readings.isEmpty())
        key += SearchFolding::Loose(readings);
    return key;
}

} // namespace

QString SearchKey::Of(QStringView artist, QStringView title, QStringView memo) {
    return Compose(PartsOf(artist), title, memo).toString();
}

QString SearchKey::OfPath(QStringView path) {
    QString key;
    SearchFolding::AppendKana(key, path);
    return key;
}

QStringView SearchKey::OfRow(const ListRow& row, TextEncoding encoding) {
    thread_local QHash<QByteArray, ArtistParts> artists;
    thread_local TextEncoding artistsEncoding = encoding;
    if (artistsEncoding != encoding || artists.size() >= 65536) {
        artists.clear();
        artistsEncoding = encoding;
    }
    // Decoded into buffers of the thread's: a string for each field of
    // each record would cost more than the folding.
    thread_local std::array<std::u16string, 3> fields;
    const TextCodec codec(encoding);
    auto artist = artists.constFind(row[1]);
    if (artist == artists.cend()) {
        codec.DecodeInto(row[1], fields[0]);
        artist = artists.insert(row[1], PartsOf(fields[0]));
    }
    codec.DecodeInto(row[2], fields[1]);
    codec.DecodeInto(row[4], fields[2]);
    return Compose(*artist, fields[1], fields[2]);
}

QStringView SearchKey::PathOfRow(const ListRow& row, TextEncoding encoding) {
    thread_local std::u16string path;
    thread_local QString key;
    TextCodec(encoding).DecodeInto(row[3], path);
    key.clear();
    SearchFolding::AppendKana(key, path);
    return key;
}

SearchKey::Sections SearchKey::Split(const QString& key) {
    const qsizetype section = key.indexOf(kSection);
    const QStringView all(key);
    if (section < 0)
        return {all, {}};
    return {all.first(section), all.sliced(section + 1)};
}
