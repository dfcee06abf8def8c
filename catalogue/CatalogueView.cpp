/*
 * Turns the score list and the user's filters into the rows and artist tree to show. The list is
 * sorted first and the cache is then updated from the sorted lines, an order that matters because
 * row numbers follow line order. The filters and the search then only pick row numbers from the
 * cached rows.
 */
#include "CatalogueView.h"

#include "ArtistFilter.h"
#include "CatalogueViewCache.h"
#include "ScoreList.h"

#include <vector>

void PrepareCatalogueView(ScoreList& scoreList) {
    scoreList.Sort();
    // An empty list leaves the cache untouched, possibly with rows of an earlier state, so
    // ComputeCatalogueView tests Count before it reads the cache.
    if (scoreList.Count() > 0)
        scoreList.ViewCache().Update(scoreList.Lines(), scoreList.Version(), scoreList.Collator(),
                                     scoreList.Encoding());
}

CatalogueView ComputeCatalogueView(ScoreList& scoreList, bool categoryFilterOn,
                                   qint32 categoryFilterCode, const QByteArray& artistFilter,
                                   const SearchQuery& search) {
    PrepareCatalogueView(scoreList);
    CatalogueView view;
    if (scoreList.Count() == 0) {
        view.Empty = true;
        return view;
    }
    CatalogueViewCache& cache = scoreList.ViewCache();
    const TextEncoding encoding = scoreList.Encoding();
    // Taken before any filter applies: the tree keeps all its artists while the rows narrow.
    view.Groups = cache.Groups();
    const QList<ListRow>& rows = cache.Rows();
    if (!categoryFilterOn && artistFilter.isEmpty() && search.IsEmpty()) {
        // Every record passes: the view shares the cached rows whole.
        view.Rows = ViewRows(rows);
        return view;
    }
    const std::vector<std::optional<qint32>>& codes = cache.Codes();
    const std::vector<quint32>& heads = cache.ArtistHeads();
    const ArtistFilter filter(artistFilter, encoding);
    const auto passes = [&](qint32 i) {
        const auto r = static_cast<size_t>(i);
        // A category that does not read as a number has no code and fails every category filter.
        // With a filter on 3, codes 3, none, 5, 3 leave rows 0 and 3.
        if (categoryFilterOn && (!codes[r] || *codes[r] != categoryFilterCode))
            return false;
        // The rows themselves are read only for a filter longer than a head.
        return filter.MayPass(heads[r]) && (filter.HeadDecides() || filter.Passes(rows[i][1]));
    };
    QList<qint32> picked;
    if (!search.IsEmpty() && !categoryFilterOn && artistFilter.isEmpty()) {
        // The search alone: the view shares the rows it matched.
        picked = cache.SearchMatches(search);
    } else if (!search.IsEmpty()) {
        // The matches come in row order, so picked stays in catalogue order.
        for (const qint32 i : cache.SearchMatches(search)) {
            if (passes(i))
                picked.append(i);
        }
    } else {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (passes(static_cast<qint32>(i)))
                picked.append(static_cast<qint32>(i));
        }
    }
    view.Rows = ViewRows(rows, std::move(picked));
    return view;
}
