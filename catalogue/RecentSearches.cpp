/*
 * Keeps search results in order of last use: Find moves a hit to the front and Add puts new rows
 * there, so the searches dropped are those unused longest.
 */
#include "RecentSearches.h"

const QList<qint32>* RecentSearches::Find(const SearchQuery& query) {
    for (auto it = searches_.begin(); it != searches_.end(); ++it) {
        if (it->query == query) {
            // Splicing relinks the node without copying its rows.
            searches_.splice(searches_.begin(), searches_, it);
            return &searches_.front().rows;
        }
    }
    return nullptr;
}

const QList<qint32>* RecentSearches::Narrowest(const SearchQuery& query) const {
    const QList<qint32>* narrowest = nullptr;
    for (const Search& search : searches_) {
        if (search.query.Widens(query) && (!narrowest || search.rows.size() < narrowest->size()))
            narrowest = &search.rows;
    }
    return narrowest;
}

const QList<qint32>& RecentSearches::Add(const SearchQuery& query, QList<qint32> rows,
                                         size_t rowCount) {
    searches_.push_front({query, std::move(rows)});
    size_t kept = 0;
    size_t count = 0;
    for (auto it = searches_.begin(); it != searches_.end(); ++count) {
        kept += static_cast<size_t>(it->rows.size());
        // The newest search stays whatever its size, as its rows are returned. Dropped rows still
        // count in kept: with rowCount 100 and sizes 90, 80, 50, 10, the sums 90, 170, 220, 230
        // drop the last two.
        if (count > 0 && (count >= kMostSearches || kept > 2 * rowCount))
            it = searches_.erase(it);
        else
            ++it;
    }
    return searches_.front().rows;
}
