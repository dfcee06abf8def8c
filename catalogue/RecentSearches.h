#pragma once

#include "SearchQuery.h"

#include <QList>

#include <list>

// The rows that the last few searches over one state of the list matched: a
// user takes back letter by letter what was typed, and each letter taken
// back asks again for a search made a moment before; a letter typed
// narrows one of them.
class RecentSearches {
public:
    void Clear() { searches_.clear(); }
    // The rows query matched, when it is one of the recent searches.
    const QList<qint32>* Find(const SearchQuery& query);
    // The fewest rows among the recent searches that widen query: every row
    // query matches is among them. Null when none does.
    const QList<qint32>* Narrowest(const SearchQuery& query) const;
    // Keeps the rows query matched, forgetting the oldest searches beyond
    // a few, or beyond twice the list's rowCount rows in all.
    const QList<qint32>& Add(const SearchQuery& query, QList<qint32> rows, size_t rowCount);

private:
    static constexpr size_t kMostSearches = 8;
    struct Search {
        SearchQuery query;
        QList<qint32> rows;
    };
    std::list<Search> searches_; // the latest first
};
