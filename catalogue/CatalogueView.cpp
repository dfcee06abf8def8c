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
    cache.Update(scoreList.Lines(), scoreList.Version(), scoreList.Collator());
    view.Groups = cache.Groups();
    const QList<ListRow>& rows = cache.Rows();
    if (!categoryFilterOn && artistFilter.isEmpty()) {
        // Every record passes: the view shares the cached rows whole.
        view.Rows = rows;
        return view;
    }
    const std::vector<std::optional<qint32>>& codes = cache.Codes();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::optional<qint32>& code = codes[static_cast<size_t>(i)];
        if (categoryFilterOn && (!code || *code != categoryFilterCode))
            continue;
        if (!artistFilter.isEmpty() && !ArtistStartsWith(rows[i][1], artistFilter))
            continue;
        view.Rows.append(rows[i]);
    }
    return view;
}
