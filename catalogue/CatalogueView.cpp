#include "CatalogueView.h"

#include "CatalogueViewCache.h"
#include "ScoreList.h"

namespace {

// Bytes a to z count as A to Z, one byte at a time: the filter knows nothing
// of double-byte characters, so a second byte in that range folds as well.
unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x61 && u <= 0x7A) ? static_cast<unsigned char>(u - 0x20) : u;
}

// The first filter.size() bytes of the artist equal the filter, letters
// folded, no blanks removed; a shorter artist never matches.
bool ArtistStartsWith(const QByteArray& artist, const QByteArray& filter) {
    if (artist.size() < filter.size())
        return false;
    for (qsizetype i = 0; i < filter.size(); ++i) {
        if (Fold(artist[i]) != Fold(filter[i]))
            return false;
    }
    return true;
}

} // namespace

CatalogueView ComputeCatalogueView(ScoreList& scoreList, bool categoryFilterOn,
                                   qint32 categoryFilterCode, const QByteArray& artistFilter) {
    scoreList.Sort();
    CatalogueView view;
    if (scoreList.Count() == 0) {
        view.Empty = true;
        return view;
    }
    CatalogueViewCache& cache = scoreList.ViewCache();
    cache.Update(scoreList.Lines(), scoreList.Version());
    for (const CatalogueViewCache::Record& record : cache.Records()) {
        if (categoryFilterOn && (!record.Code || *record.Code != categoryFilterCode))
            continue;
        if (!artistFilter.isEmpty() && !ArtistStartsWith(record.Row.Cells[1], artistFilter))
            continue;
        view.Rows.append(record.Row);
    }
    view.Groups = cache.Groups();
    return view;
}
