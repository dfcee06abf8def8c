#pragma once

#include <QByteArray>
#include <QList>
#include <array>

class ScoreList;

// One row of the list grid: the five fields, the catalogue index, the mark,
// as seven plain byte strings, so a whole list of rows moves into the grid.
using ListRow = std::array<QByteArray, 7>;

// One artist node of the tree with its titles, texts as stored.
struct ArtistGroup {
    QByteArray Text;
    QList<QByteArray> Titles;
};

struct CatalogueView {
    bool Empty = false;
    QList<ListRow> Rows;
    QList<ArtistGroup> Groups;
};

// Sorts the catalogue and computes what the list and the tree show for the
// given filters. Never fails.
CatalogueView ComputeCatalogueView(ScoreList& scoreList, bool categoryFilterOn,
                                   qint32 categoryFilterCode, const QByteArray& artistFilter);
