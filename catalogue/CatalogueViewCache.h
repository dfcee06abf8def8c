#pragma once

#include "ArtistTree.h"
#include "CatalogueView.h"
#include "IndexTexts.h"
#include "RecentSearches.h"
#include "SearchQuery.h"
#include "SearchTexts.h"

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QList>

#include <future>
#include <optional>
#include <vector>

class CatalogueCollator;

// What every view of one state of the catalogue shares: the rows of all
// records in catalogue order, their category codes, and the artist tree.
// Brought up to date only when the catalogue's lines or their order change,
// so a filter keystroke costs no more than the filter pass itself; after an
// edit only the records added or gone are read and placed.
class CatalogueViewCache {
public:
    // Brings the cache up to the given (sorted) lines of that version, in
    // that encoding; the collator orders the artist-first lines of the tree.
    void Update(const QList<QByteArray>& lines, quint64 version, CatalogueCollator& collator,
                TextEncoding encoding = TextEncoding::ShiftJis);
    // Whether the cache is that of these lines of that version already.
    bool Holds(const QList<QByteArray>& lines, quint64 version, TextEncoding encoding) const;
    // One row per record, as every filter shows it; a view without filters
    // shares this list whole.
    const QList<ListRow>& Rows() const { return rows_; }
    // Per row, the category code when Category reads as one.
    const std::vector<std::optional<qint32>>& Codes() const { return codes_; }
    // Per row, the head of its artist for the artist filter.
    const std::vector<quint32>& ArtistHeads() const { return heads_; }
    const QList<ArtistGroup>& Groups() const { return tree_.Groups(); }
    // The rows (in order) whose search text search matches; valid until
    // the next search or update. A keystroke that narrows a recent search
    // (SearchQuery::Widens) to a few rows tests only those rows; any
    // other looks through all the texts, on both cores.
    const QList<qint32>& SearchMatches(const SearchQuery& search);

private:
    // Room for count rows in the row lists, with some to spare.
    void MakeRoom(qsizetype count);
    void Rebuild(const QList<QByteArray>& lines, CatalogueCollator& collator);
    bool Apply(const QList<QByteArray>& lines, CatalogueCollator& collator);
    // Reads line i into row; false when it is no record.
    bool ReadRow(const QByteArray& line, qsizetype i, ListRow& row, std::optional<qint32>& code,
                 quint32& head);

    bool valid_ = false;
    quint64 version_ = 0;
    TextEncoding encoding_ = TextEncoding::ShiftJis;
    // Shares the catalogue's list: a change of it detaches, so a change that
    // the version would miss is still seen; the next update compares with it.
    QList<QByteArray> lines_;
    QList<ListRow> rows_;
    // Per row, the line it was read from.
    std::vector<qint32> lineOfRow_;
    std::vector<std::optional<qint32>> codes_;
    std::vector<quint32> heads_;
    // Waits for the search texts being made beside the first view.
    void TakeKeys();
    std::future<SearchTexts> keysAhead_;
    SearchTexts keys_;
    // Per row, its path's search text, made the first time a search asks
    // for paths and kept up to date from then on; empty until then.
    SearchTexts pathKeys_;
    // The last searches over these rows and the rows they matched.
    RecentSearches recentSearches_;
    SearchQuery::Marks searchMarks_;
    ArtistTree tree_;
    // The index cells: an insert near the top renumbers every row below
    // without allocating.
    IndexTexts indexTexts_;
};
