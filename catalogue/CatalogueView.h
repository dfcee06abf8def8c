#pragma once

#include "SearchQuery.h"
#include "ViewRows.h"

#include <QByteArray>
#include <QList>

class ScoreList;

// One artist node of the tree with its titles, texts as stored.
struct ArtistGroup {
    QByteArray Text;
    QList<QByteArray> Titles;
};

struct CatalogueView {
    bool Empty = false;
    ViewRows Rows;
    QList<ArtistGroup> Groups;
};

// Sorts the catalogue and reads what every view of it shares (its rows and
// artist tree), so that a view then only filters them. Nothing else may use
// the list meanwhile; it may run on another thread than the window's.
void PrepareCatalogueView(ScoreList& scoreList);

// Sorts the catalogue and computes what the list and the tree show for the
// given filters, and the find bar's words when it holds any. Never fails.
CatalogueView ComputeCatalogueView(ScoreList& scoreList, bool categoryFilterOn,
                                   qint32 categoryFilterCode, const QByteArray& artistFilter,
                                   const SearchQuery& search = {});
