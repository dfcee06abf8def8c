#include "SearchKey.h"

#include "KanjiReadings.h"
#include "SearchFolding.h"

QString SearchKey::Of(const QString& artist, const QString& title, const QString& memo,
                      const QString& path) {
    QString key = SearchFolding::Kana(artist) + kField + SearchFolding::Kana(title) + kField +
                  SearchFolding::Kana(memo) + kSection;
    // Memos are left out of the readings: long free text, rarely searched by sound.
    for (const QString& text : {artist, title}) {
        const QString reading = KanjiReadings::Of(text);
        if (!reading.isEmpty())
            key += SearchFolding::Loose(reading) + kField;
    }
    key += kSection + SearchFolding::Kana(path);
    key.squeeze();
    return key;
}

SearchKey::Sections SearchKey::Split(const QString& key) {
    const qsizetype first = key.indexOf(kSection);
    const qsizetype second = first < 0 ? -1 : key.indexOf(kSection, first + 1);
    if (first < 0 || second < 0)
        return {QStringView(key), {}, {}};
    const QStringView all(key);
    return {all.first(first), all.sliced(first + 1, second - first - 1), all.sliced(second + 1)};
}
