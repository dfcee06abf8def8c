#pragma once

#include "CatalogueView.h"

#include <QByteArray>
#include <QList>

#include <vector>

class CatalogueCollator;

// The artist tree of the catalogue's records: their artist-first lines
// (artist, title, category, path, memo) in the collation's order, and the
// neighbours among them whose trimmed artists compare equal made one artist
// with its titles. Comparing equal is an equivalence, so an artist is every
// run of records of one such class, whichever record opens it. That lets an
// edit of a few records place only those, rather than sort and group the
// whole catalogue again.
class ArtistTree {
public:
    // Starts keying the artist-first lines of the lines the collator's last
    // sort left, on a second core, for the Build that follows: the caller
    // reads the rows meanwhile, and must not use the collator until Build.
    static void KeyAhead(CatalogueCollator& collator);
    // The tree of rows, rows[i] read from lines[lineOfRow[i]]: with lines as
    // the collator's last sort left them, the keys of lines sorted before
    // are reused.
    void Build(const QList<ListRow>& rows, const QList<QByteArray>& lines,
               const std::vector<qint32>& lineOfRow, CatalogueCollator& collator);
    // Takes in an edit of the rows the tree was built from: rowMap gives each
    // earlier row's new number (-1: the row is gone), added the new rows.
    // Returns false when the edit would part or join neighbouring artists;
    // the tree is then in no defined state and must be built anew.
    bool Update(const QList<ListRow>& rows, const std::vector<qint32>& rowMap,
                const std::vector<qint32>& added, CatalogueCollator& collator);

    const QList<ArtistGroup>& Groups() const { return groups_; }

private:
    bool Remove(const QList<ListRow>& rows, const std::vector<qint32>& rowMap,
                CatalogueCollator& collator);
    bool Insert(const QList<ListRow>& rows, qint32 row, CatalogueCollator& collator);
    // The group that holds place p of the order.
    qsizetype GroupAt(qsizetype p) const;

    // The rows in the tree's order, and per group the place its rows begin.
    std::vector<qint32> order_;
    std::vector<qint32> starts_;
    QList<ArtistGroup> groups_;
};
